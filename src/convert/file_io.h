// Whole-file reads and writes; errors are the system's description.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>

#include "byte_buffer.h"
#include "records.h"

namespace folvane {

std::expected<ByteBuffer, std::string> read_whole_file(const std::string& path);
// Creates or truncates the file.
std::expected<void, std::string> write_whole_file(const std::string& path,
                                                  std::span<const std::uint8_t> data);
// 0 when the size cannot be read.
std::uint64_t file_size_or_zero(const std::string& path);

}  // namespace folvane
