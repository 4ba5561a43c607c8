// Compressing a document given as bytes: working files, results, concurrent calls.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "compress/compress.h"
#include "pdf_fixture.h"

namespace folvane::compress {
namespace {

Bytes to_bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Each page gets 3000 spaces of content padding and a zlib-compressed 200x150 RGB image seeded by
// its page index, so the pages differ and the file has room to shrink. The function returns the
// bytes of the written file.
std::string document_with_pages(const std::filesystem::path& path, int pages) {
  test::PdfFixture pdf;
  for (int p = 0; p < pages; ++p) {
    QPDFObjectHandle page = pdf.add_page(std::string(3000, ' ') + "0 0 m 10 10 l S\n");
    pdf.add_image(page,
                  "<< /Width 200 /Height 150 /BitsPerComponent 8 /ColorSpace /DeviceRGB "
                  "/Filter /FlateDecode >>",
                  test::zlib_of(test::pixels_of(test::photo_like(200, 150, 3, p))));
  }
  pdf.write(path);
  return test::read_file(path);
}

// Page counting needs a file, so the bytes are written to the given scratch path first. Each
// thread passes its own path so that concurrent checks do not overwrite each other.
std::size_t pages_of(const Bytes& data, const std::filesystem::path& scratch) {
  test::write_file(scratch, std::string(data.begin(), data.end()));
  return test::page_count(scratch);
}

// Points the system temporary directory at a folder of the test's own, to see what is left.
class CompressBytesTest : public testing::Test {
 protected:
  void SetUp() override {
    // Any existing TMPDIR is saved first, so that TearDown can restore it, or unset it when there
    // was none.
    if (const char* old = std::getenv("TMPDIR")) old_tmpdir_ = old;
    std::filesystem::create_directory(files_.path() / "tmp");
    ::setenv("TMPDIR", (files_.path() / "tmp").c_str(), 1);
  }
  void TearDown() override {
    if (old_tmpdir_) {
      ::setenv("TMPDIR", old_tmpdir_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }
  // Empty means that every working file created under TMPDIR during the call was removed again.
  bool temp_dir_empty() { return std::filesystem::is_empty(files_.path() / "tmp"); }

  test::ScratchDir files_;
  std::optional<std::string> old_tmpdir_;
};

// Both sizes must match the input length and the returned buffer. The returned bytes must also
// pass the qpdf check with both pages present.
TEST_F(CompressBytesTest, ReturnsTheCompressedBytesAndLeavesNoWorkingFiles) {
  const std::string input = document_with_pages(files_ / "in.pdf", 2);
  auto result = compress_pdf_bytes_via_temp(to_bytes(input), "balanced");
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(result->original_size, input.size());
  EXPECT_EQ(result->compressed_size, result->data.size());
  EXPECT_LT(result->compressed_size, result->original_size);
  EXPECT_GT(result->percent_saved, 0.0);
  test::write_file(files_ / "out.pdf", std::string(result->data.begin(), result->data.end()));
  EXPECT_TRUE(test::qpdf_check_clean(files_ / "out.pdf"));
  EXPECT_EQ(test::page_count(files_ / "out.pdf"), 2u);
  EXPECT_TRUE(temp_dir_empty());
}

// A minimal document cannot shrink, so the input bytes come back as they were, with both sizes
// equal and 0.0 saved.
TEST_F(CompressBytesTest, ADocumentThatWouldGrowComesBackUnchanged) {
  const std::string input = test::minimal_pdf();
  auto result = compress_pdf_bytes_via_temp(to_bytes(input), "maximum");
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(result->data, to_bytes(input));
  EXPECT_EQ(result->original_size, input.size());
  EXPECT_EQ(result->compressed_size, input.size());
  EXPECT_EQ(result->percent_saved, 0.0);
  EXPECT_TRUE(temp_dir_empty());
}

TEST_F(CompressBytesTest, FailuresLeaveNoWorkingFilesBehind) {
  // The empty input and the bare header both fail at the load step, and the temporary folder must
  // still be empty afterwards.
  for (const std::string& input : {std::string(), std::string("%PDF-1.7 but nothing else")}) {
    auto result = compress_pdf_bytes_via_temp(to_bytes(input), "balanced");
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().starts_with("Failed to load PDF: ")) << result.error();
    EXPECT_TRUE(temp_dir_empty());
  }
}

TEST_F(CompressBytesTest, AnUnusableTemporaryDirectoryIsAWriteFailure) {
  ::setenv("TMPDIR", (files_.path() / "missing").c_str(), 1);
  auto result = compress_pdf_bytes_via_temp(to_bytes(test::minimal_pdf()), "balanced");
  ASSERT_FALSE(result.has_value());
  EXPECT_TRUE(result.error().starts_with("Failed to write temp file: ")) << result.error();
}

TEST_F(CompressBytesTest, ConcurrentCallsKeepToTheirOwnFiles) {
  // Calls started together share the millisecond; each must still get its own document back.
  const std::string one_page = document_with_pages(files_ / "one.pdf", 1);
  const std::string three_pages = document_with_pages(files_ / "three.pdf", 3);
  // Eight threads run three rounds each. (t + round) % 2 alternates the one-page and three-page
  // inputs between neighbouring threads and between rounds, so both documents are in flight at
  // once.
  constexpr int kThreads = 8;
  constexpr int kRounds = 3;
  // Each thread writes only its own string, so no lock is needed, and an empty string means every
  // round matched.
  std::vector<std::string> failures(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        const bool small = (t + round) % 2 == 0;
        const std::string& input = small ? one_page : three_pages;
        auto result = compress_pdf_bytes_via_temp(to_bytes(input), "lossless");
        if (!result) {
          // Both original_size and the page count identify which document came back. A result that
          // belongs to the other document shows up as a wrong size or a wrong count.
          failures[t] += result.error() + "\n";
        } else if (result->original_size != input.size() ||
                   pages_of(result->data, files_ / ("check" + std::to_string(t) + ".pdf")) !=
                       (small ? 1u : 3u)) {
          failures[t] += "a result of the other document\n";
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], "") << "thread " << t;
  // This is checked only after every thread has joined, so it covers the working files of all 24
  // calls.
  EXPECT_TRUE(temp_dir_empty());
}

}  // namespace
}  // namespace folvane::compress
