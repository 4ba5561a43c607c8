#include "compress/page_list.h"

#include <set>

#include "compress/pdf_values.h"

namespace folvane::compress {
namespace {

// Deeper than any real page tree; keeps a hostile one from exhausting the stack.
constexpr int kMaxTreeDepth = 256;

void collect_pages(QPDFObjectHandle node, int depth, std::set<QPDFObjGen>& seen,
                   std::vector<QPDFObjGen>& pages) {
  if (depth > kMaxTreeDepth || !node.isDictionary()) return;
  if (node.isIndirect() && !seen.insert(node.getObjGen()).second) return;
  QPDFObjectHandle kids = node.getKey("/Kids");
  const bool is_leaf = stored_name(node.getKey("/Type")) == "Page" || !kids.isArray();
  if (is_leaf) {
    if (node.isIndirect()) pages.push_back(node.getObjGen());
    return;
  }
  for (int i = 0; i < kids.getArrayNItems(); ++i) {
    collect_pages(kids.getArrayItem(i), depth + 1, seen, pages);
  }
}

}  // namespace

std::vector<QPDFObjGen> page_list(QPDF& document) {
  std::vector<QPDFObjGen> pages;
  std::set<QPDFObjGen> seen;
  QPDFObjectHandle root = document.getTrailer().getKey("/Root");
  if (root.isDictionary()) collect_pages(root.getKey("/Pages"), 0, seen, pages);
  return pages;
}

}  // namespace folvane::compress
