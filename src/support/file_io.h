// Whole-file reads and writes; errors are the system's description.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <span>
#include <string>

#include "support/byte_buffer.h"

namespace folvane {

std::expected<ByteBuffer, std::string> read_whole_file(const std::string& path);

// Creates (with `mode`, less the umask) or truncates `path` and writes all of `data`; a failed
// close, which can mean the data never reached the disk, is an error too.
std::expected<void, std::string> write_whole_file(const std::string& path,
                                                  std::span<const std::uint8_t> data, mode_t mode);

// 0 when the size cannot be read.
std::uint64_t file_size_or_zero(const std::string& path);

// Writes all of `data` to `fd`, past short writes and interruptions.
std::expected<void, std::string> write_all(int fd, std::span<const std::uint8_t> data);

// Copies what `from` holds past its offset to `to` at its offset, to the end.
std::expected<void, std::string> copy_to_end(int from, int to);

}  // namespace folvane
