// Scaling to the preset's longest side and encoding as JPEG.
#include <cmath>

#include <gtest/gtest.h>

#include "compress/decode_image_stream.h"
#include "compress/image_reencoding.h"
#include "compress/jpeg_encoding.h"
#include "compress/lanczos_resize.h"
#include "compress/shrink_to_longest_side.h"
#include "pdf_fixture.h"

namespace folvane::compress {
namespace {

TEST(ShrinkToLongestSide, SizesFollowTheDoubleRule) {
  struct Case {
    std::uint32_t width, height, max_side, new_width, new_height;
  } cases[] = {
      {3000, 2000, 800, 800, 533},
      {3000, 2000, 1240, 1240, 826},
      {1240, 5000, 1240, 307, 1240},
      {2000, 1, 800, 800, 1},      // 0.4 raised to 1
      {1078, 500, 800, 799, 371},  // 1078 * (800 / 1078) is 799.9999999999999
      {800, 600, 800, 800, 600},   // a side equal to the limit is not scaled
      {801, 600, 800, 800, 599},
      {4294967295u, 4294967295u, 800, 800, 800},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " max " << c.max_side);
    const ImageSize size = shrunk_size(c.width, c.height, c.max_side);
    EXPECT_EQ(size.width, c.new_width);
    EXPECT_EQ(size.height, c.new_height);
  }
}

TEST(ShrinkToLongestSide, ResizesToExactlyThatSize) {
  struct Case {
    int width, height, bands;
    std::uint32_t max_side;
    int new_width, new_height;
  } cases[] = {
      {1078, 500, 3, 800, 799, 371},
      {801, 600, 1, 800, 800, 599},
      {3000, 2000, 3, 800, 800, 533},
      {2000, 3, 4, 800, 800, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    vips::VImage image = test::photo_like(c.width, c.height, c.bands);
    vips::VImage scaled = test::vimage_of(shrink_to_longest_side(test::ref_of(image), c.max_side));
    EXPECT_EQ(scaled.width(), c.new_width);
    EXPECT_EQ(scaled.height(), c.new_height);
    EXPECT_EQ(scaled.bands(), c.bands);
    EXPECT_EQ(scaled.format(), VIPS_FORMAT_UCHAR);
    // The pixels are really computed at that size.
    EXPECT_NO_THROW(scaled.avg());
  }
  vips::VImage small = test::photo_like(800, 600);
  EXPECT_EQ(shrink_to_longest_side(test::ref_of(small), 800).get(), small.get_image());
}

// JPEG data is decoded already reduced by 2, 4 or 8 where that leaves at least the target size;
// the encoded image must still have exactly the size the rule gives the whole image, and
// Lanczos3 must never have to enlarge what the decoder gave.
TEST(ReencodeJpeg, ShrunkOnLoadStillGetsTheRuleSize) {
  struct Case {
    int width, height;
    std::uint32_t max_side;
    int shrink;  // what the decoder reduces by
  } cases[] = {
      {3000, 2000, 1240, 2},
      {3000, 2000, 800, 2},
      {1601, 1001, 800, 2},  // 800 x 500 out of the decoder: nothing left for Lanczos3
      {1599, 1000, 800, 1},  // halved, 1599 would be 799, less than the 800 wanted
      {5000, 3000, 800, 4},
      {6407, 100, 800, 8},   // 800 x 12, the rule's 800 x 12
      {801, 600, 800, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " max " << c.max_side);
    ImageStreamInfo info;
    info.filter = "DCTDecode";
    info.content = test::jpeg_of(test::photo_like(c.width, c.height), 90);
    const ImageSize rule = shrunk_size(c.width, c.height, c.max_side);

    auto decoded = decode_image_stream_for(info, c.max_side);
    ASSERT_TRUE(decoded.has_value()) << decoded.error();
    EXPECT_EQ(decoded->full_size.width, std::uint32_t(c.width));
    EXPECT_EQ(decoded->full_size.height, std::uint32_t(c.height));
    EXPECT_EQ(decoded->image.width(), c.width / c.shrink);
    EXPECT_EQ(decoded->image.height(), c.height / c.shrink);
    EXPECT_GE(std::uint32_t(decoded->image.width()), rule.width);
    EXPECT_GE(std::uint32_t(decoded->image.height()), rule.height);

    auto reencoded = reencode_image(info, ImagePassSettings{c.max_side, 75});
    ASSERT_TRUE(reencoded.has_value()) << reencoded.error();
    EXPECT_EQ(reencoded->size.width, rule.width);
    EXPECT_EQ(reencoded->size.height, rule.height);
    vips::VImage back =
        vips::VImage::new_from_buffer(reencoded->jpeg.data(), reencoded->jpeg.size(), "");
    EXPECT_EQ(std::uint32_t(back.width()), rule.width);
    EXPECT_EQ(std::uint32_t(back.height()), rule.height);
  }
}

vips::VImage decoded(const std::string& jpeg) {
  return vips::VImage::new_from_buffer(jpeg.data(), jpeg.size(), "").copy_memory();
}

TEST(EncodeJpeg, GreyStaysGreyEverythingElseBecomesRgb) {
  vips::VImage grey = test::photo_like(100, 80, 1);
  vips::VImage rgba = test::photo_like(100, 80, 4);
  vips::VImage grey_alpha = test::photo_like(100, 80, 2);
  vips::VImage deep = (test::photo_like(100, 80, 3) * 256)
                          .cast(VIPS_FORMAT_USHORT)
                          .copy(vips::VImage::option()->set("interpretation",
                                                            VIPS_INTERPRETATION_RGB16));
  struct Case {
    const char* name;
    vips::VImage image;
    int bands;
  } cases[] = {{"grey", grey, 1}, {"rgba", rgba, 3}, {"grey and alpha", grey_alpha, 3},
               {"16-bit rgb", deep, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto jpeg = encode_jpeg(test::ref_of(c.image), 75);
    ASSERT_TRUE(jpeg.has_value()) << jpeg.error();
    ASSERT_GT(jpeg->size(), 2u);
    EXPECT_EQ(jpeg->substr(0, 2), "\xff\xd8");
    vips::VImage back = decoded(*jpeg);
    EXPECT_EQ(back.bands(), c.bands);
    EXPECT_EQ(back.width(), 100);
    EXPECT_EQ(back.height(), 80);
    EXPECT_EQ(back.format(), VIPS_FORMAT_UCHAR);
  }
  // Deeper samples are scaled, not clipped: the 16-bit image looks like its 8-bit source.
  vips::VImage back = decoded(encode_jpeg(test::ref_of(deep), 95).value());
  EXPECT_NEAR(back.avg(), test::photo_like(100, 80, 3).avg(), 3.0);
}

TEST(EncodeJpeg, QualityDecidesTheSize) {
  vips::VImage image = test::photo_like(400, 300);
  EXPECT_LT(encode_jpeg(test::ref_of(image), 40).value().size(),
            encode_jpeg(test::ref_of(image), 75).value().size());
}

// Peak signal-to-noise ratio of two 8-bit images of one size, in dB.
double psnr(const vips::VImage& a, const vips::VImage& b) {
  const vips::VImage diff = a.cast(VIPS_FORMAT_FLOAT) - b.cast(VIPS_FORMAT_FLOAT);
  const double mse = (diff * diff).avg();
  return mse == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

vips::VImage image_of(const std::string& pixels, ImageSize size, int bands) {
  return vips::VImage::new_from_memory(const_cast<char*>(pixels.data()), pixels.size(),
                                       int(size.width), int(size.height), bands,
                                       VIPS_FORMAT_UCHAR)
      .copy_memory();
}

// Our own Lanczos3 (used where the image library is not loaded) against the library's.
TEST(Lanczos3Resize, KeepsFlatAreasAndAgreesWithTheImageLibrary) {
  struct Case {
    int width, height, bands;
    std::uint32_t new_width, new_height;
  } cases[] = {
      {1700, 2200, 3, 958, 1240},  // a scanned page, balanced
      {3000, 2000, 1, 800, 533},
      {801, 600, 3, 800, 599},     // by less than one pixel
      {2000, 3, 3, 800, 1},        // fewer rows than the filter's taps
      {120, 90, 4, 37, 90},        // sideways only
      {90, 120, 3, 90, 37},        // up and down only
      {64, 64, 2, 20, 20},         // a layout without its own loop
      {37, 1000, 1, 13, 333},      // rows shorter than a vector, blocks cut short
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bands);
    const ImageSize size{std::uint32_t(c.width), std::uint32_t(c.height)};
    const ImageSize target{c.new_width, c.new_height};

    const std::string flat(std::size_t(c.width) * c.height * c.bands, char(173));
    const std::string flat_out =
        lanczos3_resize(reinterpret_cast<const std::uint8_t*>(flat.data()), size, c.bands, target);
    ASSERT_EQ(flat_out.size(), std::size_t(c.new_width) * c.new_height * c.bands);
    EXPECT_EQ(flat_out.find_first_not_of(char(173)), std::string::npos);

    const vips::VImage photo = test::photo_like(c.width, c.height, c.bands);
    const std::string pixels = test::pixels_of(photo);
    const std::string ours = lanczos3_resize(reinterpret_cast<const std::uint8_t*>(pixels.data()),
                                             size, c.bands, target);
    const vips::VImage theirs = test::vimage_of(resize_exactly(test::ref_of(photo), target));
    ASSERT_EQ(std::uint32_t(theirs.width()), c.new_width);
    ASSERT_EQ(std::uint32_t(theirs.height()), c.new_height);
    EXPECT_GT(psnr(image_of(ours, target, c.bands), theirs), 50.0);
    // The vector loops compute exactly what the plain ones do.
    EXPECT_EQ(ours, lanczos3_resize(reinterpret_cast<const std::uint8_t*>(pixels.data()), size,
                                    c.bands, target, Lanczos3Code::Plain));
  }
}

ImageStreamInfo flate_image(const vips::VImage& image, PixelColorSpace color) {
  ImageStreamInfo info;
  info.filter = "FlateDecode";
  info.width = std::uint32_t(image.width());
  info.height = std::uint32_t(image.height());
  info.color = color;
  info.content = test::zlib_of(test::pixels_of(image));
  return info;
}

ImageStreamInfo jpeg_image(const vips::VImage& image) {
  ImageStreamInfo info;
  info.filter = "DCTDecode";
  info.width = std::uint32_t(image.width());
  info.height = std::uint32_t(image.height());
  info.content = test::jpeg_of(image, 90);
  return info;
}

// Plain grey and colour images skip the image library; what comes out must be what the library
// would have made: the same size and kind of JPEG, the same picture.
TEST(ReencodeImage, DirectRoadMatchesTheImageLibrary) {
  struct Case {
    const char* name;
    ImageStreamInfo info;
    int bands;  // of the JPEG written
  } cases[] = {
      {"RGB zlib", flate_image(test::photo_like(1700, 2200, 3), PixelColorSpace::Rgb), 3},
      {"grey zlib", flate_image(test::photo_like(1300, 900, 1), PixelColorSpace::Gray), 1},
      {"CMYK zlib", flate_image(test::photo_like(1500, 1000, 4), PixelColorSpace::Cmyk), 3},
      {"RGB zlib, small", flate_image(test::photo_like(300, 200, 3), PixelColorSpace::Rgb), 3},
      {"RGB JPEG", jpeg_image(test::photo_like(3000, 2000, 3)), 3},
      {"grey JPEG", jpeg_image(test::photo_like(1601, 1001, 1)), 1},
      {"RGB JPEG, small", jpeg_image(test::photo_like(640, 480, 3)), 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ImagePassSettings settings{1240, 75};
    auto direct = reencode_image(c.info, settings);
    auto library = reencode_image_with_library(c.info, settings);
    ASSERT_TRUE(direct.has_value()) << direct.error();
    ASSERT_TRUE(library.has_value()) << library.error();
    EXPECT_EQ(direct->size.width, library->size.width);
    EXPECT_EQ(direct->size.height, library->size.height);
    const vips::VImage ours = decoded(direct->jpeg);
    const vips::VImage theirs = decoded(library->jpeg);
    EXPECT_EQ(ours.bands(), c.bands);
    EXPECT_EQ(theirs.bands(), c.bands);
    EXPECT_EQ(std::uint32_t(ours.width()), direct->size.width);
    EXPECT_EQ(std::uint32_t(ours.height()), direct->size.height);
    EXPECT_GT(psnr(ours, theirs), 42.0);
    EXPECT_NEAR(double(direct->jpeg.size()), double(library->jpeg.size()),
                0.02 * double(library->jpeg.size()));
  }
}

// What the direct road does not take, it hands on: the library's result or error text.
TEST(ReencodeImage, OtherImagesAndFailuresGoThroughTheImageLibrary) {
  const vips::VImage cmyk = test::photo_like(900, 700, 4).copy(
      vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_CMYK));
  ImageStreamInfo cmyk_jpeg = jpeg_image(cmyk);
  auto converted = reencode_image(cmyk_jpeg, ImagePassSettings{800, 75});
  ASSERT_TRUE(converted.has_value()) << converted.error();
  EXPECT_EQ(decoded(converted->jpeg).bands(), 3);
  EXPECT_EQ(converted->size.width, 800u);

  ImageStreamInfo truncated = jpeg_image(test::photo_like(400, 300, 3));
  truncated.content.resize(truncated.content.size() / 2);
  ImageStreamInfo garbage = truncated;
  garbage.content = "not a JPEG at all";
  ImageStreamInfo deep = flate_image(test::photo_like(40, 30, 3), PixelColorSpace::Rgb);
  deep.bits_per_component = 16;
  ImageStreamInfo short_pixels = flate_image(test::photo_like(40, 30, 3), PixelColorSpace::Rgb);
  short_pixels.height = 31;
  struct Case {
    const char* name;
    const ImageStreamInfo& info;
  } failures[] = {
      {"truncated JPEG", truncated},
      {"not JPEG data", garbage},
      {"16-bit samples", deep},
      {"fewer samples than declared", short_pixels},
  };
  for (const auto& c : failures) {
    SCOPED_TRACE(c.name);
    auto direct = reencode_image(c.info, ImagePassSettings{100, 75});
    auto library = reencode_image_with_library(c.info, ImagePassSettings{100, 75});
    ASSERT_FALSE(library.has_value());
    ASSERT_FALSE(direct.has_value());
    EXPECT_EQ(direct.error(), library.error());
  }
}

// The memory an image's re-encoding is budgeted by counts what it really holds at once.
TEST(ReencodeWorkBytes, CountsEveryCopyOfTheDeclaredLayout) {
  const std::uint32_t max_side = 1240;
  ImageStreamInfo flate;
  flate.filter = "FlateDecode";
  flate.width = 2000;
  flate.height = 1500;
  flate.predictor = 15;
  flate.content = test::zlib_of(std::string((2000 * 3 + 1) * 1500, '\0'));
  const std::uint64_t samples = 2000 * 1500 * 3;
  // Inflated rows and the predictor's output are both held.
  EXPECT_GE(reencode_work_bytes(flate, max_side), 2 * samples);
  flate.color = PixelColorSpace::Cmyk;
  EXPECT_GE(reencode_work_bytes(flate, max_side), 2 * samples * 4 / 3);

  // A depth that is refused at once costs its stored bytes only.
  flate.bits_per_component = 192;
  EXPECT_EQ(reencode_work_bytes(flate, max_side), flate.content.size());

  // JPEG data counts by its own header, whatever the dictionary says.
  ImageStreamInfo jpeg;
  jpeg.filter = "DCTDecode";
  jpeg.width = jpeg.height = 64;
  jpeg.content = test::jpeg_of(test::photo_like(2000, 1000), 80);
  EXPECT_GE(reencode_work_bytes(jpeg, max_side), 2000u * 1000 * 3);
  // Decoded at a quarter of each side for a small preset.
  EXPECT_LT(reencode_work_bytes(jpeg, 400), 2000u * 1000 * 3 / 4);
  jpeg.content = "not a JPEG";
  EXPECT_EQ(reencode_work_bytes(jpeg, max_side), jpeg.content.size());
}

}  // namespace
}  // namespace folvane::compress
