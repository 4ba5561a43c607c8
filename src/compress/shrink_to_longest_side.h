// Bounding an image's longest side.
#pragma once

#include <cstdint>

#include <vips/vips8>

namespace folvane::compress {

struct ImageSize {
  std::uint32_t width;
  std::uint32_t height;
};

// The size an image of `width` x `height` gets: unchanged when neither side exceeds `max_side`,
// else both sides times max_side / longest side (64-bit float), truncated, at least 1.
ImageSize shrunk_size(std::uint32_t width, std::uint32_t height, std::uint32_t max_side);

// The image itself, or a Lanczos3-resized copy of exactly shrunk_size(); the pixel type stays.
vips::VImage shrink_to_longest_side(const vips::VImage& image, std::uint32_t max_side);

// The image resized with Lanczos3 to exactly `size` (itself when it already has that size).
vips::VImage resize_exactly(const vips::VImage& image, ImageSize size);

}  // namespace folvane::compress
