/*
 * Sorts an image's color space value into Gray, Rgb, Cmyk or Unsupported. Device names map
 * directly, arrays are judged by their family name, and an ICCBased array goes one step further to
 * its profile stream's /N. Whatever cannot be read (an absent entry, a dangling reference, an ICC
 * profile without a usable stream) falls back to Rgb rather than Unsupported.
 */
#include "compress/color_space_class.h"

#include "compress/pdf_values.h"

namespace folvane::compress {
namespace {

PixelColorSpace classify_icc_based(QPDFObjectHandle array, QPDF& document) {
  if (array.getArrayNItems() < 2) return PixelColorSpace::Rgb;
  QPDFObjectHandle profile = array.getArrayItem(1);
  if (!profile.isIndirect()) return PixelColorSpace::Rgb;
  QPDFObjectHandle stream = document.getObject(profile.getObjGen());
  if (!stream.isStream()) return PixelColorSpace::Rgb;
  // A missing or unreadable /N counts as 3: /N 4 gives Cmyk, while /N 2 and /N 3 both give Rgb.
  switch (icc_component_count(stream.getDict()).value_or(3)) {
    case 1: return PixelColorSpace::Gray;
    case 4: return PixelColorSpace::Cmyk;
    default: return PixelColorSpace::Rgb;
  }
}

PixelColorSpace classify_family_array(QPDFObjectHandle array, QPDF& document) {
  if (array.getArrayNItems() == 0) return PixelColorSpace::Unsupported;
  auto family = stored_name(array.getArrayItem(0));
  if (!family) return PixelColorSpace::Unsupported;
  // Lab and CalRGB samples are kept as they are, three to a pixel.
  if (*family == "Lab" || *family == "CalRGB") return PixelColorSpace::Rgb;
  if (*family == "CalGray") return PixelColorSpace::Gray;
  if (*family == "ICCBased") return classify_icc_based(array, document);
  // Every family not named above is refused.
  return PixelColorSpace::Unsupported;
}

}  // namespace

PixelColorSpace classify_color_space(const std::optional<QPDFObjectHandle>& value,
                                     QPDF& document) {
  if (!value) return PixelColorSpace::Rgb;
  QPDFObjectHandle resolved = *value;
  if (resolved.isIndirect()) {
    resolved = document.getObject(resolved.getObjGen());
    // qpdf hands back null for an object the document does not hold.
    if (resolved.isNull()) return PixelColorSpace::Rgb;
  }
  if (resolved.isName()) {
    const std::string name = resolved.getName();
    if (name == "/DeviceRGB") return PixelColorSpace::Rgb;
    if (name == "/DeviceGray") return PixelColorSpace::Gray;
    if (name == "/DeviceCMYK") return PixelColorSpace::Cmyk;
    return PixelColorSpace::Unsupported;
  }
  if (resolved.isArray()) return classify_family_array(resolved, document);
  // A dictionary, a number or any other object kind is read as Rgb.
  return PixelColorSpace::Rgb;
}

std::optional<std::int64_t> icc_component_count(QPDFObjectHandle profile_dict) {
  auto n = stored_entry(profile_dict, "/N");
  // No /N entry gives nullopt; otherwise the result is whatever stored_integer makes of the value.
  if (!n) return std::nullopt;
  return stored_integer(*n);
}

}  // namespace folvane::compress
