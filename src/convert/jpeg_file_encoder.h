// JPEG encoding of 4-byte pixels straight into an open file, through a fixed write buffer.
#pragma once

#include <cstdint>
#include <expected>
#include <string>

namespace folvane::convert {

inline constexpr std::size_t kJpegWriteBuffer = 8192;

// Rows of R, G, B, X bytes; the fourth byte of each pixel is ignored. Writes a baseline JPEG at
// `quality` (1 to 100) to `fd`; the error is the encoder's or the system's description.
std::expected<void, std::string> encode_jpeg_to_fd(int fd, const std::uint8_t* rgbx, int width,
                                                   int height, int stride, int quality);

}  // namespace folvane::convert
