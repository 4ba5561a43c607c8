// The compressor's view of one image stream, taken out of the document before decoding.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace folvane::compress {

enum class PixelColorSpace { Gray, Rgb, Cmyk, Unsupported };

constexpr std::uint32_t component_count(PixelColorSpace color) {
  switch (color) {
    case PixelColorSpace::Gray: return 1;
    case PixelColorSpace::Rgb: return 3;
    case PixelColorSpace::Cmyk: return 4;
    case PixelColorSpace::Unsupported: return 0;
  }
  return 0;
}

struct ImageStreamInfo {
  std::string content;                // the stored bytes, still encoded
  std::optional<std::string> filter;  // name without the slash: "DCTDecode", "FlateDecode"...
  std::uint32_t predictor = 1;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bits_per_component = 8;
  PixelColorSpace color = PixelColorSpace::Rgb;
};

}  // namespace folvane::compress
