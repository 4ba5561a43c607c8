#include "compress/shrink_to_longest_side.h"

#include <algorithm>
#include <cmath>

#include "support/vips_runtime.h"

namespace folvane::compress {
namespace {

std::uint32_t scaled_side(std::uint32_t side, double scale) {
  const double scaled = std::trunc(static_cast<double>(side) * scale);
  const double clamped = std::clamp(scaled, 0.0, 4294967295.0);
  const auto result = static_cast<std::uint32_t>(clamped);
  return result == 0 ? 1 : result;
}

// vips rounds the scaled size; a side one pixel off is cropped or extended to the exact size.
vips::VImage to_exact_size(vips::VImage image, int width, int height) {
  if (image.width() > width || image.height() > height) {
    image = image.crop(0, 0, std::min(width, image.width()), std::min(height, image.height()));
  }
  if (image.width() < width || image.height() < height) {
    image = image.embed(0, 0, width, height,
                        vips::VImage::option()->set("extend", VIPS_EXTEND_COPY));
  }
  return image;
}

}  // namespace

ImageSize shrunk_size(std::uint32_t width, std::uint32_t height, std::uint32_t max_side) {
  if (width <= max_side && height <= max_side) return {width, height};
  const double scale = static_cast<double>(max_side) / static_cast<double>(std::max(width, height));
  return {scaled_side(width, scale), scaled_side(height, scale)};
}

vips::VImage shrink_to_longest_side(const vips::VImage& image, std::uint32_t max_side) {
  return resize_exactly(image, shrunk_size(static_cast<std::uint32_t>(image.width()),
                                           static_cast<std::uint32_t>(image.height()), max_side));
}

vips::VImage resize_exactly(const vips::VImage& image, ImageSize target) {
  const auto width = static_cast<std::uint32_t>(image.width());
  const auto height = static_cast<std::uint32_t>(image.height());
  if (target.width == width && target.height == height) return image;
  try {
    const double hscale = static_cast<double>(target.width) / width;
    const double vscale = static_cast<double>(target.height) / height;
    vips::VImage resized = image.resize(hscale, vips::VImage::option()
                                                    ->set("vscale", vscale)
                                                    ->set("kernel", VIPS_KERNEL_LANCZOS3));
    return to_exact_size(resized, static_cast<int>(target.width), static_cast<int>(target.height));
  } catch (const vips::VError& error) {
    // Building the operation failed (it runs only when encoded): keep the full size, which
    // the dictionary then records.
    vips_error_text(error);
    return image;
  }
}

}  // namespace folvane::compress
