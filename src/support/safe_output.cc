#include "support/safe_output.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

#include "support/file_descriptor.h"
#include "support/file_io.h"
#include "support/regular_file.h"

namespace folvane {
namespace {

std::string last_error() { return std::strerror(errno); }

// The process's umask, read without changing it (umask(2) can only set it, and setting it even
// for a moment races with every other thread creating files).
mode_t current_umask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("Umask:")) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  }
  return 022;
}

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

struct WorkingFile {
  FileDescriptor fd;
  std::string path;
};

// Beside the target, so that a rename can replace it. Its name does not grow with the
// target's: every name the folder accepts can be written.
std::expected<WorkingFile, std::string> make_working_file(const std::string& target) {
  std::string path = folder_of(target) + "/.folvane-XXXXXX";
  FileDescriptor fd(::mkostemp(path.data(), O_CLOEXEC));  // O_EXCL, mode 0600
  if (fd.get() < 0) return std::unexpected(last_error());
  return WorkingFile{std::move(fd), std::move(path)};
}

// Gives the working file the owner and group of the file it is to replace; false when this user
// may not.
bool takes_owner_of(int fd, const struct stat& original) {
  struct stat made {};
  if (::fstat(fd, &made) != 0) return false;
  if (made.st_uid == original.st_uid && made.st_gid == original.st_gid) return true;
  return ::fchown(fd, original.st_uid, original.st_gid) == 0;
}

}  // namespace

SafeOutput::SafeOutput(Road road, std::string target, std::string working, int fd,
                       int target_fd, mode_t final_mode)
    : road_(road),
      target_(std::move(target)),
      working_(std::move(working)),
      fd_(fd),
      target_fd_(target_fd),
      final_mode_(final_mode) {}

SafeOutput::SafeOutput(SafeOutput&& other) noexcept
    : road_(other.road_),
      target_(std::move(other.target_)),
      working_(std::move(other.working_)),
      fd_(std::exchange(other.fd_, -1)),
      target_fd_(std::exchange(other.target_fd_, -1)),
      final_mode_(other.final_mode_),
      finished_(other.finished_),
      done_(std::exchange(other.done_, true)) {}

SafeOutput::~SafeOutput() { discard(); }

std::expected<SafeOutput, std::string> SafeOutput::create(const std::string& target_text) {
  if (target_text.empty()) return std::unexpected(std::strerror(ENOENT));
  std::string target = target_text;
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) {
    if (errno != ENOENT) return std::unexpected(last_error());
    // A new file: it appears only once complete.
    auto working = make_working_file(target);
    if (!working) return std::unexpected(working.error());
    return SafeOutput(Road::kReplace, std::move(target), std::move(working->path),
                      working->fd.release(), -1, 0666 & ~current_umask());
  }
  if (S_ISLNK(st.st_mode)) {
    // The link stays and the file it names is written; a link to nothing is not followed.
    char* resolved = ::realpath(target.c_str(), nullptr);
    if (resolved == nullptr) return std::unexpected(last_error());
    target = resolved;
    std::free(resolved);
    if (::stat(target.c_str(), &st) != 0) return std::unexpected(last_error());
  }
  if (S_ISDIR(st.st_mode)) return std::unexpected(std::strerror(EISDIR));
  if (!S_ISREG(st.st_mode)) return std::unexpected(std::string(kNotRegularFile));

  // Whatever the road, the user must be allowed to write the file itself: a read-only file is
  // refused, not replaced. Non-blocking, so a FIFO swapped in meanwhile is not waited on.
  FileDescriptor existing(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (existing.get() < 0) return std::unexpected(last_error());
  if (::fstat(existing.get(), &st) != 0) return std::unexpected(last_error());
  if (!S_ISREG(st.st_mode)) return std::unexpected(std::string(kNotRegularFile));
  const mode_t mode = st.st_mode & 07777;

  // Replacing a file with other names would part it from them; replacing one that the working
  // file cannot take the owner and group of would hand the file to this user.
  if (st.st_nlink <= 1) {
    if (auto working = make_working_file(target); working) {
      if (takes_owner_of(working->fd.get(), st))
        return SafeOutput(Road::kReplace, std::move(target), std::move(working->path),
                          working->fd.release(), -1, mode);
      ::unlink(working->path.c_str());
    }
  }

  const int flags = ::fcntl(existing.get(), F_GETFL);
  if (flags < 0 || ::fcntl(existing.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
    return std::unexpected(last_error());
  FileDescriptor gathered(::memfd_create("folvane-output", MFD_CLOEXEC));
  if (gathered.get() < 0) return std::unexpected(last_error());
  std::string readable = "/proc/self/fd/" + std::to_string(gathered.get());
  return SafeOutput(Road::kInPlace, std::move(target), std::move(readable), gathered.release(),
                    existing.release(), mode);
}

std::expected<void, std::string> SafeOutput::write(std::span<const std::uint8_t> data) {
  if (fd_ < 0 || finished_) return std::unexpected(std::strerror(EBADF));
  return write_all(fd_, data);
}

std::expected<void, std::string> SafeOutput::finish() {
  if (finished_) return {};
  if (fd_ < 0 || done_) return std::unexpected(std::strerror(EBADF));
  if (road_ == Road::kInPlace) {
    // The gathered bytes stay open, readable at working_path(), until commit().
    finished_ = true;
    return {};
  }
  // A write that did not fail can still be lost: fsync and close report what never reached
  // the disk (a full disk on some file systems, an I/O error, a quota).
  if (::fsync(fd_) != 0 && errno != EINVAL) return std::unexpected(last_error());
  if (::fchmod(fd_, final_mode_) != 0) return std::unexpected(last_error());
  if (::close(std::exchange(fd_, -1)) != 0) return std::unexpected(last_error());
  finished_ = true;
  return {};
}

std::expected<void, std::string> SafeOutput::commit() {
  if (auto finished = finish(); !finished) return finished;
  if (road_ == Road::kInPlace) {
    auto written = write_in_place();
    if (written) done_ = true;
    return written;
  }
  if (::rename(working_.c_str(), target_.c_str()) != 0) return std::unexpected(last_error());
  // The folder is not synced: after a crash the rename may be lost, but never the old file,
  // and a sync per file would cost every page of an export a second disk flush.
  done_ = true;
  return {};
}

std::expected<void, std::string> SafeOutput::write_in_place() {
  struct stat gathered {}, old {};
  if (::fstat(fd_, &gathered) != 0 || ::fstat(target_fd_, &old) != 0)
    return std::unexpected(last_error());
  const off_t size = gathered.st_size;
  // Room first, while the old bytes are still whole: a full disk or quota stops here. File
  // systems without fallocate go on and can only fail in the write itself.
  if (size > old.st_size && ::fallocate(target_fd_, 0, 0, size) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS)
    return std::unexpected(last_error());
  if (::lseek(fd_, 0, SEEK_SET) < 0 || ::lseek(target_fd_, 0, SEEK_SET) < 0)
    return std::unexpected(last_error());
  if (auto copied = copy_to_end(fd_, target_fd_); !copied) return copied;
  if (::ftruncate(target_fd_, size) != 0) return std::unexpected(last_error());
  if (::fsync(target_fd_) != 0 && errno != EINVAL) return std::unexpected(last_error());
  if (::close(std::exchange(target_fd_, -1)) != 0) return std::unexpected(last_error());
  ::close(std::exchange(fd_, -1));
  return {};
}

void SafeOutput::discard() {
  if (done_) return;
  done_ = true;
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (target_fd_ >= 0) ::close(std::exchange(target_fd_, -1));
  if (road_ == Road::kReplace) ::unlink(working_.c_str());
}

std::expected<void, std::string> write_file_safely(const std::string& target,
                                                   std::span<const std::uint8_t> data) {
  auto output = SafeOutput::create(target);
  if (!output) return std::unexpected(output.error());
  if (auto written = output->write(data); !written) return written;
  return output->commit();
}

std::expected<void, std::string> copy_file_safely(const std::string& source,
                                                  const std::string& target) {
  auto input = open_regular_file(source);
  if (!input) return std::unexpected(input.error());
  auto output = SafeOutput::create(target);
  if (!output) return std::unexpected(output.error());
  if (auto copied = copy_to_end(input->get(), output->fd()); !copied) return copied;
  return output->commit();
}

bool names_same_file(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  std::error_code ea, eb;
  const auto pa = std::filesystem::absolute(a, ea).lexically_normal();
  const auto pb = std::filesystem::absolute(b, eb).lexically_normal();
  return !ea && !eb && pa == pb;
}

}  // namespace folvane
