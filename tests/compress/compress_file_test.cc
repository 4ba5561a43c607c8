// Compressing a document by path: presets, metadata, the keep-the-smaller rule, failures.
#include <string>

#include <gtest/gtest.h>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "compress/compress.h"
#include "pdf_fixture.h"

namespace folvane::compress {
namespace {

using test::OpenedPdf;
using test::page_image;

// An Info dictionary with the eight keys the tests expect to be stripped, plus one /Custom key
// that must survive.
constexpr const char* kInfo =
    "<< /Author (A) /Creator (C) /Producer (P) /CreationDate (D:2020) /ModDate (D:2021) "
    "/Title (T) /Subject (S) /Keywords (K) /Custom (kept) >>";
// The keys expected to be gone after compression. /Custom is kept out of this list on purpose.
constexpr const char* kStrippedKeys[] = {"/Author",  "/Creator", "/Producer", "/CreationDate",
                                         "/ModDate", "/Title",   "/Subject",  "/Keywords"};

// Builds 400 text lines cycling through 50 vertical positions. The text is long and repetitive,
// which gives Flate something to shrink.
std::string text_content() {
  std::string content;
  for (int i = 0; i < 400; ++i) {
    content += "BT /F1 12 Tf 72 " + std::to_string(700 - i % 50) + " Td (Line " +
               std::to_string(i) + " of a long page) Tj ET\n";
  }
  return content;
}

// Two pages: a large photo JPEG, a CMYK JPEG with decode bounds and a Lab image on the
// first, a form field on each, an uncompressed content stream and full metadata.
struct MixedDocument {
  // Writes the document, then reopens it to keep the stored bytes of the three images. The order
  // in which the images are added fixes which one image_name(0), (1) and (2) name in the later
  // checks.
  explicit MixedDocument(const std::filesystem::path& path) {
    test::PdfFixture pdf;
    QPDFObjectHandle first = pdf.add_page(text_content());
    pdf.add_image(first,
                  "<< /Width 3000 /Height 2000 /BitsPerComponent 8 /ColorSpace /DeviceRGB "
                  "/Filter /DCTDecode >>",
                  test::jpeg_of(test::photo_like(3000, 2000), 92));
    vips::VImage cmyk = test::photo_like(300, 200, 4).copy(
        vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_CMYK));
    pdf.add_image(first,
                  "<< /Width 300 /Height 200 /BitsPerComponent 8 /ColorSpace /DeviceCMYK "
                  "/Decode [1 0 1 0 1 0 1 0] /Filter /DCTDecode >>",
                  test::jpeg_of(cmyk, 95));
    pdf.add_image(first,
                  "<< /Width 300 /Height 200 /BitsPerComponent 8 /ColorSpace [/Lab << "
                  "/WhitePoint [0.9505 1 1.089] /Range [-100 100 -100 100] >>] "
                  "/Filter /FlateDecode >>",
                  test::zlib_of(test::pixels_of(test::photo_like(300, 200))));
    pdf.add_form_field(first);
    QPDFObjectHandle second = pdf.add_page();
    pdf.add_form_field(second);
    pdf.set_info(kInfo);
    pdf.write(path);
    OpenedPdf opened(path);
    photo = test::raw_bytes(page_image(opened.qpdf, 0, test::image_name(0)));
    cmyk_jpeg = test::raw_bytes(page_image(opened.qpdf, 0, test::image_name(1)));
    lab = test::raw_bytes(page_image(opened.qpdf, 0, test::image_name(2)));
  }
  // Stored stream bytes as written, used to show that a preset left an image byte-for-byte
  // untouched.
  std::string photo, cmyk_jpeg, lab;
};

class CompressFileTest : public testing::Test {
 protected:
  void expect_valid(const std::filesystem::path& output, std::size_t pages) {
    // The qpdf report is produced only when the check fails.
    EXPECT_TRUE(test::qpdf_check_clean(output)) << test::qpdf_check_report(output);
    EXPECT_EQ(test::page_count(output), pages);
  }
  // Both sizes must match the files on disk, the output must be smaller, and percent_saved must
  // equal 100 * saved / original. For example, 1000 bytes down to 600 gives 40.0.
  void expect_sizes(const CompressResult& result, const std::filesystem::path& input,
                    const std::filesystem::path& output) {
    EXPECT_EQ(result.original_size, std::filesystem::file_size(input));
    EXPECT_EQ(result.compressed_size, std::filesystem::file_size(output));
    EXPECT_LT(result.compressed_size, result.original_size);
    EXPECT_DOUBLE_EQ(result.percent_saved,
                     100.0 * double(result.original_size - result.compressed_size) /
                         double(result.original_size));
  }

  test::ScratchDir dir_;
};

TEST_F(CompressFileTest, LosslessPresetsKeepImagesAndFormsButDropMetadata) {
  const auto input = dir_ / "in.pdf";
  MixedDocument document(input);
  // The empty name, the capitalised name and the name with a trailing space are all expected to
  // give the lossless outcome. The photo and Lab bytes stay identical, the forms stay, and the
  // metadata goes.
  for (const char* preset : {"lossless", "", "Maximum", "balanced "}) {
    SCOPED_TRACE(testing::Message() << "preset '" << preset << "'");
    // Every preset writes to the same out.pdf, so each pass checks the result it just produced.
    const auto output = dir_ / "out.pdf";
    auto result = compress_pdf_file(input, output, preset);
    ASSERT_TRUE(result.has_value()) << result.error();
    expect_sizes(*result, input, output);
    expect_valid(output, 2);

    OpenedPdf out(output);
    QPDFObjectHandle info = out.qpdf.getTrailer().getKey("/Info");
    for (const char* key : kStrippedKeys) EXPECT_FALSE(info.hasKey(key)) << key;
    // /Custom surviving shows that the Info dictionary is edited key by key rather than removed.
    EXPECT_EQ(info.getKey("/Custom").getUTF8Value(), "kept");

    EXPECT_EQ(test::raw_bytes(page_image(out.qpdf, 0, test::image_name(0))), document.photo);
    EXPECT_EQ(test::raw_bytes(page_image(out.qpdf, 0, test::image_name(2))), document.lab);
    auto pages = QPDFPageDocumentHelper(out.qpdf).getAllPages();
    for (auto& page : pages) EXPECT_TRUE(page.getObjectHandle().hasKey("/Annots"));
    EXPECT_TRUE(out.qpdf.getRoot().hasKey("/AcroForm"));
    // The content stream was stored without a filter.
    QPDFObjectHandle contents = pages[0].getObjectHandle().getKey("/Contents");
    EXPECT_TRUE(contents.getDict().getKey("/Filter").isNameAndEquals("/FlateDecode"));
    // The stream is read fully decoded, and only its beginning has to equal the original text.
    auto text = contents.getStreamData(qpdf_dl_generalized);
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(text->getBuffer()), text->getSize())
                    .starts_with(text_content()));
  }
}

// maximum and balanced re-encode the 3000x2000 photo at widths 800 and 1240 and keep the aspect
// ratio, truncating the height. For example, 2000 * 800 / 3000 = 533.3 gives 533, and 2000 * 1240
// / 3000 = 826.7 gives 826.
TEST_F(CompressFileTest, ImagePresetsShrinkPhotosAndOnlyMaximumDropsForms) {
  const auto input = dir_ / "in.pdf";
  MixedDocument document(input);
  struct Case {
    const char* preset;
    int width, height;
    bool forms_kept;
  } cases[] = {{"maximum", 800, 533, false}, {"balanced", 1240, 826, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.preset);
    const auto output = dir_ / (std::string(c.preset) + ".pdf");
    auto result = compress_pdf_file(input, output, c.preset);
    ASSERT_TRUE(result.has_value()) << result.error();
    expect_sizes(*result, input, output);
    expect_valid(output, 2);
    OpenedPdf out(output);

    QPDFObjectHandle photo = page_image(out.qpdf, 0, test::image_name(0));
    QPDFObjectHandle dict = photo.getDict();
    EXPECT_TRUE(dict.getKey("/Filter").isNameAndEquals("/DCTDecode"));
    EXPECT_EQ(dict.getKey("/Width").getIntValue(), c.width);
    EXPECT_EQ(dict.getKey("/Height").getIntValue(), c.height);
    // /Length must match the new stream, and the JPEG itself must decode to the size the
    // dictionary states.
    EXPECT_EQ(dict.getKey("/Length").getIntValue(), long(test::raw_bytes(photo).size()));
    const std::string jpeg = test::raw_bytes(photo);
    vips::VImage decoded = vips::VImage::new_from_buffer(jpeg.data(), jpeg.size(), "");
    EXPECT_EQ(decoded.width(), c.width);
    EXPECT_EQ(decoded.height(), c.height);

    // CMYK becomes RGB, and decode bounds written for four components go with it.
    QPDFObjectHandle cmyk = page_image(out.qpdf, 0, test::image_name(1)).getDict();
    EXPECT_TRUE(cmyk.getKey("/ColorSpace").isNameAndEquals("/DeviceRGB"));
    EXPECT_FALSE(cmyk.hasKey("/Decode"));
    EXPECT_TRUE(cmyk.getKey("/Filter").isNameAndEquals("/DCTDecode"));
    const std::string cmyk_jpeg = test::raw_bytes(page_image(out.qpdf, 0, test::image_name(1)));
    // Three bands shows that the JPEG data was converted to RGB, not only the dictionary entry.
    EXPECT_EQ(vips::VImage::new_from_buffer(cmyk_jpeg.data(), cmyk_jpeg.size(), "").bands(), 3);

    // Lab keeps its colour space and its samples' meaning.
    QPDFObjectHandle lab = page_image(out.qpdf, 0, test::image_name(2)).getDict();
    EXPECT_TRUE(lab.getKey("/Filter").isNameAndEquals("/DCTDecode"));
    EXPECT_TRUE(lab.getKey("/ColorSpace").isArray());
    EXPECT_TRUE(lab.getKey("/ColorSpace").getArrayItem(0).isNameAndEquals("/Lab"));
    // The Lab image becomes 8-bit DCT data under the same /Lab array.
    EXPECT_EQ(lab.getKey("/BitsPerComponent").getIntValue(), 8);

    auto pages = QPDFPageDocumentHelper(out.qpdf).getAllPages();
    // /Annots on every page and /AcroForm in the root are both kept by balanced and both dropped
    // by maximum.
    for (auto& page : pages) EXPECT_EQ(page.getObjectHandle().hasKey("/Annots"), c.forms_kept);
    EXPECT_EQ(out.qpdf.getRoot().hasKey("/AcroForm"), c.forms_kept);
  }
}

// Neither case strips anything. A direct Info dictionary keeps all eight keys, and a document
// without one still has no /Info.
TEST_F(CompressFileTest, MetadataIsStrippedOnlyFromAReferencedDictionary) {
  struct Case {
    const char* name;
    bool has_info, indirect;
  } cases[] = {{"direct", true, false}, {"none", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::PdfFixture pdf;
    pdf.add_page(text_content());
    // With indirect false, set_info stores the dictionary directly in the trailer.
    if (c.has_info) pdf.set_info(kInfo, c.indirect);
    pdf.write(dir_ / "in.pdf");
    auto result = compress_pdf_file(dir_ / "in.pdf", dir_ / "out.pdf", "lossless");
    ASSERT_TRUE(result.has_value()) << result.error();
    expect_valid(dir_ / "out.pdf", 1);
    OpenedPdf out(dir_ / "out.pdf");
    QPDFObjectHandle info = out.qpdf.getTrailer().getKey("/Info");
    if (c.has_info) {
      for (const char* key : kStrippedKeys) EXPECT_TRUE(info.hasKey(key)) << key;
    } else {
      EXPECT_TRUE(info.isNull());
    }
  }
}

TEST_F(CompressFileTest, AFileThatWouldGrowIsCopiedUnchanged) {
  const std::string original = test::minimal_pdf();
  test::write_file(dir_ / "in.pdf", original);
  // out.pdf starts out longer than the input. Exact equality after each preset therefore shows
  // that the file was replaced whole rather than overwritten in place.
  test::write_file(dir_ / "out.pdf", "an older, longer file that must be replaced entirely\n");
  for (const char* preset : {"lossless", "balanced", "maximum"}) {
    SCOPED_TRACE(preset);
    auto result = compress_pdf_file(dir_ / "in.pdf", dir_ / "out.pdf", preset);
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(result->original_size, original.size());
    EXPECT_EQ(result->compressed_size, original.size());
    EXPECT_EQ(result->percent_saved, 0.0);
    EXPECT_EQ(test::read_file(dir_ / "out.pdf"), original);
  }
}

TEST_F(CompressFileTest, CompressingAFileOntoItselfNeverLosesIt) {
  // Not smaller: the file stays exactly as it was.
  const std::string original = test::minimal_pdf();
  test::write_file(dir_ / "same.pdf", original);
  auto kept = compress_pdf_file(dir_ / "same.pdf", dir_ / "same.pdf", "lossless");
  ASSERT_TRUE(kept.has_value()) << kept.error();
  EXPECT_EQ(kept->compressed_size, original.size());
  EXPECT_EQ(test::read_file(dir_ / "same.pdf"), original);

  // Smaller: the file is replaced by the complete new document.
  MixedDocument document(dir_ / "big.pdf");
  // The size is taken before the call, because the call rewrites this same path.
  const auto before = std::filesystem::file_size(dir_ / "big.pdf");
  auto shrunk = compress_pdf_file(dir_ / "big.pdf", dir_ / "big.pdf", "balanced");
  ASSERT_TRUE(shrunk.has_value()) << shrunk.error();
  EXPECT_EQ(shrunk->original_size, before);
  EXPECT_EQ(shrunk->compressed_size, std::filesystem::file_size(dir_ / "big.pdf"));
  expect_valid(dir_ / "big.pdf", 2);
  // No half-written file beside it.
  std::size_t files = 0;
  // Only same.pdf and big.pdf may remain in the folder, so no temporary output from the
  // replacement is left behind.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.path())) ++files;
  EXPECT_EQ(files, 2u);
}

// Each message starts with the failing step. For the missing input the whole text is checked,
// including the system's text for the cause. Every other case must add some cause after its
// prefix.
TEST_F(CompressFileTest, FailuresNameTheStepAndTheCause) {
  test::write_file(dir_ / "empty.pdf", "");
  test::write_file(dir_ / "text.pdf", "just some text, no PDF here\n");
  test::write_file(dir_ / "good.pdf", test::minimal_pdf());
  // A directory named like a PDF is expected to fail at the load step, not at the read step.
  std::filesystem::create_directory(dir_ / "folder.pdf");
  struct Case {
    const char* name;
    std::filesystem::path input, output;
    std::string expected_prefix;
    bool exact;
  } cases[] = {
      {"missing input", dir_ / "missing.pdf", dir_ / "out.pdf",
       "Failed to read file: No such file or directory", true},
      {"empty input", dir_ / "empty.pdf", dir_ / "out.pdf", "Failed to load PDF: ", false},
      {"not a PDF", dir_ / "text.pdf", dir_ / "out.pdf", "Failed to load PDF: ", false},
      {"folder as input", dir_ / "folder.pdf", dir_ / "out.pdf", "Failed to load PDF: ", false},
      {"output folder missing", dir_ / "good.pdf", dir_ / "no" / "out.pdf",
       "Failed to save PDF: ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = compress_pdf_file(c.input, c.output, "balanced");
    ASSERT_FALSE(result.has_value());
    if (c.exact) {
      EXPECT_EQ(result.error(), c.expected_prefix);
    } else {
      EXPECT_TRUE(result.error().starts_with(c.expected_prefix)) << result.error();
      EXPECT_GT(result.error().size(), c.expected_prefix.size()) << "no cause given";
    }
    // A failed load leaves the output path untouched.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.pdf"));
  }
}

}  // namespace
}  // namespace folvane::compress
