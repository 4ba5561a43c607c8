// Writing an output file without ever leaving it half-written: the data goes to a working file
// beside the target, which replaces the target only once it is complete and on disk.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace folvane {

class SafeOutput {
 public:
  // Creates the working file ("{dir}/.{name}.folvane-XXXXXX", O_EXCL, private until committed).
  // Refuses a target that exists and is not a regular file (a device, a FIFO, a folder): those
  // are never replaced. A symbolic link is followed, so the file it names is replaced and the
  // link stays. Errors are the system's description.
  static std::expected<SafeOutput, std::string> create(const std::string& target);

  SafeOutput(SafeOutput&& other) noexcept;
  SafeOutput& operator=(SafeOutput&&) = delete;
  // Without a commit, the working file is removed; the target was never touched.
  ~SafeOutput();

  int fd() const { return fd_; }
  const std::string& working_path() const { return working_; }

  std::expected<void, std::string> write(std::span<const std::uint8_t> data);

  // Flushes the working file to disk, gives it its final mode (the replaced file's, or what a
  // new file gets under the umask) and closes it; it can then be read back and checked.
  std::expected<void, std::string> finish();

  // finish() if not done yet, then renames the working file over the target.
  std::expected<void, std::string> commit();

  // Removes the working file now (the destructor does the same).
  void discard();

 private:
  SafeOutput(std::string target, std::string working, int fd, mode_t final_mode);

  std::string target_;
  std::string working_;
  int fd_ = -1;
  mode_t final_mode_ = 0;
  bool finished_ = false;
  bool done_ = false;  // committed or discarded
};

// The whole of `data` written to `target` through a SafeOutput.
std::expected<void, std::string> write_file_safely(const std::string& target,
                                                   std::span<const std::uint8_t> data);

// The bytes of the regular file `source` written to `target` through a SafeOutput.
std::expected<void, std::string> copy_file_safely(const std::string& source,
                                                  const std::string& target);

// Whether two texts name the same file: the same device and inode when both exist, otherwise
// the same absolute, normalised path.
bool names_same_file(const std::string& a, const std::string& b);

}  // namespace folvane
