#include "convert/jpeg_header.h"

namespace folvane::convert {
namespace {

bool is_frame_marker(std::uint8_t m) {
  return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

bool is_standalone(std::uint8_t m) { return m == 0x01 || (m >= 0xD0 && m <= 0xD7); }

std::unexpected<JpegHeaderError> unreadable(const char* why) {
  return std::unexpected(JpegHeaderError{JpegHeaderFailure::unreadable, why});
}

}  // namespace

std::expected<JpegSize, JpegHeaderError> read_jpeg_size(std::span<const std::uint8_t> data) {
  if (data.size() < 3 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF)
    return std::unexpected(
        JpegHeaderError{JpegHeaderFailure::not_jpeg, "The image format could not be determined"});
  std::size_t i = 2;
  while (i < data.size()) {
    if (data[i] != 0xFF) return unreadable("JPEG marker expected");
    while (i < data.size() && data[i] == 0xFF) ++i;  // fill bytes
    if (i >= data.size()) break;
    const std::uint8_t marker = data[i++];
    if (marker == 0xD9 || marker == 0xDA) return unreadable("no frame header before the image data");
    if (is_standalone(marker)) continue;
    if (i + 2 > data.size()) break;
    const std::size_t length = (std::size_t{data[i]} << 8) | data[i + 1];
    if (length < 2) return unreadable("invalid JPEG segment length");
    if (is_frame_marker(marker)) {
      // length, precision, height, width, components
      if (length < 8 || i + 7 > data.size()) break;
      const std::uint32_t height = (std::uint32_t{data[i + 3]} << 8) | data[i + 4];
      const std::uint32_t width = (std::uint32_t{data[i + 5]} << 8) | data[i + 6];
      if (width == 0 || height == 0) return unreadable("invalid JPEG image dimensions");
      return JpegSize{width, height};
    }
    i += length;
  }
  return unreadable("unexpected end of JPEG data");
}

}  // namespace folvane::convert
