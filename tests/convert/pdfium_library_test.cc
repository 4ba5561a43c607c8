// Our libpdfium.so through the same binding the renderer uses: PDFium's pixel conventions, its
// error codes, and bitmaps too large to make.
#include <gtest/gtest.h>

#include <cstring>

#include "convert/pdfium_binding.h"
#include "convert_fixtures.h"

namespace folvane::convert {
namespace {

class PdfiumLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto bound = PdfiumLibrary::bind();
    ASSERT_TRUE(bound) << bound.error();
    library.emplace(std::move(*bound));
    session.emplace(library->api());
  }
  void TearDown() override {
    if (page != nullptr) api().ClosePage(page);
    if (doc != nullptr) api().CloseDocument(doc);
    session.reset();
    library.reset();
  }
  const PdfiumApi& api() { return library->api(); }

  FPDF_DOCUMENT load(const Bytes& data) {
    struct Reader {
      static int get(void* param, unsigned long pos, unsigned char* buf, unsigned long size) {
        const Bytes* bytes = static_cast<const Bytes*>(param);
        if (pos + size > bytes->size()) return 0;
        std::memcpy(buf, bytes->data() + pos, size);
        return 1;
      }
    };
    access = FPDF_FILEACCESS{static_cast<unsigned long>(data.size()), &Reader::get,
                             const_cast<Bytes*>(&data)};
    return api().LoadCustomDocument(&access, nullptr);
  }

  // A 10 x 10 pt page whose left half is red, kept open until the test ends.
  void open_red_page() {
    const std::string pdf = dir.file("red.pdf");
    test::make_pdf(pdf, {{10, 10, "1 0 0 rg 0 0 5 10 re f"}});
    red = test::read_bytes(pdf);
    doc = load(red);
    ASSERT_NE(doc, nullptr);
    page = api().LoadPage(doc, 0);
    ASSERT_NE(page, nullptr);
  }

  std::optional<PdfiumLibrary> library;
  std::optional<PdfiumSession> session;
  FPDF_FILEACCESS access{};
  Bytes red;
  FPDF_DOCUMENT doc = nullptr;
  FPDF_PAGE page = nullptr;
  test::TempDir dir;
};

TEST_F(PdfiumLibraryTest, BitmapsThatCannotBeMadeAreRefused) {
  struct Case {
    const char* name;
    int width, height, format;
  } cases[] = {
      {"40 GB", 100000, 100000, FPDFBitmap_BGRA},
      {"row wider than an int", 1 << 30, 1, FPDFBitmap_BGRA},
      {"zero size", 0, 0, FPDFBitmap_BGRA},
      {"negative size", -5, 10, FPDFBitmap_BGRA},
      {"unknown format", 10, 10, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(api().BitmapCreateEx(c.width, c.height, c.format, nullptr, 0), nullptr);
  }
  FPDF_BITMAP ok = api().BitmapCreateEx(3, 2, FPDFBitmap_BGRA, nullptr, 0);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(api().BitmapGetStride(ok), 12);
  EXPECT_EQ(api().BitmapGetFormat(ok), FPDFBitmap_BGRA);
  api().BitmapDestroy(ok);
}

// Fill colours are 0xAARRGGBB and land as B, G, R, A; FPDF_REVERSE_BYTE_ORDER gives R, G, B, A.
TEST_F(PdfiumLibraryTest, PixelByteOrder) {
  ASSERT_NO_FATAL_FAILURE(open_red_page());
  EXPECT_FLOAT_EQ(api().GetPageWidthF(page), 10.0f);

  struct Case {
    const char* name;
    int flags;
    FPDF_DWORD fill;  // 0xAARRGGBB
    std::vector<int> fill_bytes, red_pixel;
  } cases[] = {
      {"BGRA", FPDF_ANNOT, 0xFF336699, {0x99, 0x66, 0x33, 0xFF}, {0, 0, 255, 255}},
      {"reversed", FPDF_ANNOT | FPDF_REVERSE_BYTE_ORDER, 0xFF336699, {0x99, 0x66, 0x33, 0xFF},
       {255, 0, 0, 255}},
      // Straight alpha: drawing onto a transparent bitmap leaves opaque red and clear pixels.
      {"transparent", FPDF_ANNOT, 0x00000000, {0, 0, 0, 0}, {0, 0, 255, 255}},
      {"half transparent", FPDF_ANNOT, 0x80FFFFFF, {0xFF, 0xFF, 0xFF, 0x80}, {0, 0, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FPDF_BITMAP bitmap = api().BitmapCreateEx(10, 10, FPDFBitmap_BGRA, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    api().BitmapFillRect(bitmap, 0, 0, 10, 10, c.fill);
    const auto* px = static_cast<const std::uint8_t*>(api().BitmapGetBuffer(bitmap));
    EXPECT_EQ(std::vector<int>(px, px + 4), c.fill_bytes);
    api().RenderPageBitmap(bitmap, page, 0, 0, 10, 10, 0, c.flags);
    const int stride = api().BitmapGetStride(bitmap);
    const std::uint8_t* left = px + 5 * stride + 1 * 4;
    EXPECT_EQ(std::vector<int>(left, left + 4), c.red_pixel);
    // The page itself is transparent: the fill's bytes stay as they were on the right.
    const std::uint8_t* right = px + 5 * stride + 8 * 4;
    EXPECT_EQ(std::vector<int>(right, right + 4), c.fill_bytes);
    api().BitmapDestroy(bitmap);
  }
}

// A bitmap made after another was destroyed may get that bitmap's memory; it must read as a new
// one: zero wherever nothing was drawn or filled, padding included.
TEST_F(PdfiumLibraryTest, BitmapsReadAsNewWhateverCameBefore) {
  ASSERT_NO_FATAL_FAILURE(open_red_page());

  enum class Then { kRead, kFillPart, kFillAll, kRender };
  struct Case {
    const char* name;
    int format;
    Then then;
    // Expected bytes of pixel (x, y) -> {B, G, R, A} or fewer for narrower formats.
    std::vector<int> (*expected)(int x, int y);
  } cases[] = {
      {"read at once", FPDFBitmap_BGRA, Then::kRead, [](int, int) { return std::vector<int>{0, 0, 0, 0}; }},
      {"part filled", FPDFBitmap_BGRA, Then::kFillPart,
       [](int x, int y) {
         return x >= 2 && x < 6 && y >= 3 && y < 5 ? std::vector<int>{0x33, 0x22, 0x11, 0xFF}
                                                   : std::vector<int>{0, 0, 0, 0};
       }},
      {"all filled", FPDFBitmap_BGRA, Then::kFillAll,
       [](int, int) { return std::vector<int>{0x33, 0x22, 0x11, 0xFF}; }},
      {"drawn without a fill", FPDFBitmap_BGRA, Then::kRender,
       [](int x, int) { return x < 5 ? std::vector<int>{0, 0, 255, 255} : std::vector<int>{0, 0, 0, 0}; }},
      {"3-byte rows, all filled", FPDFBitmap_BGR, Then::kFillAll,
       [](int, int) { return std::vector<int>{0x33, 0x22, 0x11}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Leaves a destroyed bitmap of the same size full of non-zero bytes.
    FPDF_BITMAP before = api().BitmapCreateEx(10, 10, FPDFBitmap_BGRA, nullptr, 0);
    ASSERT_NE(before, nullptr);
    api().BitmapFillRect(before, 0, 0, 10, 10, 0xFFABCDEF);
    api().BitmapDestroy(before);

    FPDF_BITMAP bitmap = api().BitmapCreateEx(10, 10, c.format, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    switch (c.then) {
      case Then::kRead: break;
      case Then::kFillPart: api().BitmapFillRect(bitmap, 2, 3, 4, 2, 0xFF112233); break;
      case Then::kFillAll: api().BitmapFillRect(bitmap, 0, 0, 10, 10, 0xFF112233); break;
      case Then::kRender: api().RenderPageBitmap(bitmap, page, 0, 0, 10, 10, 0, 0); break;
    }
    const auto* px = static_cast<const std::uint8_t*>(api().BitmapGetBuffer(bitmap));
    const int stride = api().BitmapGetStride(bitmap);
    const int bpp = c.format == FPDFBitmap_BGR ? 3 : 4;
    int wrong = 0;
    for (int y = 0; y < 10; ++y) {
      const std::uint8_t* row = px + y * stride;
      for (int x = 0; x < 10; ++x)
        wrong += std::vector<int>(row + x * bpp, row + (x + 1) * bpp) != c.expected(x, y);
      for (int pad = 10 * bpp; pad < stride; ++pad) wrong += row[pad] != 0;
    }
    EXPECT_EQ(wrong, 0);
    api().BitmapDestroy(bitmap);
  }
}

TEST_F(PdfiumLibraryTest, LoadErrorsUsePdfiumCodes) {
  const Bytes junk{'n', 'o', 't', ' ', 'p', 'd', 'f'};
  EXPECT_EQ(load(junk), nullptr);
  EXPECT_EQ(api().GetLastError(), static_cast<unsigned long>(FPDF_ERR_FORMAT));

  const std::string locked = dir.file("locked.pdf");
  test::make_pdf(locked, {{72, 72, ""}}, "secret");
  const Bytes data = test::read_bytes(locked);
  EXPECT_EQ(load(data), nullptr);
  EXPECT_EQ(api().GetLastError(), static_cast<unsigned long>(FPDF_ERR_PASSWORD));
  FPDF_DOCUMENT opened = api().LoadCustomDocument(&access, "secret");
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(api().GetPageCount(opened), 1);
  EXPECT_EQ(api().LoadPage(opened, 1), nullptr);
  EXPECT_EQ(api().GetLastError(), static_cast<unsigned long>(FPDF_ERR_PAGE));
  api().CloseDocument(opened);

  // A reader that fails is a file error.
  FPDF_FILEACCESS failing{100, [](void*, unsigned long, unsigned char*, unsigned long) { return 0; },
                          nullptr};
  EXPECT_EQ(api().LoadCustomDocument(&failing, nullptr), nullptr);
  EXPECT_EQ(api().GetLastError(), static_cast<unsigned long>(FPDF_ERR_FILE));
}

TEST(PdfiumBinding, EveryCandidateIsTriedAndOnlyTheLastFailureIsReported) {
  test::TempDir dir;
  test::write_bytes(dir.file("libpdfium.so"), Bytes{'n', 'o', 't', ' ', 'E', 'L', 'F'});
  auto bound = PdfiumLibrary::bind({dir.file("libpdfium.so"), dir.file("absent.so")});
  ASSERT_FALSE(bound);
  EXPECT_NE(bound.error().find("Error: " + dir.file("absent.so") + ": cannot open shared object file"),
            std::string::npos)
      << bound.error();
  // A library without PDFium's exports does not bind either.
  auto wrong = PdfiumLibrary::bind({"libz.so.1"});
  ASSERT_FALSE(wrong);
  EXPECT_TRUE(wrong.error().ends_with("Error: libz.so.1: missing export FPDF_InitLibrary"))
      << wrong.error();
  // The working directory's copy binds when the executable's folder has none.
  auto candidates = pdfium_candidates();
  ASSERT_GE(candidates.size(), 3u);
  EXPECT_EQ(candidates[candidates.size() - 3], "./libpdfium.so");
  EXPECT_EQ(candidates[candidates.size() - 2], "../build/libpdfium.so");
  EXPECT_EQ(candidates.back(), "libpdfium.so");
  EXPECT_TRUE(PdfiumLibrary::bind());
}

}  // namespace
}  // namespace folvane::convert
