/*
 * Turns pdf_read_back_problem's reason into an error, and an empty reason into success.
 */
#include "support/pdf_readback.h"

#include <utility>

#include "support/pdf_readback_reader.h"

namespace folvane {

std::expected<void, std::string> read_back_pdf(const std::string& path, const std::string& name,
                                               std::size_t expected_pages) {
  std::string problem = pdf_read_back_problem(path, name, expected_pages);
  if (!problem.empty()) return std::unexpected(std::move(problem));
  return {};
}

}  // namespace folvane
