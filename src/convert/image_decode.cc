#include "convert/image_decode.h"

#include <string>
#include <limits>

#include <vips/vips8>

#include "support/vips_runtime.h"

namespace folvane::convert {

void ImageLibraryFree::operator()(void* memory) const { g_free(memory); }

namespace {

using vips::VImage;

// libvips keeps one error buffer for the whole process, so its text may belong to another
// thread's work; callers get our own wording and the buffer is cleared.
template <typename T>
std::unexpected<T> vips_failure(T error) {
  vips_error_clear();
  return std::unexpected(std::move(error));
}

std::expected<VImage, std::string> to_rgb8(VImage image) {
  try {
    if (image.has_alpha()) image = image.extract_band(0, VImage::option()->set("n", image.bands() - 1));
    try {
      image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    } catch (const vips::VError&) {
      // An interpretation libvips cannot convert from: take the samples as they are.
      vips_error_clear();
      if (image.format() == VIPS_FORMAT_USHORT)
        image = image.cast(VIPS_FORMAT_UCHAR, VImage::option()->set("shift", true));
    }
    if (image.bands() == 1) image = image.bandjoin({image, image});
    else if (image.bands() == 2) image = image.extract_band(0).bandjoin({image.extract_band(0), image.extract_band(0)});
    else if (image.bands() > 3) image = image.extract_band(0, VImage::option()->set("n", 3));
    if (image.format() != VIPS_FORMAT_UCHAR) image = image.cast(VIPS_FORMAT_UCHAR);
    return image;
  } catch (const vips::VError&) {
    return vips_failure(std::string("the image could not be converted to RGB"));
  }
}

}  // namespace

std::expected<RgbImage, std::string> decode_to_rgb8(std::span<const std::uint8_t> data) {
  ensure_vips_started();
  if (vips_foreign_find_load_buffer(data.data(), data.size()) == nullptr)
    return vips_failure(std::string("The image format could not be determined"));
  VImage image;
  try {
    image = VImage::new_from_buffer(data.data(), data.size(), "",
                                    VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
  } catch (const vips::VError&) {
    return vips_failure(std::string("the image header could not be read"));
  }
  // The header gives the decoded size before any pixel is touched.
  const std::uint64_t decoded = static_cast<std::uint64_t>(image.width()) * image.height() *
                                image.bands() * vips_format_sizeof(image.format());
  if (decoded > kImageAllocationLimit)
    return std::unexpected("memory limit exceeded: " + std::to_string(decoded) +
                           " bytes needed, " + std::to_string(kImageAllocationLimit) + " allowed");
  auto rgb = to_rgb8(image);
  if (!rgb) return std::unexpected(rgb.error());
  RgbImage out;
  try {
    void* memory = rgb->write_to_memory(&out.size);
    out.pixels.reset(static_cast<std::uint8_t*>(memory));
  } catch (const vips::VError&) {
    return vips_failure(std::string("the image data could not be decoded"));
  }
  out.width = static_cast<std::uint32_t>(rgb->width());
  out.height = static_cast<std::uint32_t>(rgb->height());
  return out;
}

}  // namespace folvane::convert
