/*
 * Scales images down so the longer side fits a limit while keeping the aspect ratio, and resizes
 * to an exact target size. shrunk_size computes the target. resize_exactly runs a Lanczos3 resize
 * with separate horizontal and vertical scales, then crops or pads so the result matches the
 * target to the pixel. When a resize or adjustment step cannot be built, the image is returned at
 * its full size.
 */
#include "compress/shrink_to_longest_side.h"

#include <algorithm>
#include <cmath>

#include "support/vips_call.h"

namespace folvane::compress {
namespace {

std::uint32_t scaled_side(std::uint32_t side, double scale) {
  // Truncated, then raised to 1 if it reaches 0, so a very thin image still keeps at least one
  // pixel on its short side.
  const double scaled = std::trunc(static_cast<double>(side) * scale);
  const double clamped = std::clamp(scaled, 0.0, 4294967295.0);
  const auto result = static_cast<std::uint32_t>(clamped);
  return result == 0 ? 1 : result;
}

// vips rounds the scaled size; a side one pixel off is cropped or extended to the exact size.
std::expected<VipsImageRef, std::string> to_exact_size(VipsImageRef image, int width,
                                                       int height) {
  // Any side that came out larger is cropped, keeping the top-left corner.
  if (image.width() > width || image.height() > height) {
    auto cropped = VipsCall("extract_area")
                       .set("input", image)
                       .set("left", 0)
                       .set("top", 0)
                       .set("width", std::min(width, image.width()))
                       .set("height", std::min(height, image.height()))
                       .image();
    if (!cropped) return cropped;
    image = std::move(*cropped);
  }
  // Any side still short is padded on the right or bottom by repeating edge pixels.
  if (image.width() < width || image.height() < height) {
    return VipsCall("embed")
        .set("in", image)
        .set("x", 0)
        .set("y", 0)
        .set("width", width)
        .set("height", height)
        .set("extend", VIPS_EXTEND_COPY)
        .image();
  }
  return image;
}

}  // namespace

ImageSize shrunk_size(std::uint32_t width, std::uint32_t height, std::uint32_t max_side) {
  // Sizes within the limit are kept, so an image is never enlarged.
  if (width <= max_side && height <= max_side) return {width, height};
  // For example, 4000x3000 with a limit of 1000 gives a scale of 0.25 and a size of 1000x750.
  const double scale = static_cast<double>(max_side) / static_cast<double>(std::max(width, height));
  return {scaled_side(width, scale), scaled_side(height, scale)};
}

VipsImageRef shrink_to_longest_side(const VipsImageRef& image, std::uint32_t max_side) {
  return resize_exactly(image, shrunk_size(static_cast<std::uint32_t>(image.width()),
                                           static_cast<std::uint32_t>(image.height()), max_side));
}

VipsImageRef resize_exactly(const VipsImageRef& image, ImageSize target) {
  const auto width = static_cast<std::uint32_t>(image.width());
  const auto height = static_cast<std::uint32_t>(image.height());
  // At the same size the input handle is returned without any resize.
  if (target.width == width && target.height == height) return image;
  // Separate scales let both sides land on the target even when truncation has shifted the aspect
  // ratio slightly.
  const double hscale = static_cast<double>(target.width) / width;
  const double vscale = static_cast<double>(target.height) / height;
  auto resized = VipsCall("resize")
                     .set("in", image)
                     .set("scale", hscale)
                     .set("vscale", vscale)
                     .set("kernel", VIPS_KERNEL_LANCZOS3)
                     .image();
  if (resized) {
    resized = to_exact_size(std::move(*resized), static_cast<int>(target.width),
                            static_cast<int>(target.height));
  }
  // Building an operation failed (they run only when encoded): keep the full size, which the
  // dictionary then records.
  return resized ? std::move(*resized) : image;
}

}  // namespace folvane::compress
