// The wall clock in milliseconds, as working-file names carry it.
#pragma once

#include <cstdint>

namespace folvane {

// Milliseconds since the Unix epoch; 0 when the clock stands before 1970.
std::uint64_t unix_millis();

}  // namespace folvane
