#include "support/regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace folvane {

std::expected<FileDescriptor, std::string> open_regular_file(const std::string& path,
                                                             struct stat* info) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer. It changes nothing for a regular
  // file's reads, and is cleared anyway once the kind is known.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) return std::unexpected(std::strerror(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return std::unexpected(std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return std::unexpected(std::strerror(EISDIR));
  if (!S_ISREG(st.st_mode)) return std::unexpected(std::string(kNotRegularFile));
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  if (info != nullptr) *info = st;
  return fd;
}

}  // namespace folvane
