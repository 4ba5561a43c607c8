/*
 * Checks the three JPEG header readers against hand-built byte streams and against real encoder
 * output. jpeg_scan_color_space picks a PDF colour space from the component count of a frame
 * header, read_jpeg_size takes width and height from the first frame header or reports a failure
 * kind, and read_jpeg_orientation takes the EXIF orientation tag. Each test builds its streams
 * with frame and join, runs a table of named cases and traces every case by its name.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "convert/convert.h"
#include "convert/jpeg_header.h"
#include "convert_fixtures.h"

namespace folvane::convert {
namespace {

// A frame header: FF marker, length 00 11, precision 8, height 00 10, width 00 10, components.
Bytes frame(std::uint8_t marker, std::uint8_t components) {
  // The length 00 11 (17) counts the 17 bytes after the marker, so a reader that skips segments by
  // length lands exactly on whatever follows. Three component entries are always written, whatever
  // the count byte says.
  return {0xFF, marker, 0x00, 0x11, 0x08, 0x00, 0x10, 0x00, 0x10, components,
          0x01, 0x11, 0x00, 0x02, 0x11, 0x00, 0x03, 0x11, 0x00};
}

// Concatenates the parts in the order given.
Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// One component gives DeviceGray, three give DeviceRGB and four give DeviceCMYK. Empty, cut or
// undecidable input falls back to DeviceRGB.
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
  // The trace names the failing case, since every case runs through the same expectation.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(jpeg_scan_color_space(c.data), c.expected);
  }
}

// Failure cases give both dimensions as 0 and name the expected JpegHeaderFailure kind.
TEST(JpegHeader, SizeFromTheFirstFrameHeader) {
  const Bytes soi = {0xFF, 0xD8};
  // Frame header with height 0x0102 = 258 and width 0x0304 = 772.
  const Bytes sof2 = {0xFF, 0xC2, 0x00, 0x0B, 0x08, 0x01, 0x02, 0x03, 0x04, 0x01, 0x01, 0x11, 0x00};
  // The length 00 06 covers the FF C0 that follows, so a reader that searched for FF C0 instead of
  // skipping by length would read a false frame here.
  const Bytes exif = {0xFF, 0xE1, 0x00, 0x06, 0xFF, 0xC0, 0x00, 0x00};  // FF C0 inside a segment
  struct Case {
    const char* name;
    Bytes data;
    // A width of 0 marks a case that must fail; the height is then unused.
    std::uint32_t width, height;  // 0 when it must fail
    JpegHeaderFailure failure;
  } cases[] = {
      {"progressive frame after a segment", join({soi, exif, sof2}), 772, 258, {}},
      {"restart and fill bytes", join({soi, {0xFF, 0xFF, 0xD0}, sof2}), 772, 258, {}},
      {"not JPEG", {0x89, 'P', 'N', 'G'}, 0, 0, JpegHeaderFailure::not_jpeg},
      {"FF D8 alone", {0xFF, 0xD8, 0x00, 0x01}, 0, 0, JpegHeaderFailure::not_jpeg},
      {"truncated", join({soi, {0xFF, 0xE0, 0x00, 0x10, 0x4A}}), 0, 0, JpegHeaderFailure::unreadable},
      {"scan before any frame", join({soi, {0xFF, 0xDA, 0x00, 0x02}}), 0, 0,
       JpegHeaderFailure::unreadable},
      {"zero height", join({soi, {0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x00, 0x00, 0x04, 0x01}}), 0, 0,
       JpegHeaderFailure::unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto size = read_jpeg_size(c.data);
    // On an expected failure the result must be empty, and its error must carry the case's kind.
    if (c.width == 0) {
      ASSERT_FALSE(size);
      EXPECT_EQ(size.error().kind, c.failure);
    } else {
      // If a good case fails anyway, the reader's own message is printed.
      ASSERT_TRUE(size) << size.error().message;
      EXPECT_EQ(size->width, c.width);
      EXPECT_EQ(size->height, c.height);
    }
  }
  // Real encoder output, grey, colour and CMYK.
  for (int bands : {1, 3, 4}) {
    // The encoder is given 123 by 45 pixels in 1, 3 and 4 bands, each band filled with 50, and the
    // reader must recover the same width and height from each result.
    auto size = read_jpeg_size(test::make_jpeg(123, 45, bands, std::vector<double>(bands, 50)));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 123u);
    EXPECT_EQ(size->height, 45u);
  }
}

// The orientation comes from the first EXIF segment before the scan, in either byte order; any
// damaged, cut or unexpected data gives 1 (as stored) and is never read past its end.
TEST(JpegHeader, OrientationFromTheExifSegment) {
  using test::exif_segment;
  // Every stream starts with this start-of-image marker unless a case tests its absence.
  const Bytes soi = {0xFF, 0xD8};
  const Bytes sof = frame(0xC0, 3);
  const Bytes sos = {0xFF, 0xDA, 0x00, 0x02};
  const Bytes xmp = {0xFF, 0xE1, 0x00, 0x08, 'h', 't', 't', 'p', ':', '/'};
  // Overwrites a copy of the segment from offset at. Offset 2 is the segment length, 10 the byte
  // order, 12 the TIFF mark, 14 the directory offset and 18 the entry count, counted from the
  // segment's FF.
  auto patched = [](Bytes segment, std::size_t at, Bytes with) {
    std::copy(with.begin(), with.end(), segment.begin() + static_cast<std::ptrdiff_t>(at));
    return segment;
  };
  // Truncates a stream, used for cases where the file ends inside the EXIF data.
  auto cut = [](Bytes segment, std::size_t size) {
    segment.resize(size);
    return segment;
  };
  // The second argument picks big-endian data when true and little-endian when false.
  const Bytes six_le = exif_segment({.value = 6}, false);
  const Bytes six_be = exif_segment({.value = 6}, true);
  struct Case {
    const char* name;
    Bytes data;
    // 1 is the expected result whenever the data is damaged, missing or out of range.
    int expected;
  } cases[] = {
      {"little-endian", join({soi, six_le, sof}), 6},
      {"big-endian", join({soi, exif_segment({.value = 8}, true), sof}), 8},
      {"after the frame header, before the scan", join({soi, sof, six_be}), 6},
      {"after another APP1 segment", join({soi, xmp, exif_segment({.value = 3}, false), sof}), 3},
      {"only the first EXIF segment counts",
       join({soi, exif_segment({.value = 5}, true), six_be, sof}), 5},
      {"no EXIF segment", join({soi, sof, sos}), 1},
      {"after the scan", join({soi, sof, sos, six_le}), 1},
      {"not a JPEG", join({{0x89, 'P', 'N', 'G'}, six_le}), 1},
      {"empty", {}, 1},
      {"value 0", join({soi, exif_segment({.value = 0}, false), sof}), 1},
      {"value 9", join({soi, exif_segment({.value = 9}, true), sof}), 1},
      {"other tag only", join({soi, exif_segment({.tag = 0x0110, .value = 6}, false), sof}), 1},
      {"LONG instead of SHORT", join({soi, exif_segment({.type = 4, .value = 6}, false), sof}), 1},
      {"two values", join({soi, exif_segment({.count = 2, .value = 6}, true), sof}), 1},
      {"unknown byte order", join({soi, patched(six_le, 10, {'I', 'M'}), sof}), 1},
      {"no TIFF mark", join({soi, patched(six_le, 12, {43, 0}), sof}), 1},
      {"directory past the end", join({soi, patched(six_le, 14, {0xF0, 0xFF, 0xFF, 0xFF}), sof}), 1},
      {"directory count cut by the segment end", join({soi, patched(six_le, 14, {25, 0, 0, 0}), sof}), 1},
      {"entry count larger than the data", join({soi, patched(six_le, 18, {0xFF, 0xFF})}), 6},
      {"entry cut short", cut(join({soi, six_be}), 2 + 28), 1},
      {"segment length past the end of the file", cut(join({soi, six_be}), 2 + 32), 6},
      {"segment length shorter than the EXIF mark", join({soi, patched(six_le, 2, {0, 5}), sof}), 1},
      {"segment length below 2", join({soi, {0xFF, 0xE1, 0x00, 0x01}, six_le}), 1},
      {"header alone", {0xFF, 0xD8, 0xFF}, 1},
  };
  // The reader must return 1 for every damaged case rather than fail or read past the end.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_jpeg_orientation(c.data), c.expected);
  }
}

}  // namespace
}  // namespace folvane::convert
