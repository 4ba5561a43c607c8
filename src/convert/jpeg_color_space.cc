#include "convert/convert.h"

namespace folvane {

// Only the baseline (C0) and progressive (C2) frame headers are read; every other marker is
// stepped over by its segment length, or by one byte when the length does not fit.
std::string_view jpeg_scan_color_space(std::span<const std::uint8_t> jpeg) {
  const std::size_t n = jpeg.size();
  if (n < 2) return "DeviceRGB";
  std::size_t i = 0;
  while (i + 1 < n) {
    if (jpeg[i] != 0xFF) {
      ++i;
      continue;
    }
    const std::uint8_t marker = jpeg[i + 1];
    if (marker == 0xD8 || marker == 0xD9 || marker == 0xFF || marker == 0x00) {
      ++i;
      continue;
    }
    if ((marker == 0xC0 || marker == 0xC2) && i + 9 < n) {
      switch (jpeg[i + 9]) {
        case 1: return "DeviceGray";
        case 4: return "DeviceCMYK";
        default: return "DeviceRGB";
      }
    }
    if (i + 3 < n) {
      const std::size_t length = (std::size_t{jpeg[i + 2]} << 8) | jpeg[i + 3];
      i += 2 + length;
    } else {
      ++i;
    }
  }
  return "DeviceRGB";
}

}  // namespace folvane
