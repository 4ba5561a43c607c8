// Image data read into the document's arena: every file whole and exact, room given back only
// at the end, and files kept intact across the arena's blocks.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "convert/convert.h"
#include "convert/stream_arena.h"
#include "convert_fixtures.h"

namespace folvane::convert {
namespace {

using test::TempDir;

Bytes copy_of(std::span<const std::uint8_t> span) { return Bytes(span.begin(), span.end()); }

TEST(StreamArena, ReadsEachFileWholeOrSaysWhy) {
  TempDir dir;
  StreamArena arena;
  const Bytes small{1, 2, 3};
  Bytes large(3 << 20);
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 31);
  test::write_bytes(dir.file("small"), small);
  test::write_bytes(dir.file("large"), large);
  test::write_bytes(dir.file("empty"), {});

  auto a = read_file_into(dir.file("small"), arena);
  auto b = read_file_into(dir.file("large"), arena);
  auto c = read_file_into(dir.file("empty"), arena);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(copy_of(*a), small);
  EXPECT_EQ(copy_of(*b), large);
  EXPECT_TRUE(c->empty());

  // A file that reports no size is read to its end all the same.
  std::ifstream version("/proc/version", std::ios::binary);
  const Bytes expected{std::istreambuf_iterator<char>(version), std::istreambuf_iterator<char>()};
  auto proc = read_file_into("/proc/version", arena);
  ASSERT_TRUE(proc);
  EXPECT_FALSE(proc->empty());
  EXPECT_EQ(copy_of(*proc), expected);

  EXPECT_EQ(read_file_into(dir.file("missing"), arena).error(), std::strerror(ENOENT));
  EXPECT_EQ(read_file_into(dir.path().string(), arena).error(), std::strerror(EISDIR));
  EXPECT_EQ(copy_of(*a), small) << "what was read before stays";
}

TEST(StreamArena, GivesBackOnlyTheRoomTakenLast) {
  StreamArena arena;
  auto first = arena.take(100);
  auto second = arena.take(50);
  arena.shrink_last(first, 0);  // not the last: nothing changes
  EXPECT_EQ(arena.take(10).data(), second.data() + 50);
  auto last = arena.take(40);
  arena.shrink_last(last, 15);
  EXPECT_EQ(arena.take(1).data(), last.data() + 15);
}

// A decoded image between JPEG files gives its room to the next file, and files too large to
// share a block of the arena start new ones: each JPEG still goes in byte for byte.
TEST(StreamArena, JpegFilesGoInExactlyAcrossBlocks) {
  TempDir dir;
  std::vector<std::string> paths;
  std::vector<Bytes> jpegs;
  for (int i = 0; i < 3; ++i) {
    // Bytes after the end-of-image marker are part of the file, and pass through with it.
    Bytes jpeg = test::make_jpeg(40 + i, 30, 3, {10.0 * i, 100, 200});
    jpeg.resize(jpeg.size() + (13 << 20), static_cast<std::uint8_t>(0x41 + i));
    paths.push_back(dir.file("photo" + std::to_string(i) + ".jpg"));
    test::write_bytes(paths.back(), jpeg);
    jpegs.push_back(std::move(jpeg));
    paths.push_back(dir.file("flat" + std::to_string(i) + ".png"));
    test::write_bytes(paths.back(), test::make_png(1, 1, 3, {i, i, i}));
  }
  const std::string out = dir.file("out.pdf");
  auto result = build_pdf_from_images(paths, out);
  ASSERT_TRUE(result) << result.error();

  QPDF pdf;
  pdf.processFile(out.c_str());
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    auto data = pdf.getObjectByID(2 + 6 * i, 0).getRawStreamData();
    EXPECT_TRUE(Bytes(data->getBuffer(), data->getBuffer() + data->getSize()) == jpegs[i]);
  }
}

}  // namespace
}  // namespace folvane::convert
