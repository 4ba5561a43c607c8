// Hostile files and failing disks against every command that writes a file: each case must end
// in its error, leave the file at the output path exactly as it was (bytes and mode), and leave
// no working file beside it or in the temporary folder.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include "compress/compress.h"
#include "convert/convert.h"
#include "convert_fixtures.h"

namespace folvane {
namespace {

namespace fs = std::filesystem;
using test::RecordingSink;
using test::TempDir;

std::string read_text(const fs::path& path) {
  const Bytes bytes = test::read_bytes(path.string());
  return std::string(bytes.begin(), bytes.end());
}
void write_text(const fs::path& path, const std::string& text) {
  test::write_bytes(path.string(), Bytes(text.begin(), text.end()));
}

// A PDF with a classic cross-reference table, from the bodies of objects 1, 2, ...
std::string classic_pdf(const std::vector<std::string>& objects, bool with_size = true) {
  std::string out = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    char entry[21];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    out += entry;
  }
  out += "trailer\n<< ";
  if (with_size) out += "/Size " + std::to_string(objects.size() + 1) + " ";
  out += "/Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

// `pages` pages, each drawing a few kilobytes of unfiltered text, so that compression pays and
// the new file, not a copy of the input, is what gets written. `page` replaces the page bodies.
std::string text_pdf(int pages = 1, const std::string& page = "", bool with_size = true) {
  std::string content;
  for (int i = 0; i < 60; ++i)
    content += "BT /F1 12 Tf 72 " + std::to_string(700 - i % 50) + " Td (Line " +
               std::to_string(i) + " of a long page) Tj ET\n";
  std::string kids;
  for (int p = 0; p < pages; ++p) kids += std::to_string(3 + 2 * p) + " 0 R ";
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>"};
  for (int p = 0; p < pages; ++p) {
    objects.push_back(!page.empty() ? page
                                    : "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] "
                                      "/Contents " + std::to_string(4 + 2 * p) + " 0 R >>");
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" +
                      content + "\nendstream");
  }
  return classic_pdf(objects, with_size);
}

// `pdf` rewritten by qpdf with streams left unfiltered, set up by `configure`.
std::string rewritten(const std::string& pdf, const std::function<void(QPDFWriter&)>& configure) {
  QPDF qpdf;
  qpdf.processMemoryFile("fixture", pdf.data(), pdf.size());
  QPDFWriter writer(qpdf);
  writer.setOutputMemory();
  writer.setCompressStreams(false);
  configure(writer);
  writer.write();
  auto buffer = writer.getBufferSharedPointer();
  return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Crafted inputs, a few kilobytes each.
std::string damaged_encryption_pdf() {
  // Encrypted with an empty user password, then its key length made nonsense (same width, so
  // every offset stays right). The reader still finds the page; the streams no longer decrypt.
  const std::string encrypted = rewritten(text_pdf(), [](QPDFWriter& w) {
    w.setR3EncryptionParametersInsecure("", "owner", true, true, true, true, true, true,
                                        qpdf_r3p_full);
  });
  return replaced(encrypted, "/Length 128", "/Length   0");
}
std::string deeply_nested_page_pdf() {
  std::string resources;
  for (int i = 0; i < 600; ++i) resources += "<< /A ";
  resources += "1";
  for (int i = 0; i < 600; ++i) resources += " >>";
  return text_pdf(1, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
                     "/Resources " + resources + " >>");
}
std::string truncated_linearized_pdf() {
  const std::string whole = rewritten(text_pdf(3), [](QPDFWriter& w) { w.setLinearization(true); });
  return whole.substr(0, whole.size() / 2);
}
std::string page_tree_without_pages_pdf() {
  return classic_pdf({"<< /Type /Catalog /Pages 2 0 R >>",
                      "<< /Type /Pages /Kids [] /Count 10000000 >>"});
}

// Lowers the largest file this process may write to `bytes`, as a full disk would stop it;
// write() then fails with EFBIG (the signal that would kill the process is ignored meanwhile).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lowered = old_;
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  sighandler_t old_handler_;
};

struct Snapshot {
  bool exists = false;
  std::string bytes;
  mode_t mode = 0;
};
Snapshot snapshot(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {};
  return {true, S_ISREG(st.st_mode) ? read_text(path) : std::string(), st.st_mode};
}

struct Case {
  const char* name;
  // Makes the inputs and whatever already stands at the output path, in `dir`.
  std::function<void(const fs::path& dir)> prepare;
  std::function<std::string(const fs::path& dir, const fs::path& output)> run;  // the error
  const char* output_name;
  const char* error_start;
  const char* error_part = "";
  rlim_t file_size_limit = RLIM_INFINITY;
};

// Runs the work and reduces its answer to the error text ("" for a success).
template <typename Result>
std::string error_of(const Result& result) {
  return result ? std::string() : result.error();
}

void put_old_file(const fs::path& path, mode_t mode = 0640) {
  write_text(path, "the user's earlier file\n");
  ::chmod(path.c_str(), mode);
}

class HostileFilesTest : public ::testing::Test {
 protected:
  TempDir dir;
  TempDir tmp;
  test::ScopedTmpdir scoped{tmp.path()};
  RecordingSink sink;
};

TEST_F(HostileFilesTest, FailuresLeaveTheOutputAsItWasAndNoWorkingFile) {
  auto compress = [](const char* preset) {
    return [preset](const fs::path& dir, const fs::path& output) {
      return error_of(compress_pdf_file((dir / "in.pdf").string(), output.string(), preset));
    };
  };
  auto input_pdf = [](std::string (*make)()) {
    return [make](const fs::path& dir) {
      write_text(dir / "in.pdf", make());
      put_old_file(dir / "out.pdf");
    };
  };
  auto images = [](const fs::path& dir, const fs::path& output) {
    return error_of(build_pdf_from_images({(dir / "a.png").string(), (dir / "b.jpg").string()},
                                          output.string()));
  };
  auto with_images = [](const fs::path& dir) {
    test::write_bytes((dir / "a.png").string(), test::make_png(2, 2, 3, std::vector<int>(12, 90)));
    test::write_bytes((dir / "b.jpg").string(), test::make_jpeg(300, 200, 3, {20, 120, 220}));
    put_old_file(dir / "out.pdf");
  };
  const Case cases[] = {
      {"compress onto an existing file, disk full", input_pdf([] { return text_pdf(); }),
       compress("lossless"), "out.pdf", "Failed to save PDF: ", "File too large", 600},
      {"compress bytes, disk full",
       [](const fs::path& dir) { write_text(dir / "in.pdf", text_pdf()); },
       [](const fs::path& dir, const fs::path&) {
         const std::string pdf = read_text(dir / "in.pdf");
         return error_of(compress_pdf_bytes_via_temp(Bytes(pdf.begin(), pdf.end()), "lossless"));
       },
       "in.pdf", "Failed to write temp file: ", "File too large", 600},
      {"compress fails to save onto an existing file (no catalog)",
       input_pdf([] { return classic_pdf({"<< /Type /Pages /Kids [] /Count 0 >>"}); }),
       compress("maximum"), "out.pdf", "Failed to load PDF: "},
      {"compress, damaged encryption dictionary", input_pdf(damaged_encryption_pdf),
       compress("lossless"), "out.pdf", "Failed to save PDF: the new file does not read back: "},
      {"compress, page dictionary nested 600 deep", input_pdf(deeply_nested_page_pdf),
       compress("balanced"), "out.pdf",
       "Failed to load PDF: the document is damaged: page 1 cannot be read"},
      {"compress, truncated file with no page left", input_pdf(truncated_linearized_pdf),
       compress("lossless"), "out.pdf", "Failed to load PDF: the document has no readable pages"},
      {"compress, page tree counting pages that are not there",
       input_pdf(page_tree_without_pages_pdf), compress("lossless"), "out.pdf",
       "Failed to load PDF: the document has no readable pages"},
      {"compress a device",
       [](const fs::path& dir) { put_old_file(dir / "out.pdf"); },
       [](const fs::path&, const fs::path& output) {
         return error_of(compress_pdf_file("/dev/zero", output.string(), "maximum"));
       },
       "out.pdf", "Failed to load PDF: /dev/zero: not a regular file"},
      {"compress a FIFO without waiting for a writer",
       [](const fs::path& dir) {
         ::mkfifo((dir / "in.pdf").c_str(), 0600);
         put_old_file(dir / "out.pdf");
       },
       compress("lossless"), "out.pdf", "Failed to load PDF: ", "not a regular file"},
      {"images to PDF onto an existing file, disk full", with_images, images, "out.pdf",
       "Failed to save PDF: ", "File too large", 1000},
      {"images to PDF onto one of its images, spelt another way", with_images,
       [](const fs::path& dir, const fs::path&) {
         return error_of(build_pdf_from_images({(dir / "a.png").string(), (dir / "b.jpg").string()},
                                               (dir / "." / "b.jpg").string()));
       },
       "b.jpg", "The output file must not be one of the images: "},
      {"images to PDF onto a FIFO",
       [with_images](const fs::path& dir) {
         with_images(dir);
         ::mkfifo((dir / "fifo.pdf").c_str(), 0600);
       },
       [images](const fs::path& dir, const fs::path& output) {
         // A reader, so that a regression opening it for writing fails the test, not hangs it.
         const int reader = ::open(output.c_str(), O_RDONLY | O_NONBLOCK);
         std::string error = images(dir, output);
         ::close(reader);
         return error;
       },
       "fifo.pdf", "Failed to save PDF: not a regular file"},
      {"JPEG export over an earlier image, disk full",
       [](const fs::path& dir) {
         test::make_pdf((dir / "doc.pdf").string(), {{612, 792, ""}});
         fs::create_directory(dir / "pages");
         put_old_file(dir / "pages" / "doc_page_001.jpg");
       },
       [this](const fs::path& dir, const fs::path&) {
         return error_of(render_pdf_pages(sink, (dir / "doc.pdf").string(),
                                          (dir / "pages").string(), "jpg", 72, std::nullopt));
       },
       "pages/doc_page_001.jpg", "Failed to encode page 1 as JPEG: ", "File too large", 1000},
      {"images to PDF with a device among the images", with_images,
       [](const fs::path& dir, const fs::path& output) {
         return error_of(build_pdf_from_images({(dir / "a.png").string(), "/dev/zero"},
                                               output.string()));
       },
       "out.pdf", "Failed to read /dev/zero: not a regular file"},
      {"export of a FIFO without waiting for a writer",
       [](const fs::path& dir) { ::mkfifo((dir / "in.pdf").c_str(), 0600); },
       [this](const fs::path& dir, const fs::path& output) {
         return error_of(render_pdf_pages(sink, (dir / "in.pdf").string(), output.string(), "png",
                                          72, std::nullopt));
       },
       "pages", "Failed to load PDF: not a regular file"},
      {"export of a page tree whose pages are not there",
       [](const fs::path& dir) { write_text(dir / "in.pdf", page_tree_without_pages_pdf()); },
       [this](const fs::path& dir, const fs::path& output) {
         return error_of(render_pdf_pages(sink, (dir / "in.pdf").string(), output.string(), "png",
                                          72, std::nullopt));
       },
       "pages", "Failed to load PDF: the document has no readable pages"},
  };

  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path work = dir.path() / std::to_string(++number);
    fs::create_directory(work);
    c.prepare(work);
    const fs::path output = work / c.output_name;
    const Snapshot before = snapshot(output);
    std::vector<fs::path> present;
    for (const auto& entry : fs::recursive_directory_iterator(work)) present.push_back(entry.path());

    std::string error;
    {
      FileSizeLimit limit(c.file_size_limit);
      error = c.run(work, output);
    }

    EXPECT_TRUE(error.starts_with(c.error_start)) << error;
    EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
    const Snapshot after = snapshot(output);
    EXPECT_EQ(after.exists, before.exists);
    EXPECT_EQ(after.bytes, before.bytes);
    EXPECT_EQ(after.mode, before.mode);
    for (const auto& entry : fs::recursive_directory_iterator(work))
      EXPECT_NE(std::find(present.begin(), present.end(), entry.path()), present.end())
          << "left behind: " << entry.path();
    for (const auto& entry : fs::directory_iterator(tmp.path()))
      ADD_FAILURE() << "left in the temporary folder: " << entry.path();
  }
}

// The hostile inputs the writer can still handle come out whole; a file replaced in place keeps
// its mode, a new one gets the usual mode under the umask.
TEST_F(HostileFilesTest, SuccessesReadBackAndKeepTheMode) {
  const fs::path in = dir.path() / "in.pdf";

  write_text(in, text_pdf(1, "", /*with_size=*/false));
  auto no_size = compress_pdf_file(in.string(), (dir.path() / "new.pdf").string(), "lossless");
  ASSERT_TRUE(no_size) << no_size.error();
  EXPECT_LT(no_size->compressed_size, no_size->original_size);
  QPDF strict;
  strict.setAttemptRecovery(false);
  strict.setSuppressWarnings(true);
  strict.processFile((dir.path() / "new.pdf").c_str());
  EXPECT_EQ(strict.getAllPages().size(), 1u);
  EXPECT_FALSE(strict.anyWarnings());
  const mode_t mask = ::umask(022);
  ::umask(mask);
  EXPECT_EQ(fs::status(dir.path() / "new.pdf").permissions(),
            static_cast<fs::perms>(0666 & ~mask));

  write_text(in, text_pdf(2));
  ::chmod(in.c_str(), 0644);
  auto in_place = compress_pdf_file(in.string(), in.string(), "maximum");
  ASSERT_TRUE(in_place) << in_place.error();
  EXPECT_LT(in_place->compressed_size, in_place->original_size);
  EXPECT_EQ(fs::status(in).permissions(), static_cast<fs::perms>(0644));

  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"in.pdf", "new.pdf"}));
}

// Pages up to A0 export at 300 dpi in either format, whole and where they belong; the crafted
// pages past the cap are refused before any bitmap is made, and leave no file.
TEST_F(HostileFilesTest, LargePagesExportAndOversizedPagesAreRefused) {
  // A0, with a black 100 pt square whose lower left corner is at (1950, 20) pt.
  test::make_pdf(dir.file("a0.pdf"), {{2384, 3370, "0 0 0 rg 1950 20 100 100 re f"}});
  test::make_pdf(dir.file("30000pt.pdf"), {{30000, 30000, ""}});
  test::make_pdf(dir.file("7600pt.pdf"), {{7600, 7600, ""}});
  const auto refusal = [](const std::string& size) {
    return "Failed to render page 1: the page would be " + size +
           " pixels, more than the 268435456 pixels a page may have; choose a lower resolution";
  };
  struct Row {
    const char* input;
    const char* format;
    std::uint32_t dpi;
    std::string file_name;  // empty when refused
    std::string error;
  } rows[] = {
      {"a0.pdf", "png", 300, "a0_page_001.png", ""},
      {"a0.pdf", "jpg", 300, "a0_page_001.jpg", ""},
      {"30000pt.pdf", "png", 72, "", refusal("30000x30000")},
      {"7600pt.pdf", "jpg", 300, "", refusal("31666x31666")},
  };
  // At 300 dpi a point is 4.1666665 pixels (300 / 72 in single precision).
  constexpr int kWidth = 9933, kHeight = 14041;
  const double scale = 300.0 / 72.0;
  const double square = 100 * scale;
  const double white_mean = 255.0 * (1.0 - square * square / (double{kWidth} * kHeight));
  int number = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.input) + " " + row.format);
    const fs::path out = dir.path() / ("out" + std::to_string(++number));
    auto pages =
        render_pdf_pages(sink, dir.file(row.input), out.string(), row.format, row.dpi, std::nullopt);
    std::vector<std::string> left;
    std::error_code no_folder;
    for (const auto& entry : fs::directory_iterator(out, no_folder))
      left.push_back(entry.path().filename().string());
    if (row.file_name.empty()) {
      ASSERT_FALSE(pages);
      EXPECT_EQ(pages.error(), row.error);
      EXPECT_TRUE(left.empty());
      continue;
    }
    ASSERT_TRUE(pages) << pages.error();
    ASSERT_EQ(pages->size(), 1u);
    const PageImage& page = pages->front();
    EXPECT_EQ(page.width, static_cast<std::uint32_t>(kWidth));
    EXPECT_EQ(page.height, static_cast<std::uint32_t>(kHeight));
    EXPECT_EQ(page.file_name, row.file_name);
    EXPECT_EQ(page.file_path, (out / row.file_name).string());
    EXPECT_EQ(left, std::vector<std::string>{row.file_name});
    const test::Size header = test::image_size(page.file_path);
    EXPECT_EQ(header.width, kWidth);
    EXPECT_EQ(header.height, kHeight);
    // Decoded to the last row: black only inside the square, white everywhere else.
    const test::BandStats stats = test::first_band_stats(page.file_path);
    EXPECT_EQ(stats.min, 0);
    EXPECT_GE(stats.min_x, static_cast<int>(1950 * scale));
    EXPECT_LE(stats.min_x, static_cast<int>(2050 * scale));
    EXPECT_GE(stats.min_y, static_cast<int>((3370 - 120) * scale));
    EXPECT_LE(stats.min_y, static_cast<int>((3370 - 20) * scale));
    EXPECT_NEAR(stats.mean, white_mean, 0.05);
  }
  for (const auto& entry : fs::directory_iterator(tmp.path()))
    ADD_FAILURE() << "left in the temporary folder: " << entry.path();
}

}  // namespace
}  // namespace folvane
