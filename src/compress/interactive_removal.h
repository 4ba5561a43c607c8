// Dropping the interactive layer: page annotations and the document's form.
#pragma once

#include <qpdf/QPDF.hh>

namespace folvane::compress {

// Removes "Annots" from every page and "AcroForm" from the catalog. The annotation and field
// objects themselves are left alone; the writer leaves out what nothing refers to any more.
void remove_annotations_and_form(QPDF& document);

}  // namespace folvane::compress
