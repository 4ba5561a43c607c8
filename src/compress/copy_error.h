// The text of a failed copy of the original over the output.
#pragma once

#include <string>
#include <string_view>

namespace folvane::compress {

// "Failed to copy original: {e}"
std::string map_copy_error(std::string_view error);

}  // namespace folvane::compress
