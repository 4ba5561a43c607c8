/*
 * Turns an image into JPEG bytes. An 8-bit single-band image is saved as it is. Anything else goes
 * through to_rgb8, which converts CMYK to sRGB, drops alpha and extra bands, casts the samples to
 * 8 bits, repeats grey into three bands and tags the result sRGB. Each library step's failure is
 * returned at once.
 */
#include "compress/jpeg_encoding.h"

#include "support/vips_call.h"
#include "support/vips_library.h"

namespace folvane::compress {
namespace {

using Step = std::expected<VipsImageRef, std::string>;

Step to_rgb8(VipsImageRef image) {
  Step step = std::move(image);
  // CMYK needs at least four bands to convert; the converted image's band count is checked again
  // below.
  if (step->interpretation() == VIPS_INTERPRETATION_CMYK && step->bands() >= 4) {
    step = VipsCall("colourspace").set("in", *step).set("space", VIPS_INTERPRETATION_sRGB).image();
    if (!step) return step;
  }
  // Two bands are taken as grey plus alpha and keep band 0; more than three keep the first three,
  // dropping alpha or extra bands.
  if (step->bands() == 2) {
    step = VipsCall("extract_band").set("in", *step).set("band", 0).image();
  } else if (step->bands() > 3) {
    step = VipsCall("extract_band").set("in", *step).set("band", 0).set("n", 3).image();
  }
  if (!step) return step;
  // With shift set, deeper integer samples are scaled down to 8 bits instead of being clipped.
  if (step->format() != VIPS_FORMAT_UCHAR) {
    step = VipsCall("cast")
               .set("in", *step)
               .set("format", VIPS_FORMAT_UCHAR)
               .set("shift", true)
               .image();
    if (!step) return step;
  }
  // Grey that did not arrive as 8-bit single-band, such as 16-bit grey or grey with alpha, becomes
  // three equal bands, so the result is RGB.
  if (step->bands() == 1) {
    const VipsImageRef grey = *step;
    const VipsImageRef planes[] = {grey, grey, grey};
    step = VipsCall("bandjoin").set("in", std::span<const VipsImageRef>(planes)).image();
    if (!step) return step;
  }
  // copy changes only the interpretation tag; the pixels stay as they are.
  return VipsCall("copy").set("in", *step).set("interpretation", VIPS_INTERPRETATION_sRGB).image();
}

}  // namespace

std::expected<std::string, std::string> encode_jpeg(const VipsImageRef& image,
                                                    std::uint8_t quality) {
  // A null library handle means the image library did not start, so nothing is attempted.
  if (vips_library() == nullptr) {
    return std::unexpected("JPEG encode error: the image library did not start");
  }
  const bool grey8 = image.bands() == 1 && image.format() == VIPS_FORMAT_UCHAR;
  Step source = grey8 ? Step(image) : to_rgb8(image);
  if (!source) return std::unexpected("JPEG encode error: " + source.error());
  // No metadata: the document's colour space, not an embedded profile, says what the samples
  // mean, and a profile carried over from a CMYK original would be wrong for RGB.
  auto blob = VipsCall("jpegsave_buffer")
                  .set("in", *source)
                  .set("Q", static_cast<int>(quality))
                  .set("strip", true)
                  .set("optimize_coding", true)
                  .blob();
  if (!blob) return std::unexpected("JPEG encode error: " + blob.error());
  return std::string(blob->bytes());
}

}  // namespace folvane::compress
