// Removing the document-information entries that describe who made the file and when.
#pragma once

#include <qpdf/QPDF.hh>

namespace folvane::compress {

// Only an "Info" held as a reference to a dictionary of the document is edited; the dictionary
// and its other entries stay.
void strip_document_info(QPDF& document);

}  // namespace folvane::compress
