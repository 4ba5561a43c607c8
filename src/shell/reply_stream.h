// The input stream a call's reply body is served from.
#pragma once

#include <gio/gio.h>

#include <string>

namespace folvane {

// A stream over `body` that hands out at most `piece` bytes per read. WebKit forwards every read
// of a custom-scheme reply to the page as one message; a message larger than its socket's inline
// limit goes through a freshly mapped shared-memory region instead, which costs far more than
// the copy itself.
GInputStream* reply_stream_new(std::string body, std::size_t piece);

// How much of a reply of `size` bytes one read hands out. Pieces that fit one inline message
// (beside its header) skip the shared-memory round trip, but the page's side keeps every piece as
// a segment and copies its list of segments once per piece, which grows with the square of their
// number: past a few tens of MB the fewest, largest pieces WebKit asks for win.
inline std::size_t reply_piece_for(std::size_t size) {
  constexpr std::size_t kInlinePiece = 3584;
  constexpr std::size_t kInlineUpTo = std::size_t{64} << 20;
  return size <= kInlineUpTo ? kInlinePiece : size;
}

}  // namespace folvane
