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

struct EncodeError {
  bool creating_file = false;  // the file itself could not be created
  std::string message;
};

class PngEncoder;
// `encoder` keeps its memory for the next page.
std::expected<void, EncodeError> save_png(const RgbaPixels& pixels, const std::string& path,
                                          PngEncoder& encoder);
// The alpha channel is dropped.
std::expected<void, EncodeError> save_jpeg(const RgbaPixels& pixels, const std::string& path);

}  // namespace folvane::convert
