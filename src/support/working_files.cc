/*
 * Names and creates working files and folders in the system temporary directory.
 * make_private_folder lets mkdtemp pick a unique name. create_working_folder and
 * write_working_file try "{stem}", then "{stem}_1", "{stem}_2" and so on, and claim a name only by
 * creating it exclusively. A name that exists moves on to the next number, and any other error
 * stops at once. A file that cannot be written whole is removed before the error returns.
 */
#include "support/working_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "support/file_io.h"

namespace folvane {
namespace {

// Enough to step past every other call that started in the same millisecond.
constexpr int kAttempts = 10000;

// candidate("a", 0, ".pdf") is "a.pdf" and candidate("a", 3, ".pdf") is "a_3.pdf".
std::string candidate(const std::string& stem, int k, const std::string& ext) {
  return k == 0 ? stem + ext : stem + "_" + std::to_string(k) + ext;
}

}  // namespace

std::string working_file_name(std::string_view prefix, std::uint64_t ms,
                              std::string_view extension) {
  std::string name(prefix);
  name += std::to_string(ms);
  name += extension;
  return name;
}

std::expected<std::filesystem::path, std::string> make_private_folder(std::string_view prefix) {
  std::error_code error;
  std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) return std::unexpected(error.message());
  std::string pattern = (base / (std::string(prefix) + "XXXXXX")).string();
  // mkdtemp overwrites the six X's in pattern's buffer and creates the folder with mode 0700, so
  // pattern then holds the real path.
  if (::mkdtemp(pattern.data()) == nullptr) return std::unexpected(std::strerror(errno));
  return std::filesystem::path(pattern);
}

// mkdir and O_EXCL fail when the name exists, so two calls can never both take one name.
std::expected<std::filesystem::path, std::string> create_working_folder(const std::string& stem) {
  std::error_code ec;
  const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  if (ec) return std::unexpected(ec.message());
  // Creates a missing temporary directory; an existing one is not an error.
  std::filesystem::create_directories(tmp, ec);
  if (ec) return std::unexpected(ec.message());
  for (int k = 0; k < kAttempts; ++k) {
    std::filesystem::path folder = tmp / candidate(stem, k, "");
    if (::mkdir(folder.c_str(), 0700) == 0) return folder;
    if (errno != EEXIST) return std::unexpected(std::strerror(errno));
  }
  // All 10000 names were taken, and this is reported as "exists".
  return std::unexpected(std::strerror(EEXIST));
}

std::expected<std::filesystem::path, std::string> write_working_file(
    const std::string& stem, const std::string& ext, std::span<const std::uint8_t> data) {
  std::error_code ec;
  const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  if (ec) return std::unexpected(ec.message());
  for (int k = 0; k < kAttempts; ++k) {
    std::filesystem::path file = tmp / candidate(stem, k, ext);
    // With O_EXCL any existing entry, a symbolic link included, fails with EEXIST and the next
    // number is tried. Nothing is opened through it.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return std::unexpected(std::strerror(errno));
    }
    if (auto written = write_all(fd, data); !written) {
      ::close(fd);
      ::unlink(file.c_str());
      return std::unexpected(std::move(written.error()));
    }
    // close() can report a delayed write error, so a failed close also removes the file.
    if (::close(fd) != 0) {
      std::string message = std::strerror(errno);
      ::unlink(file.c_str());
      return std::unexpected(std::move(message));
    }
    return file;
  }
  return std::unexpected(std::strerror(EEXIST));
}

}  // namespace folvane
