/*
 * Tests for splitting a call's body into numbered pieces: parse_piece_mark reads a "call index
 * count" mark, and BodyPieces.add gathers pieces per caller and call number until the last one
 * arrives and returns the joined body. A refused piece drops the call it belonged to, and calls
 * whose pieces stop arriving are dropped once enough time has passed.
 */
#include "shell/body_pieces.h"

#include <gtest/gtest.h>

#include <string>

namespace folvane {
namespace {

TEST(PieceMark, ReadsCallIndexAndCount) {
  const auto mark = parse_piece_mark("17 2 5");
  ASSERT_TRUE(mark.has_value());
  EXPECT_EQ(mark->call, 17u);
  EXPECT_EQ(mark->index, 2u);
  EXPECT_EQ(mark->count, 5u);
  // Refused marks: wrong field counts, doubled, leading or trailing spaces, an index not below the
  // count, a count of one, a sign, a non-digit, and numbers too large to hold.
  for (const char* bad : {"", "1 2", "1 2 3 4", "1  2 3", " 1 2 3", "1 2 3 ", "1 3 3", "1 0 1",
                          "-1 0 2", "1 0 x", "1 99999999999 99999999999"}) {
    EXPECT_FALSE(parse_piece_mark(bad).has_value()) << '"' << bad << '"';
  }
}

// Every piece before the last must be exactly kBodyPieceBytes long. The last may be shorter, as
// "end" shows, but not empty.
std::string full_piece(char fill) { return std::string(kBodyPieceBytes, fill); }

// The pieces before the last may come in any order; the last makes the body, and nothing stays
// held.
TEST(BodyPieces, GathersPiecesPerCallerInAnyOrder) {
  BodyPieces pieces;
  // add answers with nullopt while a call is still incomplete, and with an error text when it
  // refuses a piece.
  EXPECT_EQ(pieces.add("main", {1, 1, 3}, full_piece('b'), 0).value(), std::nullopt);
  // Another window's call with the same number is another call.
  EXPECT_EQ(pieces.add("other", {1, 0, 2}, full_piece('x'), 0).value(), std::nullopt);
  EXPECT_EQ(pieces.add("main", {1, 0, 3}, full_piece('a'), 0).value(), std::nullopt);
  // Three full pieces are held here: two from "main" and one from "other".
  EXPECT_EQ(pieces.held_bytes(), 3 * kBodyPieceBytes);
  // The body is joined by index, not by arrival, so 'a' comes before 'b' even though 'b' arrived
  // first.
  EXPECT_EQ(pieces.add("main", {1, 2, 3}, "end", 0).value(),
            full_piece('a') + full_piece('b') + "end");
  EXPECT_EQ(pieces.add("other", {1, 1, 2}, "y", 0).value(), full_piece('x') + "y");
  EXPECT_EQ(pieces.held_bytes(), 0u);
}

// A piece that does not fit the call fails it and drops what it had gathered.
TEST(BodyPieces, RefusesPiecesThatDoNotFit) {
  struct Case {
    const char* name;
    PieceMark mark;
    std::string piece;
    const char* refusal;
    std::size_t held_after;  // what the call before (one piece of 1 of 3) still holds
  } cases[] = {
      {"the same piece twice", {1, 0, 3}, full_piece('a'),
       "Request body piece 0 of 3 came out of order", 0},
      {"another count", {1, 1, 4}, full_piece('b'),
       "Request body piece 1 of 4 came out of order", 0},
      {"the last before the others", {1, 2, 3}, "end",
       "Request body piece 2 of 3 came before the others", 0},
      {"a short piece before the last", {1, 1, 3}, "short",
       "Request body piece 1 of 3 has the wrong size", 0},
      {"an empty last piece", {1, 2, 3}, "", "Request body piece 2 of 3 has the wrong size", 0},
      {"the last of an unknown call", {2, 1, 2}, "end",
       "Request body piece 1 of 2 came before the others", kBodyPieceBytes},
  };
  // Each case starts from a fresh gatherer that already holds piece 0 of 3 for call 1. Only in the
  // unknown-call case does that piece survive the refusal.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BodyPieces pieces;
    ASSERT_EQ(pieces.add("main", {1, 0, 3}, full_piece('a'), 0).value(), std::nullopt);
    auto refused = pieces.add("main", c.mark, c.piece, 0);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), c.refusal);
    EXPECT_EQ(pieces.held_bytes(), c.held_after);
  }
}

TEST(BodyPieces, DropsCallsWhosePiecesStopComing) {
  BodyPieces pieces;
  ASSERT_EQ(pieces.add("main", {1, 0, 2}, full_piece('a'), 0).value(), std::nullopt);
  // One millisecond past the abandonment window. Adding call 2 at this time drops call 1, so only
  // 'b' stays held and call 1's last piece is refused.
  const std::int64_t later = BodyPieces::kAbandonedAfterMs + 1;
  ASSERT_EQ(pieces.add("main", {2, 0, 2}, full_piece('b'), later).value(), std::nullopt);
  EXPECT_EQ(pieces.held_bytes(), kBodyPieceBytes);
  EXPECT_FALSE(pieces.add("main", {1, 1, 2}, "too late", later).has_value());
}

}  // namespace
}  // namespace folvane
