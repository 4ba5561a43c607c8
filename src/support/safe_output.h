// Writing an output file without leaving it half-written and without changing what the file is.
//
// Usually the data goes to a working file beside the target, which replaces the target only once
// it is complete and on disk. Where replacing would change what the file is (it has other hard
// links, or an owner or group the working file cannot be given) or where no working file can be
// made beside it (the folder is read-only), the data is gathered in memory instead and written
// into the file itself on commit, as the desktop's own file library does.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace folvane {

class SafeOutput {
 public:
  enum class Road {
    kReplace,  // a working file renamed over the target
    kInPlace,  // gathered in memory, then written into the target
  };

  // Refuses a target that exists and is not a regular file (a device, a FIFO, a folder): those
  // are never written. A symbolic link is followed, so the file it names is written and the link
  // stays. An existing target the user may not write is refused with the system's error, before
  // anything is written. Errors are the system's description.
  static std::expected<SafeOutput, std::string> create(const std::string& target);

  SafeOutput(SafeOutput&& other) noexcept;
  SafeOutput& operator=(SafeOutput&&) = delete;
  // Without a commit, the working file or the gathered data is dropped; the target was never
  // touched.
  ~SafeOutput();

  Road road() const { return road_; }

  // Where the new bytes are written; its offset starts at 0.
  int fd() const { return fd_; }
  // A path that reads the bytes written so far, until commit() or discard().
  const std::string& working_path() const { return working_; }

  std::expected<void, std::string> write(std::span<const std::uint8_t> data);

  // Flushes the working file to disk, gives it its final mode (the replaced file's, or what a
  // new file gets under the umask) and closes it; it can then be read back and checked.
  std::expected<void, std::string> finish();

  // finish() if not done yet, then puts the new bytes at the target: renames the working file
  // over it, or writes the gathered bytes into it. An in-place write makes room for the new
  // bytes before it truncates the file, so a full disk leaves the old file whole; only an I/O
  // error halfway through the write can leave it damaged.
  std::expected<void, std::string> commit();

  // Drops the new bytes now (the destructor does the same).
  void discard();

 private:
  SafeOutput(Road road, std::string target, std::string working, int fd, int target_fd,
             mode_t final_mode);

  std::expected<void, std::string> write_in_place();

  Road road_;
  std::string target_;
  std::string working_;
  int fd_ = -1;         // the working file, or the memory the in-place bytes are gathered in
  int target_fd_ = -1;  // in place: the target, open for writing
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
