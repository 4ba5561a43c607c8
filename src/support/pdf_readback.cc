#include "support/pdf_readback.h"

#include <cstdio>
#include <exception>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>

namespace folvane {

std::expected<void, std::string> read_back_pdf(const std::string& path, const std::string& name,
                                               std::size_t expected_pages) {
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.setAttemptRecovery(false);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return std::unexpected(name + ": could not be opened again");
    pdf.processFile(name.c_str(), file, /*close_file=*/true);
    const std::vector<QPDFObjectHandle>& pages = pdf.getAllPages();
    for (QPDFObjectHandle page : pages) {
      if (!page.isDictionary()) return std::unexpected(name + ": a page of the new file is damaged");
    }
    if (pdf.anyWarnings()) {
      const std::vector<QPDFExc> warnings = pdf.getWarnings();
      return std::unexpected(warnings.empty() ? name + ": the new file is damaged"
                                              : std::string(warnings.front().what()));
    }
    if (pages.size() != expected_pages)
      return std::unexpected(name + ": the new file has " + std::to_string(pages.size()) +
                             " pages where " + std::to_string(expected_pages) +
                             " were written");
  } catch (const std::exception& error) {
    return std::unexpected(error.what());
  }
  return {};
}

}  // namespace folvane
