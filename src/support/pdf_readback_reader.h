// The qpdf side of reading a new PDF back. Kept to C++17 so that it also builds where qpdf's
// headers are refused in C++23 (clang 16 with libstdc++ 12, the fuzz build).
#pragma once

#include <cstddef>
#include <string>

namespace folvane {

// Empty when the PDF at `path` opens strictly with `expected_pages` pages, each a dictionary;
// otherwise the reason, naming the file `name`.
std::string pdf_read_back_problem(const std::string& path, const std::string& name,
                                  std::size_t expected_pages);

}  // namespace folvane
