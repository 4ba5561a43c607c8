#include "convert/image_decode.h"

#include <limits>
#include <string>

#include <glib.h>

#include "support/vips_call.h"
#include "support/vips_library.h"

namespace folvane::convert {

void ImageLibraryFree::operator()(void* memory) const { g_free(memory); }

namespace {

using Step = std::expected<VipsImageRef, std::string>;

// libvips keeps one error buffer for the whole process, so its text may belong to another
// thread's work; callers get our own wording, and VipsCall has already cleared the buffer.
std::unexpected<std::string> failure(std::string error) {
  return std::unexpected(std::move(error));
}

Step bands_of(const VipsImageRef& image, int first, int count) {
  return VipsCall("extract_band").set("in", image).set("band", first).set("n", count).image();
}

Step to_rgb8(VipsImageRef image) {
  const char* const kFailed = "the image could not be converted to RGB";
  Step step = std::move(image);
  if (Step rgb = VipsCall("colourspace")
                     .set("in", *step)
                     .set("space", VIPS_INTERPRETATION_sRGB)
                     .image()) {
    step = std::move(rgb);
  } else if (step->format() == VIPS_FORMAT_USHORT) {
    // An interpretation libvips cannot convert from: take the samples as they are.
    step = VipsCall("cast")
               .set("in", *step)
               .set("format", VIPS_FORMAT_UCHAR)
               .set("shift", true)
               .image();
    if (!step) return failure(kFailed);
  }
  if (step->bands() == 1 || step->bands() == 2) {
    Step first = step->bands() == 1 ? step : bands_of(*step, 0, 1);
    if (!first) return failure(kFailed);
    const VipsImageRef planes[] = {*first, *first, *first};
    step = VipsCall("bandjoin").set("in", std::span<const VipsImageRef>(planes)).image();
  } else if (step->bands() > 3) {
    step = bands_of(*step, 0, 3);
  }
  if (!step) return failure(kFailed);
  if (step->format() != VIPS_FORMAT_UCHAR) {
    step = VipsCall("cast").set("in", *step).set("format", VIPS_FORMAT_UCHAR).image();
    if (!step) return failure(kFailed);
  }
  return step;
}

// The alpha band alone as 8-bit samples, 255 opaque.
Step alpha8(const VipsImageRef& image) {
  Step alpha = bands_of(image, image.bands() - 1, 1);
  if (!alpha || alpha->format() == VIPS_FORMAT_UCHAR) return alpha;
  return VipsCall("cast")
      .set("in", *alpha)
      .set("format", VIPS_FORMAT_UCHAR)
      .set("shift", alpha->format() == VIPS_FORMAT_USHORT)
      .image();
}

// Colour and alpha side by side: RGBA, or RGB for an image without alpha.
Step to_rgba8(VipsImageRef image) {
  if (!image.has_alpha()) return to_rgb8(std::move(image));
  Step alpha = alpha8(image);
  Step colour = bands_of(image, 0, image.bands() - 1);
  if (!alpha || !colour) return failure("the image could not be converted to RGB");
  colour = to_rgb8(std::move(*colour));
  if (!colour) return colour;
  const VipsImageRef planes[] = {*colour, *alpha};
  return VipsCall("bandjoin").set("in", std::span<const VipsImageRef>(planes)).image();
}

// Lays RGBA pixels over white, in place: the RGB result fills the front of the buffer.
std::size_t over_white(std::uint8_t* pixels, std::size_t rgba_size) {
  const std::size_t count = rgba_size / 4;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* from = pixels + 4 * i;
    std::uint8_t* to = pixels + 3 * i;
    const unsigned a = from[3];
    const unsigned r = (from[0] * a + 255 * (255 - a) + 127) / 255;
    const unsigned g = (from[1] * a + 255 * (255 - a) + 127) / 255;
    const unsigned b = (from[2] * a + 255 * (255 - a) + 127) / 255;
    to[0] = static_cast<std::uint8_t>(r);
    to[1] = static_cast<std::uint8_t>(g);
    to[2] = static_cast<std::uint8_t>(b);
  }
  return count * 3;
}

}  // namespace

std::expected<RgbImage, std::string> decode_to_rgb8(std::span<const std::uint8_t> data) {
  const VipsLibrary* lib = vips_library();
  if (lib == nullptr) return failure("the image library did not start");
  const char* loader = lib->vips_foreign_find_load_buffer(data.data(), data.size());
  if (loader == nullptr) {
    lib->vips_error_clear();
    return failure("The image format could not be determined");
  }
  // The blob borrows `data`, which outlives the decoding below.
  auto image = VipsCall(loader)
                   .set("buffer", VipsBlobRef::borrowing(data.data(), data.size()))
                   .set("access", VIPS_ACCESS_SEQUENTIAL)
                   .image();
  if (!image) return failure("the image header could not be read");
  // The header gives the decoded size before any pixel is touched.
  const std::uint64_t decoded = image->pixel_bytes();
  if (decoded > kImageAllocationLimit)
    return std::unexpected("memory limit exceeded: " + std::to_string(decoded) +
                           " bytes needed, " + std::to_string(kImageAllocationLimit) + " allowed");
  auto rgb = to_rgba8(std::move(*image));
  if (!rgb) return std::unexpected(rgb.error());
  RgbImage out;
  out.pixels.reset(
      static_cast<std::uint8_t*>(lib->vips_image_write_to_memory(rgb->get(), &out.size)));
  if (!out.pixels) {
    lib->vips_error_clear();
    return failure("the image data could not be decoded");
  }
  // Transparent areas show white, as every viewer of the image does, not whatever colour
  // happens to be stored under them.
  if (rgb->bands() == 4) out.size = over_white(out.pixels.get(), out.size);
  out.width = static_cast<std::uint32_t>(rgb->width());
  out.height = static_cast<std::uint32_t>(rgb->height());
  return out;
}

}  // namespace folvane::convert
