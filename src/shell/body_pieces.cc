#include "body_pieces.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "support/huge_pages.h"

namespace folvane {
namespace {

template <typename Number>
bool take_number(std::string_view& text, Number& out) {
  const char* end = text.data() + text.size();
  auto [next, error] = std::from_chars(text.data(), end, out);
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
    if (now_ms - at->second.touched_ms > kAbandonedAfterMs) drop(at);
    at = next;
  }
}

std::expected<std::optional<std::string>, std::string> BodyPieces::add(const std::string& caller,
                                                                       const PieceMark& mark,
                                                                       std::string piece,
                                                                       std::int64_t now_ms) {
  drop_abandoned(now_ms);
  const auto key = std::make_pair(caller, mark.call);
  auto at = calls_.find(key);
  if (mark.index == 0) {
    if (at != calls_.end()) drop(at);
    at = calls_.emplace(key, Gathering{0, mark.count, {}, now_ms}).first;
    // The pieces before the last are all of one size: room for that many (within reason; more
    // grows the buffer), asking for huge pages before the first write.
    constexpr std::size_t kMostReserved = std::size_t{1} << 30;
    const std::size_t expected =
        std::min(piece.size(), kMostReserved) * std::min<std::size_t>(mark.count, 1024);
    at->second.body.reserve(std::min(expected, kMostReserved));
    prefer_huge_pages(at->second.body.data(), at->second.body.capacity());
  } else if (at == calls_.end() || at->second.next != mark.index ||
             at->second.count != mark.count) {
    if (at != calls_.end()) drop(at);
    return std::unexpected("Request body piece " + std::to_string(mark.index) + " of " +
                           std::to_string(mark.count) + " came out of order");
  }
  Gathering& call = at->second;
  if (call.body.size() + piece.size() > kMaxBytes || held_ + piece.size() > kMaxBytes) {
    drop(at);
    return std::unexpected(std::string("Request body too large"));
  }
  call.body.append(piece);
  held_ += piece.size();
  call.next += 1;
  call.touched_ms = now_ms;
  if (call.next < call.count) return std::nullopt;
  std::string body = std::move(call.body);
  call.body.clear();
  held_ -= body.size();
  calls_.erase(at);
  return body;
}

}  // namespace folvane
