#include "compress/jpeg_encoding.h"

#include <memory>

#include "support/vips_runtime.h"

namespace folvane::compress {
namespace {

struct BlobUnref {
  void operator()(VipsBlob* blob) const { vips_area_unref(VIPS_AREA(blob)); }
};

vips::VImage to_rgb8(vips::VImage image) {
  if (image.interpretation() == VIPS_INTERPRETATION_CMYK && image.bands() >= 4) {
    image = image.colourspace(VIPS_INTERPRETATION_sRGB);
  }
  if (image.bands() == 2) {
    image = image.extract_band(0);
  } else if (image.bands() > 3) {
    image = image.extract_band(0, vips::VImage::option()->set("n", 3));
  }
  if (image.format() != VIPS_FORMAT_UCHAR) {
    image = image.cast(VIPS_FORMAT_UCHAR, vips::VImage::option()->set("shift", true));
  }
  if (image.bands() == 1) image = vips::VImage::bandjoin({image, image, image});
  return image.copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

}  // namespace

std::expected<std::string, std::string> encode_jpeg(const vips::VImage& image,
                                                    std::uint8_t quality) {
  if (!ensure_vips_started()) return std::unexpected("JPEG encode error: the image library did not start");
  try {
    const bool grey8 = image.bands() == 1 && image.format() == VIPS_FORMAT_UCHAR;
    vips::VImage source = grey8 ? image : to_rgb8(image);
    // No metadata: the document's colour space, not an embedded profile, says what the samples
    // mean, and a profile carried over from a CMYK original would be wrong for RGB.
    std::unique_ptr<VipsBlob, BlobUnref> blob(
        source.jpegsave_buffer(vips::VImage::option()
                                   ->set("Q", static_cast<int>(quality))
                                   ->set("strip", true)
                                   ->set("optimize_coding", true)));
    std::size_t length = 0;
    const void* data = vips_blob_get(blob.get(), &length);
    return std::string(static_cast<const char*>(data), length);
  } catch (const vips::VError& error) {
    return std::unexpected("JPEG encode error: " + vips_error_text(error));
  }
}

}  // namespace folvane::compress
