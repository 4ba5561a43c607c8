// The pages of a document, found by walking its page tree.
#pragma once

#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>

namespace folvane::compress {

// The ids of the page objects in page order. A broken tree (a loop, a missing or odd node)
// gives fewer pages, never an error.
std::vector<QPDFObjGen> page_list(QPDF& document);

}  // namespace folvane::compress
