#include "convert/page_encoders.h"

#include "convert/jpeg_file_encoder.h"
#include "convert/png_file_encoder.h"

namespace folvane::convert {
namespace {

constexpr int kJpegQuality = 95;

}  // namespace

std::expected<void, std::string> save_png(const RgbaPixels& pixels, int fd, PngEncoder& encoder) {
  return encoder.encode_to_fd(fd, pixels.data, pixels.width, pixels.height, pixels.stride);
}

// The encoder reads the RGBA rows in place and skips the alpha byte.
std::expected<void, std::string> save_jpeg(const RgbaPixels& pixels, int fd) {
  return encode_jpeg_to_fd(fd, pixels.data, pixels.width, pixels.height, pixels.stride,
                           kJpegQuality);
}

}  // namespace folvane::convert
