// Reading a freshly written PDF back before it is reported as written.
#pragma once

#include <cstddef>
#include <expected>
#include <string>

namespace folvane {

// Opens the PDF at `path` as a strict reader would (no repair of a damaged cross-reference
// section) and walks its page tree. Succeeds when it opens without a warning and has exactly
// `expected_pages` pages, each a dictionary; otherwise the reason, in words for the user.
// `name` stands for the file in the reason (the working file's own name means nothing to them).
std::expected<void, std::string> read_back_pdf(const std::string& path, const std::string& name,
                                               std::size_t expected_pages);

}  // namespace folvane
