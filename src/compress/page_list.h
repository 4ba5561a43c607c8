// The pages of a document, found by walking its page tree.
#pragma once

#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>

namespace folvane::compress {

// The ids of the page objects in page order: the pages walk_page_tree reaches, which are those
// mend_page_tree keeps. A broken tree (a loop, a missing or odd node) gives fewer pages, never
// an error.
std::vector<QPDFObjGen> page_list(QPDF& document);

}  // namespace folvane::compress
