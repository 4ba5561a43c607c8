/*
 * Hands out room from large aligned blocks and reads whole files into it. take() carves each
 * request from the end of the newest block, opening a new block when that one lacks room;
 * shrink_last() can give back the tail of the latest request only. read_file_into() takes room for
 * the size the file reports and then trims or grows it. When a new block opens, what is left of
 * the old one is never used again; every block lives until the arena is destroyed.
 */
#include "convert/stream_arena.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "support/byte_buffer.h"
#include "support/file_descriptor.h"
#include "support/huge_pages.h"
#include "support/regular_file.h"

namespace folvane::convert {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kBlock = std::size_t{32} << 20;

std::string last_error() { return std::strerror(errno); }

}  // namespace

void StreamArena::Free::operator()(std::uint8_t* block) const { std::free(block); }

std::span<std::uint8_t> StreamArena::take(std::size_t size) {
  // A new block is opened when there is none yet, so even take(0) on an empty arena allocates one.
  if (blocks_.empty() || blocks_.back().size - blocks_.back().used < size) {
    // This keeps the rounding below from wrapping around, and fails the same way a refused
    // allocation does.
    if (size > SIZE_MAX - kBlock) throw std::bad_alloc();
    const std::size_t block_size =
        std::max(kBlock, (size + kHugePage - 1) / kHugePage * kHugePage);
    auto* data = static_cast<std::uint8_t*>(std::aligned_alloc(kHugePage, block_size));
    if (data == nullptr) throw std::bad_alloc();
    prefer_huge_pages(data, block_size);
    blocks_.push_back(Block{std::unique_ptr<std::uint8_t, Free>(data), block_size, 0});
  }
  Block& block = blocks_.back();
  std::span<std::uint8_t> room(block.data.get() + block.used, size);
  block.used += size;
  return room;
}

void StreamArena::shrink_last(std::span<std::uint8_t> last, std::size_t keep) {
  if (blocks_.empty() || keep >= last.size()) return;
  Block& block = blocks_.back();
  // Only room that still ends at the block's fill mark can be handed back; for any other span
  // nothing changes.
  if (last.data() + last.size() == block.data.get() + block.used) {
    block.used -= last.size() - keep;
  }
}

std::expected<std::span<std::uint8_t>, std::string> read_file_into(const std::string& path,
                                                                   StreamArena& arena) {
  struct stat st {};
  auto opened = open_regular_file(path, &st);
  if (!opened) return std::unexpected(opened.error());
  FileDescriptor fd = std::move(*opened);

  std::span<std::uint8_t> room =
      arena.take(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0);
  std::size_t have = 0;
  while (have < room.size()) {
    const ssize_t got = ::read(fd.get(), room.data() + have, room.size() - have);
    if (got < 0) {
      if (errno == EINTR) continue;
      const std::string error = last_error();
      // After a read error, all of this call's room is given back.
      arena.shrink_last(room, 0);
      return std::unexpected(error);
    }
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  if (have < room.size()) {
    // The file was shorter than reported, so the unread tail goes back to the arena.
    arena.shrink_last(room, have);
    return room.first(have);
  }

  // The expected size is in; a file that grows (or reports no size) reads on in pieces, and
  // the whole then moves to room of its full length.
  ByteBuffer more;
  for (;;) {
    if (more.size() >= kReadGrowthLimit) return std::unexpected(std::strerror(EFBIG));
    // Each piece is read into 64 KiB on the stack and appended to `more`.
    std::uint8_t piece[65536];
    const ssize_t got = ::read(fd.get(), piece, sizeof piece);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(last_error());
    }
    if (got == 0) break;
    more.insert(more.end(), piece, piece + got);
  }
  if (more.empty()) return room;
  // The pieces cannot extend `room` in place, so both parts are copied into one new span. A file
  // reporting size 0 that yields 100 bytes ends up in take(100).
  std::span<std::uint8_t> whole = arena.take(have + more.size());
  std::copy(room.begin(), room.end(), whole.begin());
  std::copy(more.begin(), more.end(), whole.begin() + static_cast<std::ptrdiff_t>(have));
  return whole;
}

}  // namespace folvane::convert
