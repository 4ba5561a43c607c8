#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <filesystem>
#include <regex>
#include <string>

#include "convert/convert.h"
#include "convert_fixtures.h"

namespace folvane::convert {
namespace {

using test::make_jpeg;
using test::make_png;
using test::TempDir;
using test::write_bytes;

std::string text_of(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The dictionary of object `number` as written in the file.
std::string raw_dictionary(const std::string& file, int number) {
  std::smatch m;
  std::regex object("(?:^|\\n)" + std::to_string(number) + " 0 obj\\n(<<.*?>>)\\n(stream|endobj)");
  if (!std::regex_search(file, m, object)) return "";
  return m[1];
}

Bytes stream_bytes(QPDF& pdf, int number, bool raw) {
  auto buffer = raw ? pdf.getObjectByID(number, 0).getRawStreamData()
                    : pdf.getObjectByID(number, 0).getStreamData();
  return Bytes(buffer->getBuffer(), buffer->getBuffer() + buffer->getSize());
}

class ImagesToPdfTest : public ::testing::Test {
 protected:
  std::string add(const std::string& name, const Bytes& data) {
    std::string path = dir.file(name);
    write_bytes(path, data);
    return path;
  }
  TempDir dir;
};

TEST_F(ImagesToPdfTest, ThreeImagesGiveTheFixedObjectTable) {
  const Bytes rgb_jpeg = make_jpeg(30, 20, 3, {200, 10, 10});
  const std::string a = add("a.jpg", rgb_jpeg);
  const std::string b = add("b.png", make_png(2, 1, 4, {255, 0, 0, 255, 0, 0, 255, 0}));
  const std::string c = add("c.jpeg", make_jpeg(7, 9, 1, {128}));
  const std::string out = dir.file("out.pdf");

  auto result = build_pdf_from_images({a, b, c}, out);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->output_path, out);
  EXPECT_EQ(result->page_count, 3u);
  EXPECT_EQ(result->total_size, std::filesystem::file_size(out));

  const std::string file = text_of(test::read_bytes(out));
  EXPECT_EQ(file.rfind("%PDF-1.5\n", 0), 0u);
  EXPECT_NE(file.substr(9, 1), "%") << "no second comment line";

  EXPECT_EQ(raw_dictionary(file, 1), "<< /Type /Pages /Kids [ 4 0 R 7 0 R 10 0 R ] /Count 3 >>");
  EXPECT_EQ(raw_dictionary(file, 2),
            "<< /Type /XObject /Subtype /Image /Width 30 /Height 20 /ColorSpace /DeviceRGB "
            "/BitsPerComponent 8 /Filter /DCTDecode /Length " +
                std::to_string(rgb_jpeg.size()) + " >>");
  EXPECT_EQ(raw_dictionary(file, 3), "<< /Length 28 >>");
  EXPECT_EQ(raw_dictionary(file, 4),
            "<< /Type /Page /Parent 1 0 R /MediaBox [ 0 0 30 20 ] /Contents 3 0 R "
            "/Resources << /XObject << /Img 2 0 R >> >> >>");
  EXPECT_NE(raw_dictionary(file, 5).find("/Width 2 /Height 1 /ColorSpace /DeviceRGB "
                                         "/BitsPerComponent 8 /Filter /FlateDecode /Length "),
            std::string::npos);
  EXPECT_NE(raw_dictionary(file, 8).find("/Width 7 /Height 9 /ColorSpace /DeviceGray "),
            std::string::npos);
  EXPECT_EQ(raw_dictionary(file, 10),
            "<< /Type /Page /Parent 1 0 R /MediaBox [ 0 0 7 9 ] /Contents 9 0 R "
            "/Resources << /XObject << /Img 8 0 R >> >> >>");
  EXPECT_EQ(raw_dictionary(file, 11), "<< /Type /Catalog /Pages 1 0 R >>");
  const std::string xref = raw_dictionary(file, 12);
  EXPECT_NE(xref.find("/Root 11 0 R"), std::string::npos);
  EXPECT_NE(xref.find("/Type /XRef"), std::string::npos);
  EXPECT_NE(xref.find("/Size 13"), std::string::npos);
  EXPECT_NE(xref.find("/W [ 1 4 2 ]"), std::string::npos);
  EXPECT_EQ(xref.find("/Filter"), std::string::npos);
  EXPECT_EQ(raw_dictionary(file, 13), "");

  // The cross-reference stream is last and startxref points at it.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(file, m, std::regex("startxref\\n(\\d+)\\n%%EOF\\n$")));
  EXPECT_EQ(file.compare(std::stoul(m[1]), 9, "12 0 obj\n"), 0);

  QPDF pdf;
  pdf.processFile(out.c_str());
  EXPECT_FALSE(pdf.anyWarnings());
  EXPECT_EQ(pdf.getRoot().getObjGen().getObj(), 11);
  EXPECT_EQ(pdf.getAllPages().size(), 3u);
  for (int content : {3, 6, 9}) {
    QPDFObjectHandle stream = pdf.getObjectByID(content, 0);
    EXPECT_FALSE(stream.getDict().hasKey("/Filter"));
  }
  EXPECT_EQ(text_of(stream_bytes(pdf, 3, true)), "q 30 0 0 20 0 0 cm /Img Do Q");
  EXPECT_EQ(text_of(stream_bytes(pdf, 9, true)), "q 7 0 0 9 0 0 cm /Img Do Q");
  EXPECT_EQ(stream_bytes(pdf, 2, true), rgb_jpeg) << "JPEG bytes are passed through unchanged";
}

// Decoded images become 8-bit RGB rows: alpha laid over white, grey and 16-bit reduced.
TEST_F(ImagesToPdfTest, DecodedImagesBecomeEightBitRgb) {
  struct Case {
    const char* name;
    Bytes png;
    Bytes rgb;
  } cases[] = {
      {"opaque pixel as stored, transparent one white, half-transparent one blended",
       make_png(3, 1, 4, {10, 20, 30, 255, 200, 100, 50, 0, 0, 0, 0, 128}),
       {10, 20, 30, 255, 255, 255, 127, 127, 127}},
      {"grey copied to three channels", make_png(2, 1, 1, {0, 77}), {0, 0, 0, 77, 77, 77}},
      {"grey with alpha", make_png(2, 1, 2, {90, 0, 90, 255}), {255, 255, 255, 90, 90, 90}},
      {"16-bit samples reduced to 8 bits",
       make_png(1, 1, 3, {65535, 0, 0x8000}, true), {255, 0, 128}},
      {"16-bit alpha", make_png(1, 1, 4, {0, 0, 65535, 0x8000}, true), {127, 127, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string in = add("in.png", c.png);
    const std::string out = dir.file("out.pdf");
    auto result = build_pdf_from_images({in}, out);
    ASSERT_TRUE(result) << result.error();
    QPDF pdf;
    pdf.processFile(out.c_str());
    EXPECT_EQ(pdf.getObjectByID(2, 0).getDict().getKey("/ColorSpace").getName(), "/DeviceRGB");
    EXPECT_EQ(stream_bytes(pdf, 2, false), c.rgb);
  }
}

TEST_F(ImagesToPdfTest, CommonFormatsAreDecoded) {
  // Few enough colours for a GIF palette to keep them exactly.
  const std::vector<int> samples = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  for (const char* suffix : {".webp", ".tif", ".gif", ".bmp"}) {
    SCOPED_TRACE(suffix);
    const std::string in = add(std::string("image") + suffix, test::make_rgb_image(samples, suffix));
    const std::string out = dir.file("out.pdf");
    auto result = build_pdf_from_images({in}, out);
    ASSERT_TRUE(result) << result.error();
    QPDF pdf;
    pdf.processFile(out.c_str());
    EXPECT_EQ(stream_bytes(pdf, 2, false), Bytes(samples.begin(), samples.end()));
  }
}

// The first two bytes decide the road, never the name alone.
TEST_F(ImagesToPdfTest, BytesNotNamesChooseJpegPassThrough) {
  const Bytes png = make_png(3, 2, 3, std::vector<int>(18, 99));
  const Bytes jpeg = make_jpeg(5, 4, 3, {0, 0, 255});
  struct Case {
    const char* name;
    const Bytes* data;
    const char* filter;
    int width, height;
  } cases[] = {
      {"picture.jpg", &png, "/FlateDecode", 3, 2},  // misnamed PNG: decoded, still shows
      {"photo.JPG", &jpeg, "/DCTDecode", 5, 4},
      {"photo.Jpeg", &jpeg, "/DCTDecode", 5, 4},
      {"photo.png", &jpeg, "/DCTDecode", 5, 4},
      {".jpg", &png, "/FlateDecode", 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string in = add(c.name, *c.data);
    const std::string out = dir.file("out.pdf");
    auto result = build_pdf_from_images({in}, out);
    ASSERT_TRUE(result) << result.error();
    QPDF pdf;
    pdf.processFile(out.c_str());
    QPDFObjectHandle image = pdf.getObjectByID(2, 0).getDict();
    EXPECT_EQ(image.getKey("/Filter").getName(), c.filter);
    EXPECT_EQ(image.getKey("/Width").getIntValue(), c.width);
    EXPECT_EQ(image.getKey("/Height").getIntValue(), c.height);
    EXPECT_EQ(pdf.getObjectByID(4, 0).getKey("/MediaBox").unparse(),
              "[ 0 0 " + std::to_string(c.width) + " " + std::to_string(c.height) + " ]");
  }
}

TEST_F(ImagesToPdfTest, ColourSpaceFollowsTheJpegComponents) {
  struct Case {
    int bands;
    const char* space;
  } cases[] = {{1, "/DeviceGray"}, {3, "/DeviceRGB"}, {4, "/DeviceCMYK"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.space);
    std::vector<double> colour(c.bands, 60.0);
    const std::string in = add("x.jpg", make_jpeg(8, 8, c.bands, colour));
    const std::string out = dir.file("out.pdf");
    ASSERT_TRUE(build_pdf_from_images({in}, out));
    QPDF pdf;
    pdf.processFile(out.c_str());
    EXPECT_EQ(pdf.getObjectByID(2, 0).getDict().getKey("/ColorSpace").getName(), c.space);
  }
}

TEST_F(ImagesToPdfTest, PageIsAsLargeAsTheImage) {
  const std::string in = add("big.jpg", make_jpeg(3000, 2000, 3, {1, 2, 3}));
  const std::string out = dir.file("out.pdf");
  ASSERT_TRUE(build_pdf_from_images({in, in}, out));
  QPDF pdf;
  pdf.processFile(out.c_str());
  for (int page : {4, 7}) {
    EXPECT_EQ(pdf.getObjectByID(page, 0).getKey("/MediaBox").unparse(), "[ 0 0 3000 2000 ]");
    EXPECT_EQ(text_of(stream_bytes(pdf, page - 1, true)), "q 3000 0 0 2000 0 0 cm /Img Do Q");
  }
  EXPECT_EQ(stream_bytes(pdf, 2, true), stream_bytes(pdf, 5, true));
}

TEST_F(ImagesToPdfTest, FailuresNameTheCauseAndWriteNothing) {
  const std::string good = add("good.png", make_png(1, 1, 3, {1, 2, 3}));
  const std::string text = add("notes.txt", Bytes{'h', 'e', 'l', 'l', 'o'});
  const std::string broken_jpeg = add("broken.jpg", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00});
  const std::string missing = dir.file("missing.png");
  const std::string out = dir.file("out.pdf");
  struct Case {
    const char* name;
    std::vector<std::string> images;
    std::string output;
    std::string message;  // the whole text, or its beginning when it ends with "..."
  } cases[] = {
      {"empty list", {}, out, "No images provided."},
      {"unreadable file", {good, missing}, out,
       "Failed to read " + missing + ": No such file or directory"},
      {"not an image", {good, text}, out,
       "Failed to decode image " + text + ": The image format could not be determined"},
      {"JPEG header unreadable", {broken_jpeg}, out,
       "Failed to read dimensions of " + broken_jpeg + ": ..."},
      {"output folder missing", {good}, dir.file("no/such/out.pdf"),
       "Failed to save PDF: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = build_pdf_from_images(c.images, c.output);
    ASSERT_FALSE(result);
    if (c.message.ends_with("...")) {
      EXPECT_EQ(result.error().rfind(c.message.substr(0, c.message.size() - 3), 0), 0u)
          << result.error();
    } else {
      EXPECT_EQ(result.error(), c.message);
    }
    EXPECT_FALSE(std::filesystem::exists(c.output));
  }
}

TEST_F(ImagesToPdfTest, FailingImageLeavesAnExistingOutputUntouched) {
  const std::string out = add("out.pdf", Bytes{'o', 'l', 'd'});
  const std::string good = add("good.png", make_png(1, 1, 3, {1, 2, 3}));
  const std::string bad = add("bad.gif", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0});
  ASSERT_FALSE(build_pdf_from_images({good, bad}, out));
  EXPECT_EQ(test::read_bytes(out), (Bytes{'o', 'l', 'd'}));
}

// Every page shows its image: a flat PNG and a flat JPEG come back in their colours.
TEST_F(ImagesToPdfTest, OutputRendersWithTheImageColours) {
  const std::string red = add("red.png", make_png(2, 2, 3, {255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0}));
  const std::string blue = add("blue.jpg", make_jpeg(16, 16, 3, {0, 0, 255}));
  const std::string pdf = dir.file("out.pdf");
  ASSERT_TRUE(build_pdf_from_images({red, blue}, pdf));
  test::RecordingSink sink;
  auto pages = render_pdf_pages(sink, pdf, dir.file("pages"), "png", 72, "p");
  ASSERT_TRUE(pages) << pages.error();
  ASSERT_EQ(pages->size(), 2u);
  test::Rgb r = test::pixel_at((*pages)[0].file_path, 1, 1);
  EXPECT_EQ(r.r, 255);
  EXPECT_EQ(r.g, 0);
  EXPECT_EQ(r.b, 0);
  test::Rgb b = test::pixel_at((*pages)[1].file_path, 8, 8);
  EXPECT_LT(b.r, 10);
  EXPECT_LT(b.g, 10);
  EXPECT_GT(b.b, 240);
}

enum class Corner { top_left, top_right, bottom_left, bottom_right };

// A photo stored 64 × 32, blue with its top-left quadrant red, for each EXIF orientation: the
// page takes the upright size, the JPEG goes in unchanged, and the red quadrant lands where an
// upright view of the photo shows it. Size and corner together tell all eight apart.
TEST_F(ImagesToPdfTest, OrientedJpegsComeOutUpright) {
  std::vector<int> samples;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool red = x < 32 && y < 16;
      samples.insert(samples.end(), {red ? 255 : 0, 0, red ? 0 : 255});
    }
  const Bytes photo = test::make_image(64, 32, 3, samples, ".jpg[Q=95]");
  struct Case {
    std::uint16_t orientation;
    int width, height;
    Corner red;
  } cases[] = {
      {1, 64, 32, Corner::top_left},    {2, 64, 32, Corner::top_right},
      {3, 64, 32, Corner::bottom_right}, {4, 64, 32, Corner::bottom_left},
      {5, 32, 64, Corner::top_left},    {6, 32, 64, Corner::top_right},
      {7, 32, 64, Corner::bottom_right}, {8, 32, 64, Corner::bottom_left},
  };
  std::vector<std::string> paths;
  std::vector<Bytes> files;
  for (const Case& c : cases) {
    const Bytes exif = test::exif_segment({.value = c.orientation}, c.orientation % 2 == 0);
    files.push_back(test::insert_after_soi(photo, exif));
    paths.push_back(add("o" + std::to_string(c.orientation) + ".jpg", files.back()));
  }
  const std::string out = dir.file("out.pdf");
  ASSERT_TRUE(build_pdf_from_images(paths, out));
  QPDF pdf;
  pdf.processFile(out.c_str());
  test::RecordingSink sink;
  auto pages = render_pdf_pages(sink, out, dir.file("pages"), "png", 72, "p");
  ASSERT_TRUE(pages) << pages.error();
  ASSERT_EQ(pages->size(), std::size(cases));
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE("orientation " + std::to_string(c.orientation));
    const int page = 3 * int(k) + 4;
    EXPECT_EQ(pdf.getObjectByID(page, 0).getKey("/MediaBox").unparse(),
              "[ 0 0 " + std::to_string(c.width) + " " + std::to_string(c.height) + " ]");
    EXPECT_EQ(stream_bytes(pdf, page - 2, true), files[k]) << "JPEG bytes are passed through";
    const std::string& png = (*pages)[k].file_path;
    EXPECT_EQ(test::image_size(png).width, c.width);
    EXPECT_EQ(test::image_size(png).height, c.height);
    // The middle of each quadrant of the rendered page.
    const std::pair<Corner, test::Rgb> corners[] = {
        {Corner::top_left, test::pixel_at(png, c.width / 4, c.height / 4)},
        {Corner::top_right, test::pixel_at(png, 3 * c.width / 4, c.height / 4)},
        {Corner::bottom_left, test::pixel_at(png, c.width / 4, 3 * c.height / 4)},
        {Corner::bottom_right, test::pixel_at(png, 3 * c.width / 4, 3 * c.height / 4)},
    };
    for (const auto& [corner, rgb] : corners) {
      SCOPED_TRACE("corner " + std::to_string(int(corner)));
      if (corner == c.red) {
        EXPECT_GT(rgb.r, 200);
        EXPECT_LT(rgb.b, 60);
      } else {
        EXPECT_LT(rgb.r, 60);
        EXPECT_GT(rgb.b, 200);
      }
    }
  }
}

// Transparent pixels come out white whatever colour is stored under them: each image is opaque
// red on its left half and fully transparent blue on its right half.
TEST_F(ImagesToPdfTest, TransparentAreasComeOutWhite) {
  std::vector<int> samples;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      samples.insert(samples.end(), x < 4 ? std::initializer_list<int>{255, 0, 0, 255}
                                          : std::initializer_list<int>{0, 0, 255, 0});
  for (const char* suffix : {".png", ".webp", ".bmp", ".gif"}) {
    SCOPED_TRACE(suffix);
    const std::string in = add(std::string("in") + suffix, test::make_image(8, 8, 4, samples, suffix));
    const std::string out = dir.file("out.pdf");
    ASSERT_TRUE(build_pdf_from_images({in}, out));
    test::RecordingSink sink;
    auto pages = render_pdf_pages(sink, out, dir.file(std::string("pages") + suffix), "png", 72, "p");
    ASSERT_TRUE(pages) << pages.error();
    const test::Rgb opaque = test::pixel_at((*pages)[0].file_path, 1, 4);
    const test::Rgb clear = test::pixel_at((*pages)[0].file_path, 6, 4);
    EXPECT_EQ(opaque.r, 255);
    EXPECT_EQ(opaque.g, 0);
    EXPECT_EQ(opaque.b, 0);
    EXPECT_EQ(clear.r, 255);
    EXPECT_EQ(clear.g, 255);
    EXPECT_EQ(clear.b, 255);
  }
}

class StagedImagesTest : public ::testing::Test {
 protected:
  TempDir out_dir;
  TempDir tmp;  // stands in for the system's temporary directory
  test::ScopedTmpdir scoped{tmp.path()};
};

TEST_F(StagedImagesTest, BuildsFromBytesAndRemovesItsFolder) {
  std::vector<ImageInput> images;
  images.push_back({make_jpeg(4, 3, 3, {9, 9, 9}), "scan.JPG"});
  images.push_back({make_png(2, 2, 3, std::vector<int>(12, 7)), "no-extension"});
  // A name that tries to leave the working folder is reduced to its last component.
  images.push_back({make_png(1, 1, 3, {1, 1, 1}), "x./../../escaped"});
  const std::string out = out_dir.file("staged.pdf");
  auto result = stage_images_and_build_pdf(std::move(images), out);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->page_count, 3u);
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path())) << "working folder left behind";
  EXPECT_FALSE(std::filesystem::exists(tmp.path().parent_path() / "escaped"));
  QPDF pdf;
  pdf.processFile(out.c_str());
  EXPECT_EQ(pdf.getObjectByID(2, 0).getDict().getKey("/Filter").getName(), "/DCTDecode");
  EXPECT_EQ(pdf.getObjectByID(5, 0).getDict().getKey("/Filter").getName(), "/FlateDecode");
}

TEST_F(StagedImagesTest, BuilderFailureStillRemovesTheFolder) {
  auto empty = stage_images_and_build_pdf({}, out_dir.file("a.pdf"));
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error(), "No images provided.");

  std::vector<ImageInput> images;
  images.push_back({Bytes{1, 2, 3}, "junk.png"});
  auto junk = stage_images_and_build_pdf(std::move(images), out_dir.file("b.pdf"));
  ASSERT_FALSE(junk);
  // The message names the working file the builder read.
  EXPECT_NE(junk.error().find("Failed to decode image " + tmp.path().string() + "/folvane_img2pdf_"),
            std::string::npos)
      << junk.error();
  EXPECT_NE(junk.error().find("/img_0_"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

}  // namespace
}  // namespace folvane::convert
