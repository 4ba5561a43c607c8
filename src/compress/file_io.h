// Whole-file reads and writes with the system's error text on failure.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace folvane {

std::expected<std::string, std::string> read_whole_file(const std::string& path);

// Creates or truncates `path` (mode 0600 when created) and writes all of `data`.
std::expected<void, std::string> write_whole_file(const std::string& path, std::string_view data);

}  // namespace folvane
