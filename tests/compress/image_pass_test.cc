// The image pass: which images are taken, what a replacement changes, what is logged.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "compress/compress.h"
#include "pdf_fixture.h"

namespace folvane::compress {
namespace {

using test::OpenedPdf;
using test::page_image;

std::string flate_rgb(int width, int height, int seed = 1) {
  return test::zlib_of(test::pixels_of(test::photo_like(width, height, 3, seed)));
}

std::string rgb_dict(int width, int height, const std::string& extra = "", int bits = 8) {
  return "<< /Width " + std::to_string(width) + " /Height " + std::to_string(height) +
         " /BitsPerComponent " + std::to_string(bits) + " /ColorSpace /DeviceRGB " +
         "/Filter /FlateDecode " + extra + " >>";
}

class ImagePassTest : public testing::Test {
 protected:
  // Compresses `pdf` with `preset` and re-opens the result, which passes `qpdf --check` when
  // the input does.
  std::unique_ptr<OpenedPdf> compress(test::PdfFixture& pdf, const char* preset,
                                      std::size_t pages = 1) {
    pdf.write(dir_ / "in.pdf");
    auto result = compress_pdf_file(dir_ / "in.pdf", dir_ / "out.pdf", preset);
    EXPECT_TRUE(result.has_value()) << result.error();
    if (test::qpdf_check_clean(dir_ / "in.pdf")) {
      EXPECT_TRUE(test::qpdf_check_clean(dir_ / "out.pdf"))
          << test::qpdf_check_report(dir_ / "out.pdf");
    }
    EXPECT_EQ(test::page_count(dir_ / "out.pdf"), pages);
    return std::make_unique<OpenedPdf>(dir_ / "out.pdf");
  }
  std::vector<std::pair<LogLevel, std::string>> warnings() {
    std::vector<std::pair<LogLevel, std::string>> found;
    for (auto& record : log_.records()) {
      if (record.first == LogLevel::Warning) found.push_back(record);
    }
    return found;
  }

  test::ScratchDir dir_;
  test::LogCapture log_;
};

TEST_F(ImagePassTest, PassesOverImagesItCannotHandleWithoutAWord) {
  test::PdfFixture pdf;
  QPDFObjectHandle page = pdf.add_page();
  const std::string photo_jpeg = test::jpeg_of(test::photo_like(500, 400), 95);
  const std::string pixels = flate_rgb(300, 200);
  struct Case {
    const char* name;
    std::string dict, data;
  } cases[] = {
      {"63 wide", rgb_dict(63, 500), flate_rgb(63, 500)},
      {"63 high", rgb_dict(500, 63), flate_rgb(500, 63)},
      {"indexed",
       "<< /Width 300 /Height 200 /BitsPerComponent 8 /ColorSpace [/Indexed /DeviceRGB 1 "
       "<000000FFFFFF>] /Filter /FlateDecode >>",
       test::zlib_of(std::string(300 * 200, '\1'))},
      {"JPEG 2000", "<< /Width 500 /Height 400 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
                    "/Filter /JPXDecode >>",
       photo_jpeg},
      {"abbreviated DCT", "<< /Width 500 /Height 400 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
                          "/Filter /DCT >>",
       photo_jpeg},
      {"width by reference is no number", "<< /Height 200 /ColorSpace /DeviceRGB "
                                           "/BitsPerComponent 8 /Filter /FlateDecode >>",
       pixels},
      // A colour key names exact sample values, which JPEG does not keep.
      {"colour-key mask", rgb_dict(300, 200, "/Mask [0 10 0 10 0 10]"), pixels},
      // Decode bounds that remap zlib CMYK samples would be lost in the conversion to RGB.
      {"inverted zlib CMYK",
       "<< /Width 300 /Height 200 /BitsPerComponent 8 /ColorSpace /DeviceCMYK "
       "/Decode [1 0 1 0 1 0 1 0] /Filter /FlateDecode >>",
       test::zlib_of(test::pixels_of(test::photo_like(300, 200, 4)))},
  };
  std::vector<QPDFObjectHandle> streams;
  for (const auto& c : cases) streams.push_back(pdf.add_image(page, c.dict, c.data));
  streams[5].getDict().replaceKey("/Width",
                                  pdf.qpdf().makeIndirectObject(QPDFObjectHandle::newInteger(300)));
  auto out = compress(pdf, "maximum");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    QPDFObjectHandle image = page_image(out->qpdf, 0, test::image_name(int(i)));
    EXPECT_TRUE(test::raw_bytes(image) == cases[i].data);
    EXPECT_FALSE(image.getDict().getKey("/Filter").isNameAndEquals("/DCTDecode"));
  }
  EXPECT_TRUE(warnings().empty());
  EXPECT_EQ(log_.records().back().second, "Image processing complete: 0/8 images");
}

TEST_F(ImagePassTest, ReplacesOnlyWithAShorterJpegAndSaysWhatFailed) {
  test::PdfFixture pdf;
  QPDFObjectHandle page = pdf.add_page();
  // Already a small, rough, tightly coded JPEG: quality 75 at the same size is longer.
  const std::string rough = test::jpeg_of(test::photo_like(200, 150), 15, true);
  // Deflated JPEG bytes under a filter chain whose last filter is DCT.
  const std::string chained_source = test::jpeg_of(test::photo_like(300, 200), 90);
  const std::string chained = test::zlib_of(chained_source);
  struct Case {
    const char* name;
    std::string dict, data;
    bool replaced;
  } cases[] = {
      {"rough jpeg",
       "<< /Width 200 /Height 150 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode >>",
       rough, false},
      {"filter chain",
       "<< /Width 300 /Height 200 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
       "/Filter [/FlateDecode /DCTDecode] >>",
       chained, false},
      {"png predictor", rgb_dict(300, 200, "/DecodeParms << /Predictor 15 /Colors 3 /Columns 300 >>"),
       [] {
         // Rows with filter type 0 are the pixels as they are.
         const std::string pixels = test::pixels_of(test::photo_like(300, 200));
         std::string rows;
         for (int y = 0; y < 200; ++y) rows += '\0' + pixels.substr(y * 900, 900);
         return test::zlib_of(rows);
       }(),
       true},
      {"grey", "<< /Width 300 /Height 200 /ColorSpace /DeviceGray /BitsPerComponent 8 "
               "/Filter /FlateDecode /Interpolate true >>",
       test::zlib_of(test::pixels_of(test::photo_like(300, 200, 1))), true},
      // A sound header, then the data stops: the failure shows while encoding, yet it is the
      // decoder's.
      {"truncated jpeg",
       "<< /Width 300 /Height 200 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode >>",
       chained_source.substr(0, chained_source.size() / 2), false},
  };
  for (const auto& c : cases) pdf.add_image(page, c.dict, c.data);
  auto out = compress(pdf, "balanced");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    QPDFObjectHandle image = page_image(out->qpdf, 0, test::image_name(int(i)));
    QPDFObjectHandle dict = image.getDict();
    if (!cases[i].replaced) {
      EXPECT_TRUE(test::raw_bytes(image) == cases[i].data);
      continue;
    }
    EXPECT_TRUE(dict.getKey("/Filter").isNameAndEquals("/DCTDecode"));
    EXPECT_FALSE(dict.hasKey("/DecodeParms"));
    EXPECT_EQ(dict.getKey("/Width").getIntValue(), 300);
    EXPECT_EQ(dict.getKey("/BitsPerComponent").getIntValue(), 8);
    EXPECT_LT(test::raw_bytes(image).size(), cases[i].data.size());
  }
  QPDFObjectHandle grey = page_image(out->qpdf, 0, test::image_name(3)).getDict();
  EXPECT_TRUE(grey.getKey("/ColorSpace").isNameAndEquals("/DeviceGray"));
  EXPECT_TRUE(grey.getKey("/Interpolate").isBool());
  const std::string grey_jpeg = test::raw_bytes(page_image(out->qpdf, 0, test::image_name(3)));
  EXPECT_EQ(vips::VImage::new_from_buffer(grey_jpeg.data(), grey_jpeg.size(), "").bands(), 1);

  // The input's ids: the image streams follow the page, its contents and its resources.
  auto records = warnings();
  ASSERT_EQ(records.size(), 2u);
  for (const auto& record : records) {
    EXPECT_TRUE(record.second.starts_with("Skipping image (")) << record.second;
    EXPECT_NE(record.second.find(", 0): JPEG decode: "), std::string::npos) << record.second;
  }
  // The rough JPEG counts as processed although it stays.
  EXPECT_EQ(log_.records().back().second, "Image processing complete: 3/5 images");
}

TEST_F(ImagePassTest, ReportsProgressEveryTenImages) {
  struct Case {
    const char* name;
    int failing_image;  // -1: none
    std::vector<std::string> records;
  } cases[] = {
      {"all re-encode", -1,
       {"Processed 10/25 images", "Processed 20/25 images", "Image processing complete: 25/25 images"}},
      {"the third fails", 2,
       {"Processed 10/25 images", "Processed 20/25 images", "Image processing complete: 24/25 images"}},
  };
  const std::string data = flate_rgb(64, 64);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::LogCapture log;
    test::PdfFixture pdf;
    QPDFObjectHandle page = pdf.add_page();
    for (int i = 0; i < 25; ++i) {
      pdf.add_image(page, rgb_dict(64, 64, "", i == c.failing_image ? 16 : 8),
                    data);
    }
    compress(pdf, "maximum");
    std::vector<std::string> infos;
    std::vector<std::string> warns;
    for (auto& [level, text] : log.records()) {
      (level == LogLevel::Info ? infos : warns).push_back(text);
    }
    EXPECT_EQ(infos, c.records);
    if (c.failing_image >= 0) {
      ASSERT_EQ(warns.size(), 1u);
      EXPECT_TRUE(warns[0].ends_with(": Unsupported bits per component: 16")) << warns[0];
      // The tenth success is the eleventh image: its record follows the failure.
      auto all = log.records();
      EXPECT_EQ(all[0].first, LogLevel::Warning);
    } else {
      EXPECT_TRUE(warns.empty());
    }
  }
}

TEST_F(ImagePassTest, HostileImagesEndAsWarnings) {
  test::PdfFixture pdf;
  QPDFObjectHandle page = pdf.add_page();
  // Declares 100000 x 100000 pixels; holds a few bytes.
  pdf.add_image(page, rgb_dict(100000, 100000), test::zlib_of(std::string(4096, '\0')));
  // Negative sizes read as 32 bits are enormous.
  pdf.add_image(page, rgb_dict(-1, -1, "/DecodeParms << /Predictor 12 >>"),
                test::zlib_of(std::string(4096, '\0')));
  // Small declared size, data that inflates to 64 MiB.
  pdf.add_image(page, rgb_dict(64, 64), test::zlib_of(std::string(64 << 20, '\x55')));
  // Garbage where JPEG data should be.
  pdf.add_image(page, "<< /Width 640 /Height 480 /ColorSpace /DeviceRGB /Filter /DCTDecode >>",
                std::string(5000, '\xff'));
  auto out = compress(pdf, "balanced");
  auto records = warnings();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_NE(records[0].second.find(": Image too large to decode: 100000x100000x3"), std::string::npos);
  EXPECT_NE(records[1].second.find(": Image too large to decode: 4294967295x4294967295x3"),
            std::string::npos);
  EXPECT_NE(records[2].second.find(": JPEG decode: "), std::string::npos);
  // The bomb decoded to its 64 x 64 pixels only, and its JPEG is far shorter than the stream.
  EXPECT_TRUE(page_image(out->qpdf, 0, test::image_name(2)).getDict().getKey("/Filter").isNameAndEquals(
      "/DCTDecode"));
}

// Eight images at once that each declare 2600 x 2600 samples of 192 bits behind a PNG predictor
// (486 MB of rows apiece): each is left exactly as stored with a warning, and the call completes.
TEST_F(ImagePassTest, ImagesOfImpossibleDepthAreLeftAsStored) {
  test::PdfFixture pdf;
  QPDFObjectHandle page = pdf.add_page();
  const std::string data = test::zlib_of(std::string(1 << 20, '\0'));
  for (int i = 0; i < 8; ++i) {
    pdf.add_image(page, rgb_dict(2600, 2600, "/DecodeParms << /Predictor 15 >>", 192), data);
  }
  auto out = compress(pdf, "balanced");
  auto records = warnings();
  ASSERT_EQ(records.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_NE(records[i].second.find(": Unsupported bits per component: 192"), std::string::npos);
    QPDFObjectHandle image = page_image(out->qpdf, 0, test::image_name(i));
    EXPECT_EQ(test::raw_bytes(image), data);
    EXPECT_EQ(image.getDict().getKey("/BitsPerComponent").getIntValue(), 192);
  }
}

// Several images are at work at once and their buffers are used again by later images, each
// smaller than the one before: every image must still end up with its own pixels.
TEST_F(ImagePassTest, EveryImageKeepsItsOwnPixels) {
  test::PdfFixture pdf;
  QPDFObjectHandle page = pdf.add_page();
  std::vector<vips::VImage> originals;
  for (int i = 0; i < 8; ++i) {
    const int width = 420 - 30 * i, height = 300 - 20 * i;
    originals.push_back(test::photo_like(width, height, 3, 10 + i));
    pdf.add_image(page, rgb_dict(width, height),
                  test::zlib_of(test::pixels_of(originals.back())));
  }
  auto out = compress(pdf, "balanced");
  for (std::size_t i = 0; i < originals.size(); ++i) {
    SCOPED_TRACE(i);
    QPDFObjectHandle image = page_image(out->qpdf, 0, test::image_name(int(i)));
    ASSERT_TRUE(image.getDict().getKey("/Filter").isNameAndEquals("/DCTDecode"));
    const std::string jpeg = test::raw_bytes(image);
    vips::VImage back = vips::VImage::new_from_buffer(jpeg.data(), jpeg.size(), "");
    ASSERT_EQ(back.width(), originals[i].width());
    ASSERT_EQ(back.height(), originals[i].height());
    // JPEG at quality 75 stays within a few levels; another image's pixels are far off.
    EXPECT_LT((back.cast(VIPS_FORMAT_FLOAT) - originals[i]).abs().avg(), 6.0);
  }
  EXPECT_EQ(log_.records().back().second, "Image processing complete: 8/8 images");
}

TEST_F(ImagePassTest, UnusedImagesAreHandledLikeAnyOther) {
  test::PdfFixture pdf;
  QPDFObjectHandle page = pdf.add_page();
  QPDFObjectHandle used = pdf.add_image(page, rgb_dict(300, 200), flate_rgb(300, 200));
  // Kept alive from the catalog, drawn by no page.
  QPDFObjectHandle unused = pdf.add_image(page, rgb_dict(300, 200), flate_rgb(300, 200, 2));
  page.getKey("/Resources").getKey("/XObject").removeKey(test::image_name(1));
  pdf.qpdf().getRoot().replaceKey("/Spare", unused);
  auto out = compress(pdf, "balanced");
  EXPECT_TRUE(out->qpdf.getRoot().getKey("/Spare").getDict().getKey("/Filter").isNameAndEquals(
      "/DCTDecode"));
  EXPECT_EQ(log_.records().back().second, "Image processing complete: 2/2 images");
}

}  // namespace
}  // namespace folvane::compress
