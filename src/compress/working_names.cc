/*
 * Builds working-file names from a prefix, a millisecond count and an extension, and creates a new
 * uniquely named folder under the system temporary directory with mkdtemp.
 */
#include "compress/working_names.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace folvane::compress {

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
  // mkdtemp fills in the trailing XXXXXX in place, so the pattern must be a mutable string and
  // becomes the returned path; on failure errno gives the text.
  if (::mkdtemp(pattern.data()) == nullptr) return std::unexpected(std::strerror(errno));
  return std::filesystem::path(pattern);
}

}  // namespace folvane::compress
