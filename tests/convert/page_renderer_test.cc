/*
 * Tests the PDF-to-image export end to end: page pixel sizes, file names and formats, the order of
 * progress events, the pixels written, failure messages, serialised concurrent exports and the
 * export from bytes in memory. Each fixture gets a fresh TempDir and a RecordingSink.
 * render_pdf_pages takes a sink, input path, output directory, format, dpi and optional name
 * prefix, and returns either a PageImage per page or an error string. Pixel exactness is checked
 * against render_reference, which drives PDFium directly through PdfiumLibrary with the same
 * page_pixels sizing and render flags.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>

#include "convert/convert.h"
#include "convert/export_naming.h"
#include "convert/pdf_writer.h"
#include "convert/pdfium_binding.h"
#include "convert_fixtures.h"

namespace folvane::convert {
namespace {

using test::make_pdf;
using test::TestPage;
using test::RecordingSink;
using test::TempDir;

// A hand-made document written where a test wants it.
bool save_to(const PdfWriter& doc, const std::string& path) {
  // Creates the output, writes the document into it and commits it; the chain stops at the first
  // step that fails and returns false.
  auto output = SafeOutput::create(path);
  return output && doc.save(*output) && output->commit();
}

// A file shorter than the magic bytes never matches.
bool starts_with_bytes(const std::string& path, const Bytes& magic) {
  Bytes head = test::read_bytes(path);
  return head.size() >= magic.size() && std::equal(magic.begin(), magic.end(), head.begin());
}

// The first bytes of a PNG file, used to check that a PNG was written.
const Bytes kPngMagic = {0x89, 'P', 'N', 'G'};
// The start-of-image marker followed by the first byte of the next marker, which every JPEG file
// written here must begin with.
const Bytes kJpegMagic = {0xFF, 0xD8, 0xFF};

// Gives each test a fresh temporary directory and a sink that records progress events.
class PageRendererTest : public ::testing::Test {
 protected:
  TempDir dir;
  RecordingSink sink;
};

// Page sizes in points become pixels as points times dpi over 72, computed in float and truncated.
// For example, 792 times 150/72 should be 1650 exactly, but it lands just below that and gives
// 1649.
TEST_F(PageRendererTest, PixelSizesFollowTheDpiInSinglePrecision) {
  const std::string pdf = dir.file("sizes.pdf");
  make_pdf(pdf, {{612, 792, ""}, {595, 842, ""}});
  struct Case {
    std::uint32_t dpi;
    std::uint32_t w1, h1, w2, h2;
  } cases[] = {
      {72, 612, 792, 595, 842},
      {150, 1275, 1649, 1239, 1754},  // 150/72 rounds down in float: 1649, not 1650
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    const std::string out = dir.file("out" + std::to_string(c.dpi));
    auto pages = render_pdf_pages(sink, pdf, out, "png", c.dpi, std::nullopt);
    ASSERT_TRUE(pages) << pages.error();
    ASSERT_EQ(pages->size(), 2u);
    EXPECT_EQ((*pages)[0].width, c.w1);
    EXPECT_EQ((*pages)[0].height, c.h1);
    EXPECT_EQ((*pages)[1].width, c.w2);
    EXPECT_EQ((*pages)[1].height, c.h2);
    // Reads the dimensions from the written file, so the reported size must match the real image.
    test::Size real = test::image_size((*pages)[0].file_path);
    EXPECT_EQ(real.width, static_cast<int>(c.w1));
    EXPECT_EQ(real.height, static_cast<int>(c.h1));
    // The reported file size must equal the size of the file on disk.
    EXPECT_EQ((*pages)[1].file_size, std::filesystem::file_size((*pages)[1].file_path));
  }
  // 612 times 300/72 is 2550 exactly. 3370 times 300/72 is 14041.67 and yields 14041, so fractions
  // are dropped, not rounded.
  EXPECT_EQ(page_pixels(612, 300), 2550);
  EXPECT_EQ(page_pixels(792, 300), 3299);
  // 14400 times 4294967295/72 far exceeds the int range and is clamped to 2147483647.
  EXPECT_EQ(page_pixels(14400, 4294967295u), 2147483647);  // saturates
  EXPECT_EQ(page_pixels(2384, 300), 9933);  // A0
  EXPECT_EQ(page_pixels(3370, 300), 14041);
  // Up to 2^28 pixels a page renders; beyond, it is refused.
  struct Size {
    const char* name;
    std::int32_t w, h;
    bool refused;
  } sizes[] = {
      {"the largest square", 16384, 16384, false},
      {"a long strip as large", 65536, 4096, false},
      {"A0 at 300 dpi", 9933, 14041, false},
      {"one row more than the largest square", 16384, 16385, true},
      {"2A0 at 300 dpi", 14041, 19866, true},
      {"7600 pt at 300 dpi", 31666, 31666, true},
      {"30000 pt at 72 dpi", 30000, 30000, true},
      {"the largest int both ways", 2147483647, 2147483647, true},
  };
  for (const Size& c : sizes) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(oversized_page(c.w, c.h).has_value(), c.refused);
  }
  // The refusal names both dimensions and the limit, and this exact text is what render failures
  // carry.
  EXPECT_EQ(oversized_page(30000, 30000),
            "the page would be 30000x30000 pixels, more than the 268435456 pixels a page may "
            "have; choose a lower resolution");
}

// Without a prefix, the name is the input stem with its inner dots kept, plus _page_ and a
// three-digit page number. An empty prefix leaves the name starting with the underscore.
TEST_F(PageRendererTest, NamesAndFormats) {
  const std::string pdf = dir.file("report.final.pdf");
  make_pdf(pdf, {{72, 72, ""}, {72, 72, ""}});
  struct Case {
    std::string format;
    std::optional<std::string> prefix;
    std::string first_name;
    const Bytes* magic;
  } cases[] = {
      {"png", std::nullopt, "report.final_page_001.png", &kPngMagic},
      {"PNG", std::nullopt, "report.final_page_001.jpg", &kJpegMagic},
      {"jpeg", "scan", "scan_page_001.jpg", &kJpegMagic},
      {"jpg", "", "_page_001.jpg", &kJpegMagic},
  };
  // Only lowercase png gives PNG output: the PNG case expects a .jpg name and JPEG bytes, like
  // jpeg and jpg.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const std::string out = dir.file("names-" + c.format);
    auto pages = render_pdf_pages(sink, pdf, out, c.format, 72, c.prefix);
    ASSERT_TRUE(pages) << pages.error();
    ASSERT_EQ(pages->size(), 2u);
    EXPECT_EQ((*pages)[0].page_number, 1u);
    EXPECT_EQ((*pages)[0].file_name, c.first_name);
    EXPECT_EQ((*pages)[0].file_path, out + "/" + c.first_name);
    EXPECT_EQ((*pages)[1].page_number, 2u);
    EXPECT_TRUE(starts_with_bytes((*pages)[1].file_path, *c.magic));
  }
  // Numbers are padded to three digits, and wider numbers keep all their digits.
  EXPECT_EQ(page_file_name("scan", 7, true), "scan_page_007.png");
  EXPECT_EQ(page_file_name("scan", 1000, true), "scan_page_1000.png");
  EXPECT_EQ(export_base_name("/docs/report.final.pdf", std::nullopt), "report.final");
  EXPECT_EQ(export_base_name("/docs/\xff\xfe.pdf", std::nullopt), "page");
}

// Each event arrives before its page is written, in page order.
TEST_F(PageRendererTest, ProgressEventPrecedesEachPage) {
  const std::string pdf = dir.file("three.pdf");
  make_pdf(pdf, {{72, 72, ""}, {72, 72, ""}, {72, 72, ""}});
  const std::string out = dir.file("out");
  class FileCheckingSink : public ProgressSink {
   public:
    explicit FileCheckingSink(std::string out) : out_(std::move(out)) {}
    void convert_progress(const ConvertProgress& p) override {
      seen.push_back(p);
      written_before.push_back(std::filesystem::exists(out_ + "/three_page_00" +
                                                       std::to_string(p.current_page) + ".png"));
    }
    std::vector<ConvertProgress> seen;
    std::vector<bool> written_before;

   private:
    std::string out_;
  } checking(out);
  // 10 dpi keeps the three bitmaps tiny.
  auto pages = render_pdf_pages(checking, pdf, out, "png", 10, std::nullopt);
  ASSERT_TRUE(pages) << pages.error();
  ASSERT_EQ(checking.seen.size(), 3u);
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(checking.seen[i].current_page, i + 1);
    EXPECT_EQ(checking.seen[i].total_pages, 3u);
    // False means the event for that page arrived before its file was written.
    EXPECT_FALSE(checking.written_before[i]);
  }
}

// Red and blue halves, a green square annotation and a yellow form field: PDFium's byte order
// and the annotation and form layers all show in the written pixels.
TEST_F(PageRendererTest, KnownColoursReachTheImageFiles) {
  const std::string pdf = dir.file("colours.pdf");
  make_pdf(pdf, {{72, 72, "1 0 0 rg 0 36 72 36 re f 0 0 1 rg 0 0 72 36 re f", true}});
  struct Probe {
    int x, y;
    test::Rgb colour;
  } probes[] = {
      {50, 10, {255, 0, 0}},    // top half: red
      {66, 66, {0, 0, 255}},    // bottom right: blue
      {20, 52, {0, 255, 0}},    // square annotation over [10 10 30 30]
      {50, 52, {255, 255, 0}},  // form field over [40 10 60 30]
  };
  for (const char* format : {"png", "jpg"}) {
    SCOPED_TRACE(format);
    auto pages = render_pdf_pages(sink, pdf, dir.file(format), format, 72, std::nullopt);
    ASSERT_TRUE(pages) << pages.error();
    // PNG must match each channel exactly; JPEG compression is allowed 24 levels per channel.
    const int tolerance = std::string(format) == "png" ? 0 : 24;
    for (const Probe& p : probes) {
      SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
      test::Rgb got = test::pixel_at((*pages)[0].file_path, p.x, p.y);
      EXPECT_NEAR(got.r, p.colour.r, tolerance);
      EXPECT_NEAR(got.g, p.colour.g, tolerance);
      EXPECT_NEAR(got.b, p.colour.b, tolerance);
    }
  }
}

// The page drawn by PDFium on a bitmap of our own, with the calls the export makes: rows of
// R, G, B, A bytes, no padding.
test::Pixels render_reference(const std::string& pdf, std::uint32_t dpi) {
  auto library = PdfiumLibrary::bind();
  if (!library) throw std::runtime_error(library.error());
  const PdfiumApi& api = library->api();
  PdfiumSession session(api);
  const Bytes data = test::read_bytes(pdf);
  struct Reader {
    // Returns 0 for a block that runs past the data. Testing pos against the size first keeps
    // size() - pos from wrapping below zero.
    static int get(void* param, unsigned long pos, unsigned char* buf, unsigned long size) {
      const Bytes* bytes = static_cast<const Bytes*>(param);
      if (pos > bytes->size() || size > bytes->size() - pos) return 0;
      std::memcpy(buf, bytes->data() + pos, size);
      return 1;
    }
  };
  // The file length, the read callback and the data pointer. PDFium reads through the callback
  // while the document is open, so data must outlive doc; it does, because doc is closed before
  // the function returns.
  FPDF_FILEACCESS access{static_cast<unsigned long>(data.size()), &Reader::get,
                         const_cast<Bytes*>(&data)};
  FPDF_DOCUMENT doc = api.LoadCustomDocument(&access, nullptr);
  if (doc == nullptr) throw std::runtime_error("cannot load " + pdf);
  // Every field is zeroed before the version is set, and the form environment is then made for the
  // loaded document.
  FPDF_FORMFILLINFO info{};
  info.version = 2;
  FPDF_FORMHANDLE form = api.InitFormFillEnvironment(doc, &info);
  FPDF_PAGE page = api.LoadPage(doc, 0);
  test::Pixels out;
  // Uses the export's own page_pixels, so the reference has the same size as the exported image.
  out.width = page_pixels(api.GetPageWidthF(page), dpi);
  out.height = page_pixels(api.GetPageHeightF(page), dpi);
  out.bands = 4;
  // The bitmap is created as BGRA, but FPDF_REVERSE_BYTE_ORDER makes PDFium write R, G, B, A bytes
  // instead, matching the layout the written PNG is read back in.
  FPDF_BITMAP bitmap = api.BitmapCreateEx(out.width, out.height, FPDFBitmap_BGRA, nullptr, 0);
  const int flags = FPDF_ANNOT | FPDF_REVERSE_BYTE_ORDER;
  // Paints the page opaque white first, so areas the page leaves undrawn read as white.
  api.BitmapFillRect(bitmap, 0, 0, out.width, out.height, 0xFFFFFFFF);
  api.RenderPageBitmap(bitmap, page, 0, 0, out.width, out.height, 0, flags);
  // Form fields are drawn after the page and its annotations, on top of them.
  if (form != nullptr) api.FFLDraw(form, bitmap, page, 0, 0, out.width, out.height, 0, flags);
  const auto* buffer = static_cast<const std::uint8_t*>(api.BitmapGetBuffer(bitmap));
  // A row holds only width times 4 bytes, while the bitmap's stride may be larger, so rows are
  // copied one by one without the padding.
  const std::size_t row = static_cast<std::size_t>(out.width) * 4;
  for (int y = 0; y < out.height; ++y) {
    const std::uint8_t* line = buffer + static_cast<std::size_t>(y) * api.BitmapGetStride(bitmap);
    out.bytes.insert(out.bytes.end(), line, line + row);
  }
  // Resources are released in reverse order of creation: bitmap, page, form, then document.
  api.BitmapDestroy(bitmap);
  api.ClosePage(page);
  if (form != nullptr) api.ExitFormFillEnvironment(form);
  api.CloseDocument(doc);
  return out;
}

// Peak signal-to-noise ratio of the colour channels, in dB.
double psnr_rgb(const test::Pixels& a, const test::Pixels& b) {
  double sum = 0;
  std::size_t count = 0;
  for (std::size_t px = 0; px < static_cast<std::size_t>(a.width) * a.height; ++px) {
    for (int c = 0; c < 3; ++c) {
      const double d = a.bytes[px * a.bands + c] - b.bytes[px * b.bands + c];
      sum += d * d;
      ++count;
    }
  }
  // Identical images give 99 instead of dividing by a zero error. A mean squared error of 32.5
  // gives 10 log10(65025 / 32.5), about 33 dB.
  return sum == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / (sum / count));
}

// Curves, thin strokes and overlapping fills at an odd size and dpi give edge pixels of every
// shade: the PNG must hold exactly what PDFium drew, and the JPEG must be close to it.
TEST_F(PageRendererTest, ExportedImagesHoldTheRenderedPixels) {
  const std::string pdf = dir.file("drawing.pdf");
  make_pdf(pdf, {{170.3, 190.7,
                  "0.2 0.5 0.9 rg 30 20 m 120 40 l 80 130 l f "
                  "1 0.6 0 RG 3.3 w 10 10 m 60 170 120 0 160 150 c S "
                  "0 0.7 0.3 rg 100 100 m 140 60 160 150 110 170 c f "
                  "0.9 0.1 0.4 rg 0.8 0.3 -0.3 0.8 20 120 cm 0 0 100 40 re f",
                  true}});
  // An odd dpi on an odd page size makes the pixel grid fall between the drawing's edges.
  const std::uint32_t dpi = 113;
  const test::Pixels reference = render_reference(pdf, dpi);
  struct Case {
    const char* format;
    int bands;
    bool exact;
  } cases[] = {{"png", 4, true}, {"jpg", 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    auto pages = render_pdf_pages(sink, pdf, dir.file(c.format), c.format, dpi, std::nullopt);
    ASSERT_TRUE(pages) << pages.error();
    const test::Pixels written = test::read_pixels((*pages)[0].file_path);
    ASSERT_EQ(written.width, reference.width);
    ASSERT_EQ(written.height, reference.height);
    ASSERT_EQ(written.bands, c.bands);
    if (c.exact) {
      EXPECT_TRUE(written.bytes == reference.bytes);
    } else {
      // Quality 95 with halved chroma gives about 33 dB on these saturated edges; swapped
      // channels or shifted rows give far less.
      EXPECT_GT(psnr_rgb(written, reference), 30.0);
    }
  }
}

// Page 3 is 14400 points square: at 200 dpi, 14400 times 200/72 is 40000 pixels a side.
TEST_F(PageRendererTest, FailureOfPageThreeKeepsPagesOneAndTwo) {
  const std::string pdf = dir.file("five.pdf");
  // At 200 dpi page 3 would be 40000 × 40000 pixels: 6.4 GB of bitmap, refused before any.
  make_pdf(pdf, {{72, 72, ""}, {72, 72, ""}, {14400, 14400, ""}, {72, 72, ""}, {72, 72, ""}});
  const std::string out = dir.file("out");
  auto pages = render_pdf_pages(sink, pdf, out, "png", 200, "five");
  ASSERT_FALSE(pages);
  EXPECT_EQ(pages.error(),
            "Failed to render page 3: the page would be 40000x40000 pixels, more than the "
            "268435456 pixels a page may have; choose a lower resolution");
  // Pages already written stay, and nothing is written for the failing page or after it.
  EXPECT_TRUE(std::filesystem::exists(out + "/five_page_001.png"));
  EXPECT_TRUE(std::filesystem::exists(out + "/five_page_002.png"));
  EXPECT_FALSE(std::filesystem::exists(out + "/five_page_003.png"));
  EXPECT_FALSE(std::filesystem::exists(out + "/five_page_004.png"));
  // Pages 1 to 3 each send an event before rendering, so the failing page is announced too, and
  // page 4 never is.
  EXPECT_EQ(sink.events().size(), 3u);
}

// Load failures leave no output directory. Failures while rendering a page come after the
// directory is created, so it remains.
TEST_F(PageRendererTest, LoadAndPageFailures) {
  const std::string text = dir.file("notes.pdf");
  test::write_bytes(text, Bytes{'h', 'e', 'l', 'l', 'o'});
  const std::string locked = dir.file("locked.pdf");
  make_pdf(locked, {{72, 72, ""}}, "secret");
  const std::string good = dir.file("good.pdf");
  make_pdf(good, {{72, 72, ""}});
  const std::string huge = dir.file("huge.pdf");
  make_pdf(huge, {{14400, 14400, ""}});
  const std::string wide = dir.file("wide.pdf");
  make_pdf(wide, {{14400, 72, ""}});
  // A plain file named file, so that a directory below it cannot be created.
  test::write_bytes(dir.file("file"), Bytes{'x'});
  struct Case {
    const char* name;
    std::string input;
    std::string out;
    std::uint32_t dpi;
    std::string message;
    bool out_created;
  } cases[] = {
      {"not a PDF", text, dir.file("o1"), 72,
       "Failed to load PDF: File not in PDF format or corrupted", false},
      {"missing", dir.file("missing.pdf"), dir.file("o2"), 72,
       "Failed to load PDF: No such file or directory", false},
      {"password", locked, dir.file("o3"), 72,
       "Failed to load PDF: Password required or incorrect password", false},
      {"output under a file", good, dir.file("file") + "/sub", 72,
       "Failed to create output directory: Not a directory", false},
      {"zero dpi", good, dir.file("o5"), 0,
       "Failed to render page 1: could not create a 0x0 bitmap", true},
      // 1.3 GB of bitmap at 90 dpi; at 1200 dpi the pixel count passes 2^32 (1200 / 72 rounds
      // down in single precision).
      {"page too large", huge, dir.file("o6"), 90,
       "Failed to render page 1: the page would be 18000x18000 pixels, more than the "
       "268435456 pixels a page may have; choose a lower resolution", true},
      {"page too large at 1200 dpi", huge, dir.file("o7"), 1200,
       "Failed to render page 1: the page would be 239999x239999 pixels, more than the "
       "268435456 pixels a page may have; choose a lower resolution", true},
      {"long strip at 1500 dpi", wide, dir.file("o8"), 1500,
       "Failed to render page 1: the page would be 300000x1500 pixels, more than the "
       "268435456 pixels a page may have; choose a lower resolution", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto pages = render_pdf_pages(sink, c.input, c.out, "png", c.dpi, std::nullopt);
    ASSERT_FALSE(pages);
    EXPECT_EQ(pages.error(), c.message);
    EXPECT_EQ(std::filesystem::is_directory(c.out), c.out_created);
  }
}

// A document the export cannot take a page from is a failure, never an empty success, and
// leaves no output folder behind.
TEST_F(PageRendererTest, DocumentWithoutPagesIsAFailure) {
  // qpdf writes no empty page tree, so this one is written by hand.
  PdfWriter doc("1.5");
  std::uint32_t pages = doc.reserve();
  doc.put(pages, PdfObject{PdfDictionary().set("Type", "/Pages").set("Kids", "[ ]").set("Count", "0"),
                           std::nullopt});
  std::uint32_t root = doc.add(
      PdfObject{PdfDictionary().set("Type", "/Catalog").set("Pages", "1 0 R"), std::nullopt});
  doc.set_trailer("Root", std::to_string(root) + " 0 R");
  const std::string pdf = dir.file("empty.pdf");
  ASSERT_TRUE(save_to(doc, pdf));
  auto result = render_pdf_pages(sink, pdf, dir.file("out"), "png", 72, std::nullopt);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "Failed to load PDF: the document has no readable pages");
  // No output folder is left and no progress event is sent when no page can be read.
  EXPECT_FALSE(std::filesystem::exists(dir.file("out")));
  EXPECT_TRUE(sink.events().empty());
}

// Page counts are not cut to 16 bits: 70,000 pages are announced as 70,000.
TEST_F(PageRendererTest, PageCountsAboveSixteenBitsAreKept) {
  PdfWriter doc("1.5");
  const std::uint32_t tree = doc.reserve();
  const std::string tree_ref = std::to_string(tree) + " 0 R";
  std::string kids;
  constexpr int kPages = 70000;
  for (int i = 0; i < kPages; ++i) {
    std::uint32_t page = doc.add(PdfObject{
        PdfDictionary().set("Type", "/Page").set("Parent", tree_ref).set("MediaBox", "[ 0 0 72 72 ]"),
        std::nullopt});
    kids += std::to_string(page) + " 0 R ";
  }
  doc.put(tree, PdfObject{PdfDictionary()
                              .set("Type", "/Pages")
                              .set("Kids", "[ " + kids + "]")
                              .set("Count", std::to_string(kPages)),
                          std::nullopt});
  std::uint32_t root = doc.add(
      PdfObject{PdfDictionary().set("Type", "/Catalog").set("Pages", tree_ref), std::nullopt});
  doc.set_trailer("Root", std::to_string(root) + " 0 R");
  const std::string pdf = dir.file("many.pdf");
  ASSERT_TRUE(save_to(doc, pdf));
  // dpi 0 stops the export at its first page, after the first event.
  auto result = render_pdf_pages(sink, pdf, dir.file("out"), "png", 0, std::nullopt);
  ASSERT_FALSE(result);
  ASSERT_EQ(sink.events().size(), 1u);
  EXPECT_EQ(sink.events()[0].total_pages, 70000u);
}

// With the working directory empty, the loader finds no library. The error carries the loader's
// last message after a fixed help text.
TEST_F(PageRendererTest, MissingLibraryIsReportedWithTheLastAttempt) {
  TempDir empty;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(empty.path());  // no candidate next to the working directory
  const std::string pdf = dir.file("any.pdf");
  make_pdf(pdf, {{72, 72, ""}});
  auto result = render_pdf_pages(sink, pdf, dir.file("out"), "png", 72, std::nullopt);
  // The directory is restored before any assertion, since a failing ASSERT returns at once and
  // would leave later tests in the empty directory.
  std::filesystem::current_path(previous);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(),
            "PDF to Image export requires the PDFium library.\n"
            "Please download it from https://github.com/bblanchon/pdfium-binaries/releases and "
            "place it in the application directory.\n"
            "Error: libpdfium.so: cannot open shared object file: No such file or directory");
  // A missing library is reported before any output folder is made.
  EXPECT_FALSE(std::filesystem::exists(dir.file("out")));
}

// The second export waits for the first: their progress events never interleave.
TEST_F(PageRendererTest, ConcurrentExportsRunOneAfterTheOther) {
  std::vector<TestPage> pages(6, TestPage{200, 200, "0 0 1 rg 0 0 200 200 re f"});
  const std::string a = dir.file("a.pdf"), b = dir.file("b.pdf");
  make_pdf(a, pages);
  make_pdf(b, pages);
  std::mutex lock;
  std::vector<char> order;
  class TaggingSink : public ProgressSink {
   public:
    TaggingSink(char tag, std::mutex& lock, std::vector<char>& order)
        : tag_(tag), lock_(lock), order_(order) {}
    void convert_progress(const ConvertProgress&) override {
      std::lock_guard guard(lock_);
      order_.push_back(tag_);
    }

   private:
    char tag_;
    std::mutex& lock_;
    std::vector<char>& order_;
  } sink_a('a', lock, order), sink_b('b', lock, order);
  std::expected<std::vector<PageImage>, std::string> ra, rb;
  // The lambdas capture by reference and write ra and rb; these are read only after both joins.
  std::thread ta([&] { ra = render_pdf_pages(sink_a, a, dir.file("oa"), "png", 144, std::nullopt); });
  std::thread tb([&] { rb = render_pdf_pages(sink_b, b, dir.file("ob"), "jpg", 144, std::nullopt); });
  ta.join();
  tb.join();
  ASSERT_TRUE(ra) << ra.error();
  ASSERT_TRUE(rb) << rb.error();
  ASSERT_EQ(order.size(), 12u);
  const std::string seen(order.begin(), order.end());
  // Either export may go first, but each must send all six of its events before the other sends
  // any.
  EXPECT_TRUE(seen == "aaaaaabbbbbb" || seen == "bbbbbbaaaaaa") << seen;
}

// A separate temporary directory stands in as the system temp directory, so any working file the
// bytes export leaves behind can be found.
class BytesExportTest : public ::testing::Test {
 protected:
  TempDir dir;
  TempDir tmp;
  // Members are built in declaration order, so dir is created before the temp directory is
  // redirected and stays outside tmp. Otherwise its files would show up in the leftover check.
  test::ScopedTmpdir scoped{tmp.path()};  // after `dir`, which must not live in it
  RecordingSink sink;
};

TEST_F(BytesExportTest, NamesFollowTheFilenameOrTheWorkingFile) {
  const std::string pdf = dir.file("in.pdf");
  make_pdf(pdf, {{72, 72, ""}});
  const Bytes data = test::read_bytes(pdf);

  // With a file name given, its stem, inner dot included, names the pages.
  auto named = pdf_to_images_bytes_blocking(sink, data, dir.file("a"), "png", 72, "My Doc.v2.pdf");
  ASSERT_TRUE(named) << named.error();
  EXPECT_EQ((*named)[0].file_name, "My Doc.v2_page_001.png");

  // An empty file name makes the pages take the working file's name, which starts with
  // folvane_export_.
  auto unnamed = pdf_to_images_bytes_blocking(sink, data, dir.file("b"), "jpeg", 72, "");
  ASSERT_TRUE(unnamed) << unnamed.error();
  const std::string name = (*unnamed)[0].file_name;
  EXPECT_EQ(name.rfind("folvane_export_", 0), 0u) << name;
  EXPECT_TRUE(name.ends_with("_page_001.jpg")) << name;
  // Any entry still in the temp directory is a working file that was not removed.
  for (const auto& entry : std::filesystem::directory_iterator(tmp.path()))
    ADD_FAILURE() << "left behind: " << entry.path();

  auto failed = pdf_to_images_bytes_blocking(sink, Bytes{'n', 'o'}, dir.file("c"), "png", 72, "x.pdf");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "Failed to load PDF: File not in PDF format or corrupted");
  // A failed load must also remove its working file.
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

}  // namespace
}  // namespace folvane::convert
