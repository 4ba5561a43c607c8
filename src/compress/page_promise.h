// How many pages a compressed document must have when it is read back.
#pragma once

#include <cstddef>
#include <expected>
#include <string>

#include <qpdf/QPDF.hh>

namespace folvane::compress {

// The pages the reader finds in the loaded input. A document with no page is refused, and so
// is one whose page tree declares more pages than can be read: writing it would silently
// shorten the user's document. The error is the reason, without a lead-in.
std::expected<std::size_t, std::string> promised_page_count(QPDF& document);

}  // namespace folvane::compress
