/*
 * Reads and writes whole files with POSIX calls, reporting failures as strerror text.
 * read_whole_file opens only regular files and sizes its buffer from fstat. It keeps reading past
 * that size, but gives up once it has read more than kReadGrowthLimit beyond it. The writers loop
 * over short writes and EINTR, and copy_to_end streams blocks through write_all.
 */
#include "support/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "support/file_descriptor.h"
#include "support/huge_pages.h"
#include "support/regular_file.h"

namespace folvane {
namespace {

std::string last_error() { return std::strerror(errno); }

}  // namespace

std::expected<ByteBuffer, std::string> read_whole_file(const std::string& path) {
  struct stat st {};
  auto fd = open_regular_file(path, &st);
  if (!fd) return std::unexpected(fd.error());
  // For example, a file reported as 10 MB fails with EFBIG once 10 MB + 64 MiB have been read.
  const std::uint64_t limit = static_cast<std::uint64_t>(st.st_size) + kReadGrowthLimit;
  // A size of zero starts with an empty buffer, so the whole file goes through the 64 KiB pieces
  // below.
  ByteBuffer data(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0);
  prefer_huge_pages(data.data(), data.size());
  std::size_t have = 0;
  for (;;) {
    ssize_t got;
    if (have < data.size()) {
      got = ::read(fd->get(), data.data() + have, data.size() - have);
    } else {
      // The expected size is in; a file that grows (or reports no size) reads on in pieces.
      if (have >= limit) return std::unexpected(std::strerror(EFBIG));
      std::uint8_t more[65536];
      got = ::read(fd->get(), more, sizeof more);
      if (got > 0) data.insert(data.end(), more, more + got);
    }
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(last_error());
    }
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  // Trims the buffer when the file ended before its reported size was read.
  data.resize(have);
  return data;
}

std::expected<void, std::string> write_whole_file(const std::string& path,
                                                  std::span<const std::uint8_t> data, mode_t mode) {
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
  if (fd.get() < 0) return std::unexpected(last_error());
  if (auto written = write_all(fd.get(), data); !written) return written;
  // The descriptor is released before close, so the destructor cannot close it a second time, and
  // close's own failure is reported.
  if (::close(fd.release()) != 0) return std::unexpected(last_error());
  return {};
}

std::uint64_t file_size_or_zero(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

std::expected<void, std::string> write_all(int fd, std::span<const std::uint8_t> data) {
  while (!data.empty()) {
    const ssize_t put = ::write(fd, data.data(), data.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(last_error());
    }
    // After a short write, the rest stays in the span for the next round.
    data = data.subspan(static_cast<std::size_t>(put));
  }
  return {};
}

std::expected<void, std::string> copy_to_end(int from, int to) {
  // One 1 MiB heap block, reused for every read.
  std::vector<std::uint8_t> block(std::size_t{1} << 20);
  for (;;) {
    const ssize_t got = ::read(from, block.data(), block.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(last_error());
    }
    if (got == 0) return {};
    // An error partway through leaves `to` holding the blocks already written.
    if (auto put = write_all(to, {block.data(), static_cast<std::size_t>(got)}); !put) return put;
  }
}

}  // namespace folvane
