// Names of working files in the temporary directory.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace folvane::compress {

// "{prefix}{ms}{extension}", e.g. "folvane_in_1700000000000.pdf".
std::string working_file_name(std::string_view prefix, std::uint64_t ms,
                              std::string_view extension);

// A new folder only this process can enter, in the system temporary directory, named
// "{prefix}" and a unique suffix. Two calls never get the same folder, so working files named
// by the millisecond alone cannot collide inside it, and nobody else can plant a link there.
std::expected<std::filesystem::path, std::string> make_private_folder(std::string_view prefix);

}  // namespace folvane::compress
