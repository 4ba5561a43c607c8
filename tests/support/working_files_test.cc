/*
 * Checks the working-file helpers with the temporary directory pointed at a scratch folder. Eight
 * threads ask at once for a folder and a file under one fixed stem, and the test requires eight
 * distinct folders and eight distinct files, one of each being the bare stem. Each file must still
 * hold the one byte its own thread wrote. A second test keeps unix_millis within fixed bounds.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>

#include "convert_fixtures.h"
#include "support/unix_millis.h"
#include "support/working_files.h"

namespace folvane {
namespace {

// Calls made in the same millisecond share the stem; each must still get a folder of its own.
TEST(WorkingFiles, SameStemGivesDistinctFoldersAndFiles) {
  test::TempDir tmp;
  test::ScopedTmpdir scoped(tmp.path());
  // Sized up front so each thread writes only its own slot and needs no lock.
  std::vector<std::filesystem::path> folders(8), files(8);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    // The index is captured by value so each thread keeps its own; the vectors are shared by
    // reference.
    threads.emplace_back([&, i] {
      folders[i] = create_working_folder("folvane_img2pdf_1712345678901").value();
      const Bytes data{static_cast<std::uint8_t>(i)};
      files[i] = write_working_file("folvane_export_1712345678901", ".pdf", data).value();
    });
  }
  for (auto& t : threads) t.join();
  std::set<std::filesystem::path> distinct_folders(folders.begin(), folders.end());
  std::set<std::filesystem::path> distinct_files(files.begin(), files.end());
  EXPECT_EQ(distinct_folders.size(), 8u);
  EXPECT_EQ(distinct_files.size(), 8u);
  // Exactly one caller gets the plain stem; the other seven must get other names.
  EXPECT_TRUE(distinct_folders.contains(tmp.path() / "folvane_img2pdf_1712345678901"));
  EXPECT_TRUE(distinct_files.contains(tmp.path() / "folvane_export_1712345678901.pdf"));
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(test::read_bytes(files[i].string()), Bytes{static_cast<std::uint8_t>(i)});
}

TEST(WorkingFiles, MillisecondsSinceTheEpoch) {
  // 2020-01-01 and 2100-01-01 in milliseconds.
  EXPECT_GT(unix_millis(), 1577836800000u);
  EXPECT_LT(unix_millis(), 4102444800000u);
}

}  // namespace
}  // namespace folvane
