// The text of a failed copy of the original over the output.
#pragma once

#include <string>
#include <system_error>

namespace folvane::compress {

// "Failed to copy original: {e}"
std::string map_copy_error(const std::error_code& error);

}  // namespace folvane::compress
