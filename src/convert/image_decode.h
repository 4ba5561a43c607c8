// The image library's part in building PDFs: JPEG header sizes and decoding to 8-bit RGB.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>

#include "records.h"

namespace folvane {

// Decoding refuses images that would need more memory than this.
inline constexpr std::uint64_t kImageAllocationLimit = 536'870'912;

struct ImageSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

enum class HeaderFailure { format_unknown, header_unreadable };

struct HeaderError {
  HeaderFailure kind;
  std::string message;
};

// Width and height from the header alone; the format is recognised from the data.
std::expected<ImageSize, HeaderError> read_image_size(std::span<const std::uint8_t> data);

struct ImageLibraryFree {
  void operator()(void* memory) const;
};

struct RgbImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::unique_ptr<std::uint8_t, ImageLibraryFree> pixels;  // rows from the top, 3 bytes a pixel
  std::size_t size = 0;
  std::span<const std::uint8_t> bytes() const { return {pixels.get(), size}; }
};

// Any pixel type becomes 8-bit RGB: grey copied to three channels, alpha dropped unblended,
// deeper samples reduced to 8 bits.
std::expected<RgbImage, std::string> decode_to_rgb8(std::span<const std::uint8_t> data);

}  // namespace folvane
