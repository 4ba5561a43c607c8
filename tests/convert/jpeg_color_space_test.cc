#include <gtest/gtest.h>

#include "convert.h"

namespace folvane {
namespace {

// A frame header: FF marker, length 00 11, precision 8, height 00 10, width 00 10, components.
Bytes frame(std::uint8_t marker, std::uint8_t components) {
  return {0xFF, marker, 0x00, 0x11, 0x08, 0x00, 0x10, 0x00, 0x10, components,
          0x01, 0x11, 0x00, 0x02, 0x11, 0x00, 0x03, 0x11, 0x00};
}

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(JpegColorSpace, ReadsTheFirstBaselineOrProgressiveFrame) {
  const Bytes soi = {0xFF, 0xD8};
  const Bytes app0 = {0xFF, 0xE0, 0x00, 0x04, 0xAA, 0xBB};
  struct Case {
    const char* name;
    Bytes data;
    std::string_view expected;
  } cases[] = {
      {"empty", {}, "DeviceRGB"},
      {"one byte", {0xFF}, "DeviceRGB"},
      {"baseline grey", join({soi, app0, frame(0xC0, 1)}), "DeviceGray"},
      {"baseline colour", join({soi, frame(0xC0, 3)}), "DeviceRGB"},
      {"baseline CMYK", join({soi, app0, frame(0xC0, 4)}), "DeviceCMYK"},
      {"progressive CMYK", join({soi, frame(0xC2, 4)}), "DeviceCMYK"},
      // Extended sequential frames are stepped over; a later C0 still decides.
      {"C1 only", join({soi, frame(0xC1, 1)}), "DeviceRGB"},
      {"C1 then C0", join({soi, frame(0xC1, 4), frame(0xC0, 1)}), "DeviceGray"},
      // Fill bytes between markers are skipped one at a time.
      {"fill bytes", join({soi, {0xFF, 0xFF, 0x00, 0x12}, frame(0xC0, 1)}), "DeviceGray"},
      // A frame header too close to the end is treated as a segment.
      {"C0 within the last nine bytes", join({soi, {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x10, 0x00, 0x04}}),
       "DeviceRGB"},
      {"segment length running past the end", join({soi, {0xFF, 0xE1, 0xFF, 0xFF}, frame(0xC0, 1)}),
       "DeviceRGB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(jpeg_scan_color_space(c.data), c.expected);
  }
}

}  // namespace
}  // namespace folvane
