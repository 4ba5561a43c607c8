/*
 * Counts the pages in qpdf's page list. The document is refused if any entry is not a dictionary,
 * if no pages are found, or if the page tree's /Count declares more pages than were found.
 */
#include "compress/page_promise.h"

namespace folvane::compress {

std::expected<std::size_t, std::string> promised_page_count(QPDF& document) {
  const std::vector<QPDFObjectHandle>& pages = document.getAllPages();
  const std::size_t found = pages.size();
  for (std::size_t i = 0; i < found; ++i) {
    if (!QPDFObjectHandle(pages[i]).isDictionary())
      return std::unexpected("the document is damaged: page " + std::to_string(i + 1) +
                             " cannot be read");
  }
  long long declared = 0;
  QPDFObjectHandle root = document.getRoot();
  if (root.isDictionary()) {
    QPDFObjectHandle tree = root.getKey("/Pages");
    if (tree.isDictionary()) tree.getKey("/Count").getValueAsInt(declared);
  }
  if (found == 0) return std::unexpected("the document has no readable pages");
  // Only a positive /Count above the number found fails: /Count 12 with 10 pages found gives "only
  // 10 of its 12 pages". A declared count that is zero or less, or no larger than found, is
  // accepted.
  if (declared > 0 && static_cast<unsigned long long>(declared) > found)
    return std::unexpected("the document is damaged: only " + std::to_string(found) + " of its " +
                           std::to_string(declared) + " pages can be read");
  return found;
}

}  // namespace folvane::compress
