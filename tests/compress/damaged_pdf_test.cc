// Damaged documents: every run ends in a readable output or the load error, never a crash.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "compress/compress.h"
#include "pdf_fixture.h"

namespace folvane::compress {
namespace {

// Three pages, each with text, a Flate image using /Predictor 2, a JPEG and a form field, plus an
// Info title, so that damage lands in several kinds of object.
std::string sound_document(const std::filesystem::path& path) {
  test::PdfFixture pdf;
  for (int p = 0; p < 3; ++p) {
    QPDFObjectHandle page = pdf.add_page("BT /F1 12 Tf 72 700 Td (Page) Tj ET\n");
    pdf.add_image(page,
                  "<< /Width 120 /Height 90 /BitsPerComponent 8 /ColorSpace /DeviceRGB "
                  "/Filter /FlateDecode /DecodeParms << /Predictor 2 /Colors 3 /Columns 120 >> >>",
                  test::zlib_of(test::pixels_of(test::photo_like(120, 90, 3, p))));
    pdf.add_image(page,
                  "<< /Width 120 /Height 90 /BitsPerComponent 8 /ColorSpace /DeviceRGB "
                  "/Filter /DCTDecode >>",
                  test::jpeg_of(test::photo_like(120, 90, 3, p + 5), 95));
    pdf.add_form_field(page);
  }
  pdf.set_info("<< /Title (Damaged) >>");
  pdf.write(path);
  return test::read_file(path);
}

TEST(DamagedPdf, EndsInAValidOutputOrTheLoadError) {
  test::ScratchDir dir;
  const std::string sound = sound_document(dir / "sound.pdf");
  const std::size_t n = sound.size();
  struct Case {
    std::string name, data;
  };
  std::vector<Case> cases;
  // Each truncation keeps the first percent of the file. For example, 10% of a 20000-byte file is
  // its first 2000 bytes, which loses everything at the end of the file.
  for (std::size_t percent : {1, 10, 35, 50, 75, 90, 99}) {
    cases.push_back({"cut at " + std::to_string(percent) + "%", sound.substr(0, n * percent / 100)});
  }
  for (std::size_t stride : {97, 251, 1009, 4099}) {
    std::string flipped = sound;
    // Inverts every stride-th byte starting at offset stride rather than 0, so the first bytes of
    // the header stay intact.
    for (std::size_t i = stride; i < n; i += stride) flipped[i] = static_cast<char>(~flipped[i]);
    cases.push_back({"every " + std::to_string(stride) + "th byte flipped", flipped});
  }
  for (std::size_t offset : {n / 8, n / 3, n / 2, n - 200}) {
    std::string zeroed = sound;
    // The run is shortened to what remains of the file, so at n - 200 only the last 200 bytes are
    // zeroed.
    std::fill_n(zeroed.begin() + static_cast<long>(offset), std::min<std::size_t>(700, n - offset), '\0');
    cases.push_back({"700 zero bytes at " + std::to_string(offset), zeroed});
  }
  const auto replace_all = [](std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // cannot loop. "/Length " to "/Length 1" is such a case.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
    }
    return text;
  };
  cases.push_back({"no endobj", replace_all(sound, "endobj", "      ")});
  // Puts a 1 in front of every length, so /Length 345 becomes /Length 1345.
  cases.push_back({"lengths wrong", replace_all(sound, "/Length ", "/Length 1")});
  // Every in-use xref entry with generation 00000 is given generation 00001.
  cases.push_back({"xref offsets wrong", replace_all(sound, " 00000 n", " 00001 n")});
  // "/Parent 2 0 R" becomes "/Kids [3 0 R] /P 2 0 R", which puts a /Kids entry pointing at object
  // 3 on every object that had a /Parent.
  cases.push_back({"page tree loops", replace_all(sound, "/Parent", "/Kids [3 0 R] /P")});
  cases.push_back({"file identifier damaged", replace_all(sound, "/ID [<", "/ID [<zz")});
  cases.push_back({"not a PDF", std::string(5000, 'x')});

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::write_file(dir / "in.pdf", c.data);
    // Removed before each case, so the size check can only see this case's output.
    std::filesystem::remove(dir / "out.pdf");
    for (const char* preset : {"maximum", "lossless"}) {
      auto result = compress_pdf_file(dir / "in.pdf", dir / "out.pdf", preset);
      // A load failure is the only error accepted, and any other step's error fails the test.
      if (!result) {
        EXPECT_TRUE(result.error().starts_with("Failed to load PDF: ")) << result.error();
        continue;
      }
      EXPECT_EQ(result->original_size, c.data.size());
      // The output is never larger than the input, because a result that would grow is replaced by
      // a copy.
      EXPECT_LE(result->compressed_size, result->original_size);
      EXPECT_EQ(result->compressed_size, std::filesystem::file_size(dir / "out.pdf"));
      // The output reads back; copied damage stays as damaged as it came.
      if (result->compressed_size < result->original_size) {
        EXPECT_NO_THROW(test::page_count(dir / "out.pdf"));
      } else {
        EXPECT_EQ(test::read_file(dir / "out.pdf"), c.data);
      }
    }
  }
}

}  // namespace
}  // namespace folvane::compress
