// Deflating the streams that are stored without a filter.
#pragma once

#include <qpdf/QPDF.hh>

namespace folvane::compress {

// Every stream without a "Filter" is deflated (zlib, level 9) and takes the result, with
// "Filter" /FlateDecode, only when the deflated length plus 19 is less than the stored length.
// Cross-reference and object streams (the writer makes its own) and XML metadata (kept
// readable, as archival PDF requires) are left out.
void deflate_unfiltered_streams(QPDF& document);

}  // namespace folvane::compress
