// Scaling to the preset's longest side and encoding as JPEG.
#include <gtest/gtest.h>

#include "compress/decode_image_stream.h"
#include "compress/image_reencoding.h"
#include "compress/jpeg_encoding.h"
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

}  // namespace
}  // namespace folvane::compress
