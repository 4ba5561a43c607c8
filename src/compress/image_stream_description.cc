/*
 * Reads an image dictionary's filter, size, depth, colour class and predictor into an
 * ImageStreamInfo. Wherever an entry is missing or of the wrong kind, a default takes its place.
 * Indirect filters and decode parameters count as absent. Of an array, only the last filter and
 * the last parameters are used.
 */
#include "compress/image_stream_description.h"

#include <cstdint>
#include <optional>

#include "compress/color_space_class.h"
#include "compress/pdf_values.h"

namespace folvane::compress {
namespace {

// Numbers as the dictionary stores them, cut to their low 32 bits: -1 reads as 4294967295.
std::uint32_t low_32_bits(std::optional<std::int64_t> value, std::uint32_t fallback) {
  if (!value) return fallback;
  // Going through 64 bits keeps the low bits of the two's-complement value, so 4294967301 (2^32 +
  // 5) reads as 5.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(*value));
}

std::optional<std::string> image_filter(QPDFObjectHandle dict) {
  QPDFObjectHandle filter = dict.getKey("/Filter");
  // An indirect filter reads as none, so the image is not selected for re-encoding.
  if (filter.isIndirect()) return std::nullopt;
  if (filter.isName()) return stored_name(filter);
  if (filter.isArray() && filter.getArrayNItems() > 0) {
    return stored_name(filter.getArrayItem(filter.getArrayNItems() - 1));
  }
  return std::nullopt;
}

std::uint32_t image_predictor(QPDFObjectHandle dict) {
  QPDFObjectHandle parms = dict.getKey("/DecodeParms");
  if (parms.isIndirect()) return 1;
  if (parms.isArray() && parms.getArrayNItems() > 0) {
    parms = parms.getArrayItem(parms.getArrayNItems() - 1);
    if (parms.isIndirect()) return 1;
  }
  // Anything other than a dictionary here, a missing entry included, yields predictor 1.
  if (!parms.isDictionary()) return 1;
  auto predictor = stored_entry(parms, "/Predictor");
  return low_32_bits(predictor ? stored_integer(*predictor) : std::nullopt, 1);
}

std::uint32_t dimension(QPDFObjectHandle dict, const char* key, std::uint32_t fallback) {
  auto entry = stored_entry(dict, key);
  return low_32_bits(entry ? stored_integer(*entry) : std::nullopt, fallback);
}

}  // namespace

ImageStreamInfo describe_image(QPDF& document, QPDFObjectHandle dict) {
  ImageStreamInfo info;
  info.filter = image_filter(dict);
  // A missing width or height reads as 0, which keeps the image below the minimum side.
  info.width = dimension(dict, "/Width", 0);
  info.height = dimension(dict, "/Height", 0);
  info.bits_per_component = dimension(dict, "/BitsPerComponent", 8);
  info.color = classify_color_space(stored_entry(dict, "/ColorSpace"), document);
  info.predictor = image_predictor(dict);
  return info;
}

}  // namespace folvane::compress
