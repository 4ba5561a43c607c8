#include "convert/page_encoders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "convert/jpeg_file_encoder.h"
#include "convert/png_file_encoder.h"
#include "support/file_descriptor.h"

namespace folvane::convert {
namespace {

constexpr int kJpegQuality = 95;

FileDescriptor create_file(const std::string& path) {
  return FileDescriptor(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
}

}  // namespace

std::expected<void, EncodeError> save_png(const RgbaPixels& pixels, const std::string& path,
                                          PngEncoder& encoder) {
  FileDescriptor fd = create_file(path);
  if (fd.get() < 0) return std::unexpected(EncodeError{true, std::strerror(errno)});
  if (auto encoded =
          encoder.encode_to_fd(fd.get(), pixels.data, pixels.width, pixels.height, pixels.stride);
      !encoded)
    return std::unexpected(EncodeError{false, encoded.error()});
  if (::close(fd.release()) != 0) return std::unexpected(EncodeError{false, std::strerror(errno)});
  return {};
}

// The encoder reads the RGBA rows in place and skips the alpha byte.
std::expected<void, EncodeError> save_jpeg(const RgbaPixels& pixels, const std::string& path) {
  FileDescriptor fd = create_file(path);
  if (fd.get() < 0) return std::unexpected(EncodeError{true, std::strerror(errno)});
  if (auto encoded = encode_jpeg_to_fd(fd.get(), pixels.data, pixels.width, pixels.height,
                                       pixels.stride, kJpegQuality);
      !encoded)
    return std::unexpected(EncodeError{false, encoded.error()});
  if (::close(fd.release()) != 0) return std::unexpected(EncodeError{false, std::strerror(errno)});
  return {};
}

}  // namespace folvane::convert
