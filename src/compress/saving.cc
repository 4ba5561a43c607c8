/*
 * Gives the unrounded percentage saved: 200 bytes compressed to 150 gives 25.0.
 */
#include "compress/saving.h"

namespace folvane::compress {

double percent_saved(std::uint64_t original_size, std::uint64_t compressed_size) {
  const auto saved = static_cast<double>(original_size - compressed_size);
  return saved / static_cast<double>(original_size) * 100.0;
}

}  // namespace folvane::compress
