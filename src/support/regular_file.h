// Opening an input file only when it is a regular file.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "support/file_descriptor.h"

namespace folvane {

inline constexpr std::string_view kNotRegularFile = "not a regular file";

// Opens `path` for reading. A folder fails with the system's "Is a directory"; a device, a FIFO
// or a socket with kNotRegularFile, without waiting for a FIFO's writer and without reading a
// byte. `info`, when given, receives the open file's status.
std::expected<FileDescriptor, std::string> open_regular_file(const std::string& path,
                                                             struct stat* info = nullptr);

// How far a regular file may grow beyond the size it had when it was opened before a whole-file
// read gives up: files of the proc kind report no size at all, but nothing should be read
// without end.
inline constexpr std::uint64_t kReadGrowthLimit = std::uint64_t{64} << 20;

}  // namespace folvane
