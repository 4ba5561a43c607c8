/*
 * Reverses the PNG and TIFF row predictors on inflated image bytes, giving plain sample rows. The
 * PNG path decodes row by row against the previous decoded row, starting from an all-zero row. The
 * TIFF path works in place on a copy, adding to each byte the one a pixel earlier.
 */
#include "compress/predictors.h"

#include <algorithm>
#include <cstdlib>

#include "support/huge_pages.h"

namespace folvane::compress {
namespace {

// Picks whichever of left, above or upper-left is nearest to a+b-c, with ties going to left, then
// above. For example, a=10, b=20, c=15 gives p=15, pa=5, pb=5, pc=0, so c is returned.
std::uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  if (pb <= pc) return static_cast<std::uint8_t>(b);
  return static_cast<std::uint8_t>(c);
}

}  // namespace

std::string undo_png_predictor(std::string_view data, std::uint32_t width, std::uint32_t height,
                               std::uint32_t bytes_per_pixel) {
  const std::uint64_t bpp = bytes_per_pixel == 0 ? 1 : bytes_per_pixel;
  const std::uint64_t row_length = std::uint64_t{width} * bpp;
  std::string out;
  if (row_length == 0 || data.empty()) return out;

  // Each stored row takes row_length+1 bytes, and the +1 allows for a short last row. For example,
  // width 100 with 3 bytes a pixel over 602 bytes reserves 3 rows of 300.
  const std::uint64_t rows_present = data.size() / (row_length + 1) + 1;
  out.reserve(std::min<std::uint64_t>(height, rows_present) * row_length);
  prefer_huge_pages(out.data(), out.capacity());
  std::string previous(row_length, '\0');
  std::string row(row_length, '\0');
  for (std::uint64_t i = 0; i < height; ++i) {
    const std::uint64_t start = i * (row_length + 1);
    if (start >= data.size()) break;
    const auto filter = static_cast<std::uint8_t>(data[start]);
    const std::uint64_t stored_end = std::min<std::uint64_t>(start + 1 + row_length, data.size());
    const std::uint64_t stored = stored_end - (start + 1);
    const auto* in = reinterpret_cast<const std::uint8_t*>(data.data() + start + 1);
    auto* cur = reinterpret_cast<std::uint8_t*>(row.data());
    const auto* prev = reinterpret_cast<const std::uint8_t*>(previous.data());
    // Cleared so that a short last row is zero beyond its stored bytes rather than keeping an
    // older row's values left by the swap.
    std::fill(row.begin(), row.end(), '\0');
    for (std::uint64_t j = 0; j < stored; ++j) {
      const int x = in[j];
      // Bytes of the first pixel have no left neighbour and use 0. The first row's upper
      // neighbours are 0 because previous starts zeroed.
      const int a = j >= bpp ? cur[j - bpp] : 0;
      const int b = prev[j];
      const int c = j >= bpp ? prev[j - bpp] : 0;
      int value = x;
      switch (filter) {
        case 1: value = x + a; break;
        case 2: value = x + b; break;
        // Both operands are non-negative, so the integer division is the floor average that filter
        // 3 uses.
        case 3: value = x + (a + b) / 2; break;
        case 4: value = x + paeth(a, b, c); break;
        default: break;  // 0, and 5 to 255 taken as 0
      }
      cur[j] = static_cast<std::uint8_t>(value);
    }
    out.append(row);
    previous.swap(row);
  }
  return out;
}

std::string undo_tiff_predictor(std::string_view data, std::uint32_t width,
                                std::uint32_t components) {
  std::string out;
  out.resize_and_overwrite(data.size(), [&](char* buffer, std::size_t) {
    prefer_huge_pages(buffer, data.size());
    std::copy(data.begin(), data.end(), buffer);
    return data.size();
  });
  const std::uint64_t row_length = std::uint64_t{width} * components;
  // A row shorter than one pixel row returns the copy unchanged.
  if (row_length == 0 || out.size() < row_length) return out;
  auto* bytes = reinterpret_cast<std::uint8_t*>(out.data());
  const std::uint64_t rows = out.size() / row_length;
  // Only whole rows are filtered: a trailing partial row stays as stored, and so does each row's
  // first pixel.
  for (std::uint64_t r = 0; r < rows; ++r) {
    std::uint8_t* line = bytes + r * row_length;
    for (std::uint64_t p = components; p < row_length; ++p) {
      line[p] = static_cast<std::uint8_t>(line[p] + line[p - components]);
    }
  }
  return out;
}

}  // namespace folvane::compress
