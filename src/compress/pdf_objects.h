// Walking a document's objects in ascending id order.
#pragma once

#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

namespace folvane {

// Every object of the document, by object number, then generation.
std::vector<QPDFObjectHandle> objects_in_id_order(QPDF& document);

}  // namespace folvane
