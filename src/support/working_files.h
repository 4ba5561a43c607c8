// Working files and folders in the system temporary directory, for the engines' intermediate
// files. Output files are written through safe_output.h instead.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace folvane {

// "{prefix}{ms}{extension}", e.g. "folvane_in_1700000000000.pdf".
std::string working_file_name(std::string_view prefix, std::uint64_t ms,
                              std::string_view extension);

// A new folder only this process can enter, in the system temporary directory, named
// "{prefix}" and a unique suffix. Two calls never get the same folder, so working files named
// by the millisecond alone cannot collide inside it, and nobody else can plant a link there.
std::expected<std::filesystem::path, std::string> make_private_folder(std::string_view prefix);

// Creates "{stem}" (or "{stem}_{k}" when taken) in the temporary directory, which is made with
// any missing parents. Only the caller's call owns the returned folder.
std::expected<std::filesystem::path, std::string> create_working_folder(const std::string& stem);

// Writes `data` to a new file "{stem}{ext}" (or "{stem}_{k}{ext}") in the temporary directory.
// A file that could not be written whole is removed again.
std::expected<std::filesystem::path, std::string> write_working_file(
    const std::string& stem, const std::string& ext, std::span<const std::uint8_t> data);

}  // namespace folvane
