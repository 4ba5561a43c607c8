#include "body_pieces.h"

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
  for (const char* bad : {"", "1 2", "1 2 3 4", "1  2 3", " 1 2 3", "1 2 3 ", "1 3 3", "1 0 1",
                          "-1 0 2", "1 0 x", "1 99999999999 99999999999"}) {
    EXPECT_FALSE(parse_piece_mark(bad).has_value()) << '"' << bad << '"';
  }
}

// Pieces in order make the body; the call's last piece hands it over and nothing stays held.
TEST(BodyPieces, GathersPiecesInOrderPerCaller) {
  BodyPieces pieces;
  EXPECT_EQ(pieces.add("main", {1, 0, 3}, "[1,", 0).value(), std::nullopt);
  // Another window's call with the same number is another call.
  EXPECT_EQ(pieces.add("other", {1, 0, 2}, "{\"a\":", 0).value(), std::nullopt);
  EXPECT_EQ(pieces.add("main", {1, 1, 3}, "2,", 0).value(), std::nullopt);
  EXPECT_EQ(pieces.held_bytes(), 10u);
  EXPECT_EQ(pieces.add("main", {1, 2, 3}, "3]", 0).value(), "[1,2,3]");
  EXPECT_EQ(pieces.add("other", {1, 1, 2}, "1}", 0).value(), "{\"a\":1}");
  EXPECT_EQ(pieces.held_bytes(), 0u);
}

// A piece that does not follow the one before fails the call and drops what it had; a first
// piece starts the call again.
TEST(BodyPieces, RefusesPiecesOutOfOrder) {
  struct Case {
    const char* name;
    PieceMark second;
    std::size_t held_after;  // an unknown call leaves the others be
  } cases[] = {
      {"skipped a piece", {1, 2, 3}, 0},
      {"count changed", {1, 1, 4}, 0},
      {"unknown call", {2, 1, 3}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BodyPieces pieces;
    ASSERT_EQ(pieces.add("main", {1, 0, 3}, "abc", 0).value(), std::nullopt);
    auto refused = pieces.add("main", c.second, "def", 0);
    ASSERT_FALSE(refused.has_value());
    EXPECT_NE(refused.error().find("out of order"), std::string::npos) << refused.error();
    EXPECT_EQ(pieces.held_bytes(), c.held_after);
  }
  BodyPieces pieces;
  ASSERT_EQ(pieces.add("main", {1, 0, 2}, "old", 0).value(), std::nullopt);
  ASSERT_EQ(pieces.add("main", {1, 0, 2}, "ne", 0).value(), std::nullopt);
  EXPECT_EQ(pieces.add("main", {1, 1, 2}, "w", 0).value(), "new");
}

TEST(BodyPieces, DropsCallsWhosePiecesStopComing) {
  BodyPieces pieces;
  ASSERT_EQ(pieces.add("main", {1, 0, 2}, "abandoned", 0).value(), std::nullopt);
  const std::int64_t later = BodyPieces::kAbandonedAfterMs + 1;
  ASSERT_EQ(pieces.add("main", {2, 0, 2}, "x", later).value(), std::nullopt);
  EXPECT_EQ(pieces.held_bytes(), 1u);
  EXPECT_FALSE(pieces.add("main", {1, 1, 2}, "too late", later).has_value());
}

}  // namespace
}  // namespace folvane
