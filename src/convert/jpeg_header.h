// The size and orientation of a JPEG image from its markers, without decoding anything.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace folvane::convert {

struct JpegSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

enum class JpegHeaderFailure { not_jpeg, unreadable };

struct JpegHeaderError {
  JpegHeaderFailure kind;
  std::string message;
};

// Recognises JPEG data by its first bytes (FF D8 FF) and walks the markers to the first frame
// header (SOF0 to SOF15, except DHT, JPG and DAC) for the width and height.
std::expected<JpegSize, JpegHeaderError> read_jpeg_size(std::span<const std::uint8_t> data);

// The EXIF orientation (1 to 8) of the first APP1 "Exif" segment before the scan: the tag 0x0112
// of the first image directory, one SHORT, in either byte order. 1 (as stored) when there is
// none, or when the segment is damaged or says anything else.
std::uint8_t read_jpeg_orientation(std::span<const std::uint8_t> data);

}  // namespace folvane::convert
