#include "support/safe_output.h"

#include <fcntl.h>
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

}  // namespace

SafeOutput::SafeOutput(std::string target, std::string working, int fd, mode_t final_mode)
    : target_(std::move(target)), working_(std::move(working)), fd_(fd), final_mode_(final_mode) {}

SafeOutput::SafeOutput(SafeOutput&& other) noexcept
    : target_(std::move(other.target_)),
      working_(std::move(other.working_)),
      fd_(std::exchange(other.fd_, -1)),
      final_mode_(other.final_mode_),
      finished_(other.finished_),
      done_(std::exchange(other.done_, true)) {}

SafeOutput::~SafeOutput() { discard(); }

std::expected<SafeOutput, std::string> SafeOutput::create(const std::string& target_text) {
  if (target_text.empty()) return std::unexpected(std::strerror(ENOENT));
  std::string target = target_text;
  mode_t final_mode = 0666 & ~current_umask();
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) {
      // The link stays and the file it names is replaced; a link to nothing is not followed.
      char* resolved = ::realpath(target.c_str(), nullptr);
      if (resolved == nullptr) return std::unexpected(last_error());
      target = resolved;
      std::free(resolved);
      if (::stat(target.c_str(), &st) != 0) return std::unexpected(last_error());
    }
    if (S_ISDIR(st.st_mode)) return std::unexpected(std::strerror(EISDIR));
    if (!S_ISREG(st.st_mode)) return std::unexpected(std::string(kNotRegularFile));
    final_mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    return std::unexpected(last_error());
  }

  const std::string name = std::filesystem::path(target).filename().string();
  std::string pattern = folder_of(target) + "/." + name + ".folvane-XXXXXX";
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);  // O_EXCL, mode 0600
  if (fd < 0) return std::unexpected(last_error());
  return SafeOutput(std::move(target), std::move(pattern), fd, final_mode);
}

std::expected<void, std::string> SafeOutput::write(std::span<const std::uint8_t> data) {
  if (fd_ < 0) return std::unexpected(std::strerror(EBADF));
  return write_all(fd_, data);
}

std::expected<void, std::string> SafeOutput::finish() {
  if (finished_) return {};
  if (fd_ < 0 || done_) return std::unexpected(std::strerror(EBADF));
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
  if (::rename(working_.c_str(), target_.c_str()) != 0) return std::unexpected(last_error());
  // The folder is not synced: after a crash the rename may be lost, but never the old file,
  // and a sync per file would cost every page of an export a second disk flush.
  done_ = true;
  return {};
}

void SafeOutput::discard() {
  if (done_) return;
  done_ = true;
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  ::unlink(working_.c_str());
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
  std::uint8_t block[1 << 16];
  for (;;) {
    const ssize_t got = ::read(input->get(), block, sizeof block);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(last_error());
    }
    if (got == 0) break;
    if (auto written = output->write({block, static_cast<std::size_t>(got)}); !written)
      return written;
  }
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
