// Hash-and-displace placement and the SipHash it rests on.
#include <gtest/gtest.h>

#include <set>

#include "asset_table_builder.h"
#include "context/siphash.h"

namespace folvane {
namespace {

TEST(SipHash, MatchesTheReference128BitVector) {
  // SipHash-2-4, 128-bit output, key 00 01 .. 0f, empty message: a3 81 7f 04 ba 25 a8 e6
  // 6d f6 72 14 c7 55 02 93. The 1-3 variant differs only in its round counts.
  const Hash128 h = siphash128(2, 4, 0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL, "");
  EXPECT_EQ(h.h1, 0xe6a825ba047f81a3ULL);
  EXPECT_EQ(h.h2, 0x930255c71472f66dULL);
}

TEST(SipHash, EveryByteAndTheLengthCount) {
  // Inputs that differ only in the tail block, in one byte, or in length with zero padding.
  const std::string inputs[] = {"", std::string(1, '\0'), std::string(8, '\0'), "/index.html",
                                "/index.htmL", "/assets/a.js", "/assets/a.js/"};
  std::set<std::pair<std::uint64_t, std::uint64_t>> seen;
  for (const auto& in : inputs) {
    const Hash128 h = siphash13_128(0, 12345, in);
    EXPECT_TRUE(seen.insert({h.h1, h.h2}).second) << in;
  }
}

std::vector<std::string> paths(std::size_t n) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back("/assets/file-" + std::to_string(i * 7919) + ".svg");
  return out;
}

TEST(PerfectHashLayout, PlacesEveryKeyOnItsOwnEntry) {
  for (std::size_t n : {1u, 2u, 5u, 6u, 156u, 1000u}) {
    SCOPED_TRACE(n);
    const auto keys = paths(n);
    auto layout = asset_tool::layout_perfect_hash(keys);
    ASSERT_TRUE(layout) << layout.error();
    EXPECT_EQ(layout->displacements.size(), (n + 4) / 5);
    std::vector<PerfectHashEntry<int>> entries;
    for (std::size_t k : layout->order) entries.push_back({keys[k], static_cast<int>(k)});
    const PerfectHashMap<int> map{layout->hash_key, layout->displacements, entries};
    for (std::size_t k = 0; k < n; ++k) {
      const auto* e = map.find(keys[k]);
      ASSERT_NE(e, nullptr) << keys[k];
      EXPECT_EQ(e->value, static_cast<int>(k));
    }
    EXPECT_EQ(map.find("/assets/file-1.svg"), nullptr);
  }
}

TEST(PerfectHashLayout, RefusesDuplicateKeys) {
  const std::vector<std::string> keys{"/a", "/b", "/a"};
  auto layout = asset_tool::layout_perfect_hash(keys);
  ASSERT_FALSE(layout);
  EXPECT_EQ(layout.error(), "no hash key places every path on its own entry (duplicate paths?)");
}

}  // namespace
}  // namespace folvane
