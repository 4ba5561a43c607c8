// The image library's part in building PDFs: decoding images to 8-bit RGB.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>

#include "support/records.h"

namespace folvane::convert {

// Decoding refuses images that would need more memory than this.
inline constexpr std::uint64_t kImageAllocationLimit = 536'870'912;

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

// Any pixel type becomes 8-bit RGB: grey copied to three channels, deeper samples reduced to
// 8 bits, and an image with alpha laid over white. `size` may be less than the allocation.
std::expected<RgbImage, std::string> decode_to_rgb8(std::span<const std::uint8_t> data);

}  // namespace folvane::convert
