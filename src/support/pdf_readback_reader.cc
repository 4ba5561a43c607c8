/*
 * Reopens a written PDF with qpdf, with recovery off and warnings collected silently. It returns
 * the first problem found as text naming the file, or an empty string when there is none.
 */
#include "support/pdf_readback_reader.h"

#include <cstdio>
#include <exception>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>

namespace folvane {

std::string pdf_read_back_problem(const std::string& path, const std::string& name,
                                  std::size_t expected_pages) {
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.setAttemptRecovery(false);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return name + ": could not be opened again";
    // qpdf closes the FILE itself, and `name` is the description it puts in its own messages.
    pdf.processFile(name.c_str(), file, /*close_file=*/true);
    const std::vector<QPDFObjectHandle>& pages = pdf.getAllPages();
    for (QPDFObjectHandle page : pages) {
      if (!page.isDictionary()) return name + ": a page of the new file is damaged";
    }
    // Pages are checked before warnings, so a page that is not a dictionary is reported even when
    // warnings exist. Otherwise the first warning's own text is preferred over the generic
    // message.
    if (pdf.anyWarnings()) {
      const std::vector<QPDFExc> warnings = pdf.getWarnings();
      return warnings.empty() ? name + ": the new file is damaged"
                              : std::string(warnings.front().what());
    }
    if (pages.size() != expected_pages)
      return name + ": the new file has " + std::to_string(pages.size()) + " pages where " +
             std::to_string(expected_pages) + " were written";
  } catch (const std::exception& error) {
    std::string what = error.what();
    // Anything qpdf throws while opening or walking the file becomes the reason. An empty message
    // falls back to the generic text.
    return what.empty() ? name + ": the new file is damaged" : what;
  }
  return {};
}

}  // namespace folvane
