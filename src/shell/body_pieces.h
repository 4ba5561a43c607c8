// Call bodies that arrive in several requests. WebKit copies a request body several times into
// fresh memory on its way to the shell, and with a large body those first touches of fresh pages
// cost most of the transfer: a 72 MB body took about four times as long in one request as in
// 4 MiB pieces. So the page sends a large body as pieces of kBodyPieceBytes (the last one
// shorter), each request marked "<call> <index> <count>" in the Folvane-Piece header. The pieces
// before the last may come in any order (the page keeps two on their way); the last comes once
// the others are in, and its request is the call itself and gets its answer.
#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace folvane {

// The size of every piece but the last, as the page sends them.
inline constexpr std::size_t kBodyPieceBytes = std::size_t{4} << 20;

struct PieceMark {
  std::uint64_t call = 0;  // chosen by the page, unique among its calls in progress
  std::uint32_t index = 0;
  std::uint32_t count = 0;
};

// The header's value, or nullopt when it is not three decimal numbers with index < count and
// at least two pieces.
std::optional<PieceMark> parse_piece_mark(std::string_view header);

class BodyPieces {
 public:
  // Bodies larger than this are refused; so are further pieces while the bodies being gathered
  // hold this much together.
  static constexpr std::size_t kMaxBytes = std::size_t{4} << 30;
  // A body whose next piece has not come for this long is dropped when another piece arrives.
  static constexpr std::int64_t kAbandonedAfterMs = 120'000;

  // Adds the piece `mark` of `caller`'s call: the whole body once it was the last piece,
  // nullopt while more are due, or the refusal's text (the call's gathered pieces are dropped).
  std::expected<std::optional<std::string>, std::string> add(const std::string& caller,
                                                             const PieceMark& mark,
                                                             std::string piece,
                                                             std::int64_t now_ms);

  // Bytes held for calls not yet complete.
  std::size_t held_bytes() const { return held_; }

 private:
  struct Gathering {
    std::uint32_t count = 0;
    std::uint32_t received = 0;  // pieces before the last
    std::vector<bool> has;       // by index
    std::string body;            // piece i at i * kBodyPieceBytes
    std::int64_t touched_ms = 0;
  };
  void drop_abandoned(std::int64_t now_ms);
  void drop(std::map<std::pair<std::string, std::uint64_t>, Gathering>::iterator at);

  std::map<std::pair<std::string, std::uint64_t>, Gathering> calls_;
  std::size_t held_ = 0;
};

}  // namespace folvane
