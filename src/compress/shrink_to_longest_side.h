// Bounding an image's longest side.
#pragma once

#include <cstdint>

#include "support/vips_call.h"

namespace folvane::compress {

struct ImageSize {
  std::uint32_t width;
  std::uint32_t height;
};

// The size an image of `width` x `height` gets: unchanged when neither side exceeds `max_side`,
// else both sides times max_side / longest side (64-bit float), truncated, at least 1.
ImageSize shrunk_size(std::uint32_t width, std::uint32_t height, std::uint32_t max_side);

// The image itself, or a Lanczos3-resized copy of exactly shrunk_size(); the pixel type stays.
VipsImageRef shrink_to_longest_side(const VipsImageRef& image, std::uint32_t max_side);

// The image resized with Lanczos3 to exactly `size` (itself when it already has that size).
VipsImageRef resize_exactly(const VipsImageRef& image, ImageSize size);

}  // namespace folvane::compress
