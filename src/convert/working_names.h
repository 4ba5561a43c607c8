// Names of working files and folders in the temporary directory: a fixed prefix and the current
// millisecond, with a counter added when another call already holds that name.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>

namespace folvane::convert {

// Creates "{stem}" (or "{stem}_{k}" when taken) in the temporary directory, which is made with
// any missing parents. Only the caller's call owns the returned folder.
std::expected<std::filesystem::path, std::string> create_working_folder(const std::string& stem);

// Writes `data` to a new file "{stem}{ext}" (or "{stem}_{k}{ext}") in the temporary directory.
// A file that could not be written whole is removed again.
std::expected<std::filesystem::path, std::string> write_working_file(
    const std::string& stem, const std::string& ext, std::span<const std::uint8_t> data);

}  // namespace folvane::convert
