// Writing a rendered page: 8-bit RGBA PNG, or JPEG at quality 95.
#pragma once

#include <cstdint>
#include <expected>
#include <string>

namespace folvane::convert {

struct RgbaPixels {
  const std::uint8_t* data = nullptr;  // rows of R, G, B, A bytes
  int width = 0;
  int height = 0;
  int stride = 0;
};

class PngEncoder;
// Both write to the open file `fd` from its current offset; the error is the encoder's or the
// system's description. `encoder` keeps its memory for the next page.
std::expected<void, std::string> save_png(const RgbaPixels& pixels, int fd, PngEncoder& encoder);
// The alpha channel is dropped.
std::expected<void, std::string> save_jpeg(const RgbaPixels& pixels, int fd);

}  // namespace folvane::convert
