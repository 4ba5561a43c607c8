// Decoding stored image data: inflation, predictors, sample unpacking, colour-space classes.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include "compress/color_space_class.h"
#include "compress/decode_image_stream.h"
#include "compress/image_reencoding.h"
#include "compress/inflate_stream.h"
#include "compress/predictors.h"
#include "compress/raw_pixels.h"
#include "compress/saving.h"
#include "pdf_fixture.h"

namespace folvane::compress {
namespace {

std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

TEST(InflateStream, TakesZlibThenRawDeflateAndReportsTheRawError) {
  const std::string text(5000, 'x');
  const std::string zlib = test::zlib_of(text + "tail");
  const std::string raw = zlib.substr(2, zlib.size() - 6);  // no header, no checksum

  // The zlib stream and the same deflate data without its 2-byte header and 4-byte checksum both
  // inflate. For bad data, the error text is the one from the raw attempt.
  EXPECT_EQ(inflate_stream(zlib).value(), text + "tail");
  EXPECT_EQ(inflate_stream(raw).value(), text + "tail");
  // 0xff opens a final block of the reserved type 3.
  EXPECT_EQ(inflate_stream(bytes({0xff, 0xff, 0xff})).error(),
            "Deflate inflate failed: invalid block type");
  // A stream cut in half fails with the same prefix.
  EXPECT_TRUE(inflate_stream(zlib.substr(0, zlib.size() / 2)).error().starts_with(
      "Deflate inflate failed: "));
}

TEST(InflateStream, StopsAtTheBytesTheCallerCanUse) {
  // 50 MiB of zeros compresses to a small input. With a bound of 4096, exactly 4096 bytes come
  // back and the call still succeeds.
  const std::string bomb = test::zlib_of(std::string(50 * 1024 * 1024, '\0'));
  auto inflated = inflate_stream(bomb, 4096);
  ASSERT_TRUE(inflated.has_value());
  EXPECT_EQ(inflated->size(), 4096u);
}

// Callers that know what an image can use pass that bound, and a whole stream within it takes a
// faster decoder than the unbounded call: both must agree, byte for byte and error for error.
// A bound between 16 and 29 bytes once made the first buffer 30 bytes long (the string's grown
// capacity); the next, smaller request then wrote past its end.
TEST(InflateStream, SmallBoundsAreKept) {
  const std::string text(40, 'a');
  // Each bound up to the 40-byte length returns exactly that many bytes, through both the zlib
  // path and the raw path.
  for (std::size_t bound : {1u, 15u, 16u, 20u, 29u, 30u, 31u, 39u, 40u}) {
    SCOPED_TRACE(bound);
    EXPECT_EQ(inflate_stream(test::zlib_of(text), bound).value(), text.substr(0, bound));
    const std::string zlib = test::zlib_of(text);
    EXPECT_EQ(inflate_stream(zlib.substr(2, zlib.size() - 6), bound).value(),
              text.substr(0, bound));
  }
  // Small helper buffers must have exactly the expected length. The TIFF predictor keeps all 20
  // bytes, and 24 zero CMYK bytes (6 pixels of 4) give 18 bytes of white RGB.
  EXPECT_EQ(undo_tiff_predictor(std::string(20, '\1'), 4, 1).size(), 20u);
  EXPECT_EQ(cmyk_samples_to_rgb(std::string(24, '\0'), 6), std::string(18, '\xff'));
}

TEST(InflateStream, BoundedGivesTheUnboundedResultCutToTheBound) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += static_cast<char>((i * 7919) % 251);
  const std::string zlib = test::zlib_of(text);
  const std::string raw = zlib.substr(2, zlib.size() - 6);
  std::string bad_checksum = zlib;
  // Flipping the low bit of the last byte breaks the Adler-32 checksum while leaving the deflate
  // data intact.
  bad_checksum.back() = static_cast<char>(bad_checksum.back() ^ 1);
  const std::string with_trailing_bytes = zlib + "trailing";
  struct Case {
    const char* name;
    const std::string& data;
    std::size_t bound;
  } cases[] = {
      {"bound above the length", zlib, text.size() + 1000},
      {"bound exactly the length", zlib, text.size()},
      {"bound below the length", zlib, 12345},
      {"raw deflate", raw, text.size() + 1},
      {"bad checksum", bad_checksum, text.size() + 1},
      {"bad checksum, bound exactly the length", bad_checksum, text.size()},
      {"bytes after the stream", with_trailing_bytes, text.size() + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto unbounded = inflate_stream(c.data);
    auto bounded = inflate_stream(c.data, c.bound);
    // Bounded and unbounded calls must succeed or fail together, with the same text. A bounded
    // success is the unbounded result cut to the bound, for example the first 12345 of 20000
    // bytes.
    ASSERT_EQ(bounded.has_value(), unbounded.has_value());
    if (!bounded) {
      EXPECT_EQ(bounded.error(), unbounded.error());
      continue;
    }
    EXPECT_EQ(*bounded, unbounded->substr(0, c.bound));
  }
}

// stored holds rows that each begin with a filter-type byte. bpp is the bytes per pixel, which
// sets how far back Sub, Average and Paeth look.
struct PngCase {
  const char* name;
  std::string stored;
  std::uint32_t width, height, bpp;
  std::string expected;
};

TEST(PngPredictor, UndoesEachRowFilter) {
  const std::string row0 = bytes({10, 20, 30, 40, 50, 60, 70, 80, 90});
  const std::string row1 = bytes({15, 25, 35, 45, 55, 65, 200, 210, 220});
  // Each row is width * bpp bytes after its filter byte. In the "sub" case, the row
  // 10,20,30,30,... adds the byte three places back to each byte, which gives 10,20,30,40,50,...
  const PngCase cases[] = {
      {"none", bytes({0, 10, 20, 30, 40, 50, 60, 70, 80, 90}), 3, 1, 3, row0},
      {"sub", bytes({1, 10, 20, 30, 30, 30, 30, 30, 30, 30}), 3, 1, 3, row0},
      {"up", bytes({0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 2, 5, 5, 5, 5, 5, 5, 130, 130, 130}),
       3, 2, 3, row0 + row1},
      {"average, first row", bytes({3, 10, 20, 30, 35, 40, 45, 50, 55, 60}), 3, 1, 3, row0},
      // 69 + 250 = 319 must not wrap before halving: 159, not 31.
      {"average sums without overflow", bytes({0, 250, 250, 3, 200, 0}), 2, 2, 1,
       bytes({250, 250, 69, 159})},
      {"paeth picks up", bytes({0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 4, 5, 5, 5, 5, 5, 5, 130,
                                130, 130}),
       3, 2, 3, row0 + row1},
      {"paeth on the first row is sub", bytes({4, 10, 20, 30, 30, 30, 30, 30, 30, 30}), 3, 1, 3,
       row0},
      {"paeth picks upper left", bytes({0, 15, 20, 4, 251, 1}), 2, 2, 1, bytes({15, 20, 10, 16})},
      {"type 7 copies the row", bytes({7, 1, 2, 3, 4, 5, 6, 7, 8, 9}), 3, 1, 3,
       bytes({1, 2, 3, 4, 5, 6, 7, 8, 9})},
      // The missing bytes of a short row stay 0 even under Up.
      {"short last row", bytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 1, 1, 1, 1}), 3, 2, 3,
       bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5, 0, 0, 0, 0, 0})},
      {"input ends after row 2 of 5", bytes({0, 1, 2, 0, 3, 4}), 2, 5, 1, bytes({1, 2, 3, 4})},
      {"bytes per pixel 0 counts as 1", bytes({1, 1, 1, 1}), 3, 1, 0, bytes({1, 2, 3})},
      {"empty input", "", 3, 2, 3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // In the upper-left Paeth case, the second byte has left 10, up 20 and upper left 15. The
    // estimate 10 + 20 - 15 = 15 lies nearest the upper-left value, so the stored 1 becomes 16.
    EXPECT_EQ(undo_png_predictor(c.stored, c.width, c.height, c.bpp), c.expected);
  }
}

// Within each row of width * components bytes, each component is a running sum modulo 256. A tail
// that does not fill a whole row is left as stored. In the second row, 250 + 10 wraps to 4.
TEST(TiffPredictor, AddsAlongWholeRowsOnly) {
  // Row length 6 (width 2, 3 components).
  EXPECT_EQ(undo_tiff_predictor(bytes({1, 2, 3, 4, 5}), 2, 3), bytes({1, 2, 3, 4, 5}));
  EXPECT_EQ(undo_tiff_predictor(bytes({1, 2, 3, 1, 1, 1, 10, 0, 250, 1, 1, 10, 99}), 2, 3),
            bytes({1, 2, 3, 2, 3, 4, 10, 0, 250, 11, 1, 4, 99}));
  // Sums accumulate along a grey row: 1, 1+1, 2+1, ...
  EXPECT_EQ(undo_tiff_predictor(bytes({1, 1, 1, 1}), 4, 1), bytes({1, 2, 3, 4}));
}

std::vector<int> pixel(const VipsImageRef& image, int x, int y) {
  // Reads the bands of one pixel as ints through libvips getpoint.
  std::vector<double> values = test::vimage_of(image).getpoint(x, y);
  return std::vector<int>(values.begin(), values.end());
}

TEST(RawPixels, ChecksDepthAndLength) {
  // Only 8 bits per component is accepted. The expected length 4294967295 * 4294967295 * 4 is
  // reported at its exact value, which is larger than 64 bits can hold.
  EXPECT_EQ(raw_pixels_to_image(std::string(100, '\0'), 4, 4, PixelColorSpace::Rgb, 16).error(),
            "Unsupported bits per component: 16");
  EXPECT_EQ(raw_pixels_to_image(std::string(12287, '\0'), 64, 64, PixelColorSpace::Rgb, 8).error(),
            "Pixel data too short: 12287 bytes, expected 12288 (64x64x3)");
  EXPECT_EQ(raw_pixels_to_image("", 4294967295u, 4294967295u, PixelColorSpace::Cmyk, 8).error(),
            "Pixel data too short: 0 bytes, expected 73786976260478468100 (4294967295x4294967295x4)");

  std::string samples(12290, '\0');
  // Bytes beyond 64 * 64 * 3 are ignored, so the trailing 0x7f bytes never reach the last pixel.
  samples[12288] = samples[12289] = '\x7f';
  auto image = raw_pixels_to_image(samples, 64, 64, PixelColorSpace::Rgb, 8);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width(), 64);
  EXPECT_EQ(image->bands(), 3);
  EXPECT_EQ(pixel(*image, 63, 63), (std::vector<int>{0, 0, 0}));

  auto grey = raw_pixels_to_image(bytes({1, 2, 3, 4}), 2, 2, PixelColorSpace::Gray, 8);
  ASSERT_TRUE(grey.has_value());
  EXPECT_EQ(grey->bands(), 1);
  EXPECT_EQ(pixel(*grey, 1, 1), (std::vector<int>{4}));
}

TEST(RawPixels, ConvertsCmykInSinglePrecision) {
  // The expected values are truncated, not rounded. As the case comments show, single-precision
  // arithmetic lands just under 127 and just under 1, which then truncate to 126 and 0.
  struct Case {
    int c, m, y, k;
    std::vector<int> rgb;
  } cases[] = {
      {0, 0, 0, 0, {255, 255, 255}},
      {255, 255, 255, 255, {0, 0, 0}},
      {128, 0, 0, 0, {126, 255, 255}},  // 126.99999 truncated
      {254, 0, 0, 0, {0, 255, 255}},    // 0.99999994 truncated
      {128, 0, 0, 128, {63, 126, 126}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.c << "," << c.m << "," << c.y << "," << c.k);
    auto image = raw_pixels_to_image(bytes({c.c, c.m, c.y, c.k}), 1, 1, PixelColorSpace::Cmyk, 8);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(pixel(*image, 0, 0), c.rgb);
  }
}

TEST(DecodeImageStream, RefusesWhatWouldExhaustMemory) {
  ImageStreamInfo huge;
  huge.filter = "FlateDecode";
  huge.width = 100000;
  huge.height = 100000;
  huge.content = test::zlib_of(std::string(1000, '\0'));
  // 100000x100000x3 is 30 GB, and the error names the 512 MiB limit it exceeds.
  EXPECT_EQ(decode_image_stream(huge).error(),
            "Image too large to decode: 100000x100000x3 needs more than 512 MiB");

  // A negative width read as 32 bits, with a PNG predictor.
  huge.width = 4294967295u;
  huge.height = 64;
  huge.predictor = 12;
  EXPECT_TRUE(decode_image_stream(huge).error().starts_with("Image too large to decode: "));

  // A small image whose data inflates to 50 MiB: only what the image needs is inflated.
  ImageStreamInfo bomb;
  bomb.filter = "FlateDecode";
  bomb.width = 64;
  bomb.height = 64;
  bomb.color = PixelColorSpace::Gray;
  // A gray 64x64 image needs only 4096 bytes, so it still decodes even though its data would
  // inflate to 50 MiB.
  bomb.content = test::zlib_of(std::string(50 * 1024 * 1024, '\x80'));
  auto image = decode_image_stream(bomb);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width(), 64);
}

// A progressive JPEG is decoded through every coefficient block of the whole image: a few
// kilobytes declaring 30000 x 30000 pixels would take 2.7 GB, whatever size they are wanted at.
TEST(DecodeImageStream, RefusesProgressiveJpegsBeyondTheBound) {
  void* buffer = nullptr;
  std::size_t size = 0;
  test::photo_like(48, 32).write_to_buffer(".jpg", &buffer, &size,
                                           vips::VImage::option()->set("interlace", true));
  std::string jpeg(static_cast<const char*>(buffer), size);
  g_free(buffer);
  // The frame header (SOF2) holds the height and width after its length and precision.
  const std::size_t frame = jpeg.find("\xff\xc2");
  ASSERT_NE(frame, std::string::npos);
  ImageStreamInfo info;
  info.filter = "DCTDecode";
  // The dictionary's 64x64 is within the bound. The size that gets checked is the frame size
  // inside the JPEG itself.
  info.width = info.height = 64;
  info.content = jpeg;
  ASSERT_TRUE(decode_image_stream(info).has_value());  // as it is, it decodes

  // Offset 5 skips the two marker bytes, the two length bytes and the precision byte. The four
  // bytes that follow are the height and then the width, big-endian.
  jpeg.replace(frame + 5, 4, "\x75\x30\x75\x30");  // 30000 x 30000
  info.content = jpeg;
  const std::string refusal =
      "JPEG decode: Image too large to decode: 30000x30000x3 needs more than 512 MiB";
  EXPECT_EQ(decode_image_stream(info).error(), refusal);
  // Both re-encoding paths pass the decoder's refusal through unchanged.
  EXPECT_EQ(reencode_image(info, ImagePassSettings{1240, 75}).error(), refusal);
  EXPECT_EQ(reencode_image_with_library(info, ImagePassSettings{800, 40}).error(), refusal);
}

// A declared depth other than 8 bits can never be unpacked; at 192 bits a 2600 x 2600 image
// with a PNG predictor would size 486 MB of inflated and again of predicted rows. It is refused
// before any of that: even data that is not deflate at all gets the depth's text.
TEST(DecodeImageStream, RefusesOtherDepthsBeforeInflating) {
  ImageStreamInfo deep;
  deep.filter = "FlateDecode";
  deep.width = deep.height = 2600;
  deep.predictor = 15;
  // Depths 0 and 1 are refused just like 192, and the message names the declared value.
  for (std::uint32_t bits : {192u, 16u, 1u, 0u}) {
    SCOPED_TRACE(bits);
    deep.bits_per_component = bits;
    deep.content = test::zlib_of(std::string(1 << 20, '\0'));
    EXPECT_EQ(decode_image_stream(deep).error(),
              "Unsupported bits per component: " + std::to_string(bits));
    // inflate_image_samples checks the depth before it looks at the data, so input that is not
    // deflate still gets the depth error.
    deep.content = "not deflate at all";
    EXPECT_EQ(inflate_image_samples(deep).error(),
              "Unsupported bits per component: " + std::to_string(bits));
  }
}

// Each stage puts its own prefix on its error. A zlib-wrapped JPEG fails in the JPEG decoder, data
// that is not deflate fails in inflation, and data one byte short fails in unpacking.
TEST(DecodeImageStream, ReportsEachStageFailure) {
  ImageStreamInfo info;
  info.width = info.height = 64;
  info.filter = "DCTDecode";
  info.content = test::zlib_of(test::jpeg_of(test::photo_like(64, 64), 80));
  EXPECT_TRUE(decode_image_stream(info).error().starts_with("JPEG decode: "));

  info.filter = "FlateDecode";
  info.content = "not deflate at all";
  EXPECT_TRUE(decode_image_stream(info).error().starts_with("Deflate inflate failed: "));

  info.content = test::zlib_of(std::string(64 * 64 * 3 - 1, '\0'));
  EXPECT_EQ(decode_image_stream(info).error(),
            "Pixel data too short: 12287 bytes, expected 12288 (64x64x3)");
}

TEST(DecodeImageStream, UndoesPredictorsBeforeUnpacking) {
  ImageStreamInfo info;
  info.filter = "FlateDecode";
  info.width = 64;
  info.height = 64;
  info.color = PixelColorSpace::Gray;

  // Every row: Sub filter, first byte 5, then +1 per pixel: 5, 6, 7, ...
  std::string png;
  for (int row = 0; row < 64; ++row) {
    png += '\x01';
    png += '\x05';
    png += std::string(63, '\x01');
  }
  info.predictor = 15;
  info.content = test::zlib_of(png);
  auto image = decode_image_stream(info);
  ASSERT_TRUE(image.has_value());
  // Sub sums along the row, so pixel x holds 5 + x, and x = 10 gives 15.
  EXPECT_EQ(pixel(*image, 10, 20), (std::vector<int>{15}));

  // Predictor 2 is the TIFF predictor, so the PNG filter bytes are now samples. The first row is
  // 1,5,1,1,..., and its running sums are 1, 6, 7, 8 up to x = 3.
  info.predictor = 2;
  info.content = test::zlib_of(png.substr(0, 64 * 64));  // rows of 1, 5, 1, 1, ...
  image = decode_image_stream(info);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(pixel(*image, 0, 0), (std::vector<int>{1}));
  EXPECT_EQ(pixel(*image, 3, 0), (std::vector<int>{8}));
}

class ColorSpaceTest : public testing::Test {
 protected:
  // emptyPDF gives the test a document in which indirect objects and references can be made.
  void SetUp() override { pdf_.emptyPDF(); }

  QPDFObjectHandle indirect(const std::string& text) {
    return pdf_.makeIndirectObject(QPDFObjectHandle::parse(text));
  }
  // Builds a stream whose dictionary receives the parsed entries, so /N is read the way it would
  // be from a real profile stream.
  QPDFObjectHandle icc_profile(const std::string& dict) {
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf_, "profile");
    QPDFObjectHandle entries = QPDFObjectHandle::parse(dict);
    for (const auto& key : entries.getKeys()) stream.getDict().replaceKey(key, entries.getKey(key));
    return stream;
  }
  QPDFObjectHandle icc_array(QPDFObjectHandle profile) {
    QPDFObjectHandle array = QPDFObjectHandle::parse("[/ICCBased]");
    array.appendItem(profile);
    return array;
  }

  QPDF pdf_;
};

// Absent values, non-name values and unresolvable references count as RGB, and names are matched
// case-sensitively. Lab and CalRGB map to RGB and CalGray maps to gray. ICC takes /N from the
// referenced stream, where N 2 or a missing N falls back to RGB. A dictionary in the stream
// position is not read at all.
TEST_F(ColorSpaceTest, ClassifiesByTheFirstMatchingRule) {
  // No object 900 in this document.
  QPDFObjectHandle missing_ref = QPDFObjectHandle::parse(&pdf_, "[900 0 R]").getArrayItem(0);
  struct Case {
    const char* name;
    std::optional<QPDFObjectHandle> value;
    PixelColorSpace expected;
  } cases[] = {
      {"absent", std::nullopt, PixelColorSpace::Rgb},
      {"integer 5", QPDFObjectHandle::newInteger(5), PixelColorSpace::Rgb},
      {"DeviceRGB", QPDFObjectHandle::newName("/DeviceRGB"), PixelColorSpace::Rgb},
      {"DeviceGray", QPDFObjectHandle::newName("/DeviceGray"), PixelColorSpace::Gray},
      {"DeviceCMYK", QPDFObjectHandle::newName("/DeviceCMYK"), PixelColorSpace::Cmyk},
      {"lower case", QPDFObjectHandle::newName("/devicegray"), PixelColorSpace::Unsupported},
      {"Pattern", QPDFObjectHandle::newName("/Pattern"), PixelColorSpace::Unsupported},
      {"Indexed", QPDFObjectHandle::parse("[/Indexed /DeviceRGB 1 <000000FFFFFF>]"),
       PixelColorSpace::Unsupported},
      {"Separation", QPDFObjectHandle::parse("[/Separation /Spot /DeviceCMYK 0]"),
       PixelColorSpace::Unsupported},
      {"empty array", QPDFObjectHandle::parse("[]"), PixelColorSpace::Unsupported},
      {"array of a number", QPDFObjectHandle::parse("[1]"), PixelColorSpace::Unsupported},
      {"Lab", QPDFObjectHandle::parse("[/Lab << /WhitePoint [1 1 1] >>]"), PixelColorSpace::Rgb},
      {"CalRGB", QPDFObjectHandle::parse("[/CalRGB << >>]"), PixelColorSpace::Rgb},
      {"CalGray", QPDFObjectHandle::parse("[/CalGray << >>]"), PixelColorSpace::Gray},
      {"ICC N 4", icc_array(icc_profile("<< /N 4 >>")), PixelColorSpace::Cmyk},
      {"ICC N 4.0", icc_array(icc_profile("<< /N 4.0 >>")), PixelColorSpace::Cmyk},
      {"ICC N 1", icc_array(icc_profile("<< /N 1 >>")), PixelColorSpace::Gray},
      {"ICC N 2", icc_array(icc_profile("<< /N 2 >>")), PixelColorSpace::Rgb},
      {"ICC without N", icc_array(icc_profile("<< >>")), PixelColorSpace::Rgb},
      {"ICC alone", QPDFObjectHandle::parse("[/ICCBased]"), PixelColorSpace::Rgb},
      {"ICC not a reference", QPDFObjectHandle::parse("[/ICCBased 5]"), PixelColorSpace::Rgb},
      {"ICC of a dictionary", icc_array(indirect("<< /N 4 >>")), PixelColorSpace::Rgb},
      {"reference to DeviceGray", indirect("/DeviceGray"), PixelColorSpace::Gray},
      {"reference to an Indexed array", indirect("[/Indexed /DeviceGray 1 <00FF>]"),
       PixelColorSpace::Unsupported},
      {"reference to a missing object", missing_ref, PixelColorSpace::Rgb},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(classify_color_space(c.value, pdf_), c.expected);
  }
}

TEST_F(ColorSpaceTest, IccComponentCountTruncatesReals) {
  // Real values of /N truncate toward zero, so 4.9 gives 4 and -1.5 gives -1. A value too large
  // for int64 becomes INT64_MAX, and a non-number or a missing /N gives nullopt.
  EXPECT_EQ(icc_component_count(QPDFObjectHandle::parse("<< /N 3 >>")), 3);
  EXPECT_EQ(icc_component_count(QPDFObjectHandle::parse("<< /N 4.9 >>")), 4);
  EXPECT_EQ(icc_component_count(QPDFObjectHandle::parse("<< /N -1.5 >>")), -1);
  EXPECT_EQ(icc_component_count(QPDFObjectHandle::parse("<< /N 99999999999999999999.0 >>")),
            INT64_MAX);
  EXPECT_EQ(icc_component_count(QPDFObjectHandle::parse("<< /N /Four >>")), std::nullopt);
  EXPECT_EQ(icc_component_count(QPDFObjectHandle::parse("<< >>")), std::nullopt);
}

TEST(PercentSaved, IsUnrounded) {
  // The result is 100 * (original - compressed) / original with no rounding. For example, 1048576
  // down to 204800 saves 843776 bytes, which is 80.46875%.
  EXPECT_EQ(percent_saved(1000, 250), 75.0);
  EXPECT_EQ(percent_saved(3, 2), 33.33333333333333);
  EXPECT_EQ(percent_saved(1048576, 204800), 80.46875);
}

}  // namespace
}  // namespace folvane::compress
