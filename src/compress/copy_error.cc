#include "compress/copy_error.h"

namespace folvane::compress {

std::string map_copy_error(const std::error_code& error) {
  return "Failed to copy original: " + error.message();
}

}  // namespace folvane::compress
