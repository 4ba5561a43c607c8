/*
 * Prefixes a failed copy's cause with the fixed message compress_pdf_file returns.
 */
#include "compress/copy_error.h"

namespace folvane::compress {

std::string map_copy_error(std::string_view error) {
  return "Failed to copy original: " + std::string(error);
}

}  // namespace folvane::compress
