/*
 * Lists the object ids of the pages walk_page_tree reaches, in order, skipping any direct page,
 * since a direct page has no id.
 */
#include "compress/page_list.h"

#include "compress/page_tree.h"

namespace folvane::compress {

std::vector<QPDFObjGen> page_list(QPDF& document) {
  std::vector<QPDFObjGen> pages;
  for (const ReachedPage& reached : walk_page_tree(document).pages) {
    if (reached.page.isIndirect()) pages.push_back(reached.page.getObjGen());
  }
  return pages;
}

}  // namespace folvane::compress
