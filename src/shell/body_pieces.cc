/*
 * Reassembles a call body that is sent as fixed-size pieces, keyed by caller and call number. add
 * checks each piece's size and order, writes it at its offset in one growing buffer, and returns
 * the body when the last piece completes it. held_ stays equal to the summed sizes of the buffers
 * still being gathered. Every refusal or timeout drops the whole call.
 */
#include "shell/body_pieces.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>

#include "support/huge_pages.h"

namespace folvane {
namespace {

template <typename Number>
bool take_number(std::string_view& text, Number& out) {
  const char* end = text.data() + text.size();
  auto [next, error] = std::from_chars(text.data(), end, out);
  // from_chars reads only decimal digits with no sign, and it fails on values that overflow
  // Number.
  if (error != std::errc() || next == text.data()) return false;
  text.remove_prefix(static_cast<std::size_t>(next - text.data()));
  return true;
}

bool take_space(std::string_view& text) {
  if (text.empty() || text.front() != ' ') return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

// "7 0 3" gives call 7, piece 0 of 3; a double space or trailing text makes the parse fail.
std::optional<PieceMark> parse_piece_mark(std::string_view header) {
  PieceMark mark;
  if (!take_number(header, mark.call) || !take_space(header) || !take_number(header, mark.index) ||
      !take_space(header) || !take_number(header, mark.count) || !header.empty()) {
    return std::nullopt;
  }
  if (mark.count < 2 || mark.index >= mark.count) return std::nullopt;
  return mark;
}

void BodyPieces::drop(std::map<std::pair<std::string, std::uint64_t>, Gathering>::iterator at) {
  held_ -= at->second.body.size();
  calls_.erase(at);
}

void BodyPieces::drop_abandoned(std::int64_t now_ms) {
  for (auto at = calls_.begin(); at != calls_.end();) {
    auto next = std::next(at);
    // next is taken before drop because erasing invalidates at.
    if (now_ms - at->second.touched_ms > kAbandonedAfterMs) drop(at);
    at = next;
  }
}

std::expected<std::optional<std::string>, std::string> BodyPieces::add(const std::string& caller,
                                                                       const PieceMark& mark,
                                                                       std::string piece,
                                                                       std::int64_t now_ms) {
  drop_abandoned(now_ms);
  const std::string which =
      "Request body piece " + std::to_string(mark.index) + " of " + std::to_string(mark.count);
  const auto key = std::make_pair(caller, mark.call);
  auto at = calls_.find(key);
  const auto refuse = [&](const std::string& text) {
    if (at != calls_.end()) drop(at);
    return std::unexpected(text);
  };
  const bool last = mark.index + 1 == mark.count;
  // Every piece before the last is exactly kBodyPieceBytes long; the last holds 1 to
  // kBodyPieceBytes bytes.
  if (last ? piece.empty() || piece.size() > kBodyPieceBytes : piece.size() != kBodyPieceBytes) {
    return refuse(which + " has the wrong size");
  }
  const std::uint64_t end = std::uint64_t{mark.index} * kBodyPieceBytes + piece.size();
  if (end > kMaxBytes || held_ + piece.size() > kMaxBytes) return refuse("Request body too large");
  if (at == calls_.end()) {
    // Every call has at least two pieces, so a last piece that opens a call cannot have had its
    // others arrive.
    if (last) return refuse(which + " came before the others");
    at = calls_.emplace(key, Gathering{mark.count, 0, std::vector<bool>(mark.count), {}, now_ms})
             .first;
    // Room for the whole body (within reason; more grows the buffer), asking for huge pages
    // before the first write.
    constexpr std::size_t kMostReserved = std::size_t{1} << 30;
    // With 18 pieces this reserves 72 MiB; from 257 pieces on, the 1 GiB cap applies.
    at->second.body.reserve(std::min<std::uint64_t>(std::uint64_t{mark.count} * kBodyPieceBytes,
                                                    kMostReserved));
    prefer_huge_pages(at->second.body.data(), at->second.body.capacity());
  }
  Gathering& call = at->second;
  if (call.count != mark.count || call.has[mark.index]) return refuse(which + " came out of order");
  // received counts distinct earlier pieces, because has[] refuses repeats, so received + 1 ==
  // count means all of them are in.
  if (last && call.received + 1 != call.count) return refuse(which + " came before the others");
  const std::size_t offset = std::size_t{mark.index} * kBodyPieceBytes;
  if (call.body.size() < offset + piece.size()) {
    // Pieces may arrive out of order: if piece 2 comes first the buffer grows to 12 MiB, and
    // pieces 0 and 1 later fill the gap without growing it.
    held_ += offset + piece.size() - call.body.size();
    // Grown without clearing: every byte of it is written by its own piece. The size is the one
    // asked for, not the callback's `n`: libstdc++ 12 passes its grown capacity there.
    const std::size_t wanted = offset + piece.size();
    call.body.resize_and_overwrite(wanted, [wanted](char*, std::size_t) { return wanted; });
  }
  std::memcpy(call.body.data() + offset, piece.data(), piece.size());
  call.has[mark.index] = true;
  call.touched_ms = now_ms;
  if (!last) {
    call.received += 1;
    return std::nullopt;
  }
  // The body is moved out and its entry erased directly, because drop would subtract the
  // moved-from buffer's size instead of the body's.
  std::string body = std::move(call.body);
  call.body.clear();
  held_ -= body.size();
  calls_.erase(at);
  return body;
}

}  // namespace folvane
