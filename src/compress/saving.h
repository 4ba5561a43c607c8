// The saving a compression achieved.
#pragma once

#include <cstdint>

namespace folvane::compress {

// (original - compressed) / original * 100, unrounded; callers pass compressed < original.
double percent_saved(std::uint64_t original_size, std::uint64_t compressed_size);

}  // namespace folvane::compress
