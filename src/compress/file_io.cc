/*
 * Reads and writes whole files through POSIX calls and turns each failure into the system's error
 * text. A small owner closes the descriptor on every return path. The write path closes it itself,
 * so a failing close becomes an error instead of being lost in the destructor. Reads grow a string
 * in place until a read returns zero, so a file whose size changes while it is read is still read
 * to its end.
 */
#include "compress/file_io.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folvane {
namespace {

// Owns one descriptor, and copies are deleted so it is closed once. A negative value means nothing
// is open.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now so a failed close (data not written) can be reported.
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// Reads errno when called, so it must run before any other call that could change errno.
std::string system_error_text() { return std::strerror(errno); }

}  // namespace

std::expected<std::string, std::string> read_whole_file(const std::string& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::unexpected(system_error_text());
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return std::unexpected(system_error_text());
  if (S_ISDIR(info.st_mode)) return std::unexpected(std::strerror(EISDIR));
  // Read straight into the string; the size may change while we read, so go on to the end.
  std::string data;
  std::size_t filled = 0;
  // The first request is one byte over the stated size. A file that has not grown fills it short,
  // and the next read returns zero within the same round. An empty or sizeless file starts at 64
  // KiB. Example: a 1000-byte file asks for 1001 bytes, gets 1000, then sees end of file.
  std::size_t capacity = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1 : 65536;
  int read_error = 0;
  bool at_end = false;
  while (!at_end && read_error == 0) {
    // Each round keeps the `filled` bytes already read and returns `filled` as the new length, so
    // the string ends exactly at the last byte read.
    data.resize_and_overwrite(capacity, [&](char* buffer, std::size_t size) {
      while (filled < size) {
        const ssize_t count = ::read(fd.get(), buffer + filled, size - filled);
        if (count < 0) {
          if (errno == EINTR) continue;
          read_error = errno;
          break;
        }
        if (count == 0) {
          at_end = true;
          break;
        }
        filled += static_cast<std::size_t>(count);
      }
      return filled;
    });
    capacity *= 2;
  }
  if (read_error != 0) return std::unexpected(std::strerror(read_error));
  return data;
}

std::expected<void, std::string> write_whole_file(const std::string& path, std::string_view data) {
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (fd.get() < 0) return std::unexpected(system_error_text());
  std::size_t written = 0;
  while (written < data.size()) {
    const ssize_t count = ::write(fd.get(), data.data() + written, data.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(system_error_text());
    }
    written += static_cast<std::size_t>(count);
  }
  if (fd.close() != 0) return std::unexpected(system_error_text());
  return {};
}

}  // namespace folvane
