// Resizing 8-bit pixels with the Lanczos3 filter, without the image library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compress/shrink_to_longest_side.h"

namespace folvane::compress {

// For each output position, the source positions it reads and their fixed-point weights.
struct Lanczos3Taps {
  int count = 0;                     // taps per output position
  std::vector<std::int32_t> first;   // first source position per output position
  std::vector<std::int32_t> weight;  // `count` weights per output position, adding up to 1
};

// `pixels` holds `size.width` x `size.height` pixels of `channels` interleaved 8-bit samples,
// rows without gaps; the resizer hands out the rows of the image resized to exactly `target`
// (both sides at least 1), one at a time, so that no resized copy of the whole image is made.
// When reducing, the filter is widened by the reduction so that every source pixel counts;
// pixels beyond the edges repeat the edge.
// Which loops do the sums: AVX2 where the processor has it, or plain C++ everywhere. Both give
// the same bytes.
enum class Lanczos3Code { Fastest, Plain };

class Lanczos3Resizer {
 public:
  Lanczos3Resizer(const std::uint8_t* pixels, ImageSize size, int channels, ImageSize target,
                  Lanczos3Code code = Lanczos3Code::Fastest);

  // Output row `y`, valid until the next call.
  const std::uint8_t* row(std::uint32_t y);

  // Rows resized sideways together.
  static constexpr int kBlockRows = 16;

 private:
  const std::uint8_t* resized_vertically(std::uint32_t y);

  const std::uint8_t* pixels_;
  ImageSize size_;
  int channels_;
  ImageSize target_;
  bool avx2_;
  Lanczos3Taps vertical_;
  Lanczos3Taps horizontal_;
  std::vector<const std::uint8_t*> sources_;  // the source rows of one output row
  std::vector<std::int32_t> sums_;            // one source-width row being summed
  std::vector<std::uint8_t> middle_;   // one row resized vertically only
  std::vector<std::uint8_t> columns_;  // kBlockRows such rows, transposed
  std::vector<std::uint8_t> out_;      // kBlockRows output rows
  std::uint32_t block_ = UINT32_MAX;   // the first of the rows in out_, none yet
};

// The whole resized image, rows without gaps.
std::string lanczos3_resize(const std::uint8_t* pixels, ImageSize size, int channels,
                            ImageSize target, Lanczos3Code code = Lanczos3Code::Fastest);

}  // namespace folvane::compress
