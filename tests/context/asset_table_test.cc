// The asset table as the build makes it and the program reads it: generation, lookup, get and
// the script digests.
#include <gtest/gtest.h>

#include "asset_table_builder.h"
#include "page_folder.h"

namespace folvane {
namespace {

using asset_tool::build_asset_table;
using asset_tool::InMemoryAssetTable;
using testing_support::Bytes;
using testing_support::bytes_of;
using testing_support::incompressible;
using testing_support::PageFolder;

// A page shaped like the real one: an entry document, scripts, a style sheet, fonts that do not
// compress, and many small images, some in subfolders.
class GeneratedTable : public ::testing::Test {
 protected:
  // 156 files in all: the entry document, three scripts, a style sheet, two fonts, a flag in a
  // subfolder and 148 flags.
  static void SetUpTestSuite() {
    page_ = new PageFolder();
    page_->add("/index.html", bytes_of("<!doctype html><html><head><title>t</title></head></html>\n"));
    page_->add("/assets/beta.js", bytes_of("abc"));
    page_->add("/assets/Alpha.mjs", bytes_of(""));
    page_->add("/assets/gamma.js", bytes_of("hello"));
    page_->add("/assets/index-B37dK9fZ.css", bytes_of(std::string(5000, 'a') + "body{}"));
    page_->add("/assets/OpenDyslexic-Regular.woff2", incompressible("wOF2", 40000, 1));
    page_->add("/assets/OpenDyslexic-Bold.woff2", incompressible("wOF2", 41000, 2));
    page_->add("/assets/flags/gb-nir-1a2b3c4d.svg", bytes_of("<svg/>"));
    // The many small images give the hash layout enough keys to need many buckets.
    for (int i = 0; i < 148; ++i)
      page_->add("/assets/" + std::to_string(i) + "-flag.svg", bytes_of("<svg id=\"" + std::to_string(i) + "\"/>"));
    auto built = build_asset_table(page_->root());
    // ASSERT in a suite setup stops only this function, so a failed build leaves table_ null for
    // the tests.
    ASSERT_TRUE(built) << built.error();
    table_ = new InMemoryAssetTable(std::move(*built));
  }
  static void TearDownTestSuite() {
    delete table_;
    delete page_;
  }

  static const AssetTable& table() { return table_->table(); }

  static PageFolder* page_;
  static InMemoryAssetTable* table_;
};

PageFolder* GeneratedTable::page_ = nullptr;
InMemoryAssetTable* GeneratedTable::table_ = nullptr;

TEST_F(GeneratedTable, EveryPathLandsOnItsOwnEntryAndDecodesToItsFile) {
  const auto& files = page_->files();
  ASSERT_EQ(table().iterate().size(), files.size());
  // One displacement pair for every five keys, rounded up: 156 files give (156 + 4) / 5 = 32.
  EXPECT_EQ(table().assets().displacements.size(), (files.size() + 4) / 5);
  for (const auto& [path, content] : files) {
    SCOPED_TRACE(path);
    const auto* entry = table().assets().find(path);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->key, path);
    // get decodes the stored stream; find only locates the entry.
    const auto decoded = table().get(path);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, content);
  }
}

TEST_F(GeneratedTable, FontsDecodeToExactlyTheirBytesThoughTheirStreamsAreLarger) {
  for (const char* path : {"/assets/OpenDyslexic-Regular.woff2", "/assets/OpenDyslexic-Bold.woff2"}) {
    SCOPED_TRACE(path);
    const auto* entry = table().assets().find(path);
    ASSERT_NE(entry, nullptr);
    // The fonts do not compress, so their stored streams carry more bytes than the files, yet get
    // still returns exactly the file.
    EXPECT_GT(entry->value.size(), page_->files().at(path).size());
    EXPECT_EQ(table().get(path), page_->files().at(path));
  }
}

TEST_F(GeneratedTable, PathsMatchOnlyByteForByte) {
  using namespace std::string_view_literals;
  for (std::string_view path : {"index.html"sv, "/INDEX.HTML"sv, "/Index.html"sv, "/index.html/"sv, "//index.html"sv,
                                "/index.htm"sv, "/assets"sv, "/assets/"sv, ""sv, "/"sv, "/assets/beta.js\0"sv}) {
    SCOPED_TRACE(std::string(path));
    EXPECT_EQ(table().assets().find(path), nullptr);
    EXPECT_FALSE(table().get(path));
  }
}

TEST_F(GeneratedTable, ScriptDigestsFollowFileNamesIgnoringCase) {
  // Known SHA-256 digests of "", "abc" and "hello".
  const std::vector<std::string> expected = {
      "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='",  // Alpha.mjs
      "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='",  // beta.js
      "'sha256-LPJNul+wow4m6DsqxbninhsWHlwfp0JecwQzYpOLmCQ='",  // gamma.js
  };
  std::vector<std::string> texts;
  // The digests of "/index.html" here are script digests only, sorted as the file names are.
  for (const Digest& d : table().digests("/index.html")) {
    EXPECT_EQ(d.kind, DigestKind::script);
    // 53 characters: "'sha256-" (8), the 44-character base64 of a 32-byte digest and a closing
    // quote.
    EXPECT_EQ(d.text.size(), 53u);
    texts.emplace_back(d.text);
  }
  EXPECT_EQ(texts, expected);
}

// A table made by hand around one stored stream.
struct OneEntry {
  // The table refers to `pairs`, `entries` and, through the entry's span, `data`, all held by this
  // struct, so a OneEntry must not be copied or moved once built.
  explicit OneEntry(Bytes stored) : data(std::move(stored)) {
    // A layout for the single key "/x" supplies the hash key and displacements the map needs.
    auto layout = asset_tool::layout_perfect_hash(std::vector<std::string>{"/x"});
    pairs = layout->displacements;
    entries[0] = {"/x", data};
    table.emplace(AssetMap{layout->hash_key, pairs, entries}, std::span<const Digest>{}, PageDigestMap{});
  }
  Bytes data;
  std::vector<DisplacementPair> pairs;
  PerfectHashEntry<std::span<const std::uint8_t>> entries[1];
  std::optional<AssetTable> table;
};

TEST(AssetTableGet, AStreamThatDoesNotDecodeCountsAsAbsent) {
  const Bytes good = asset_tool::compress_brotli(bytes_of(std::string(3000, 'x') + "tail"));
  const struct {
    const char* name;
    Bytes stored;
  } cases[] = {
      {"truncated", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
      {"followed by stray bytes", [&] { Bytes b = good; b.push_back(0); return b; }()},
      {"not Brotli", bytes_of("this is not a brotli stream at all")},
  };
  // The undamaged stream decodes, so each failure below comes from its damage alone.
  ASSERT_TRUE(OneEntry(good).table->get("/x"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OneEntry one(c.stored);
    // The entry is still found; only decoding fails, and get then answers as if the path were
    // absent.
    EXPECT_NE(one.table->assets().find("/x"), nullptr);
    EXPECT_FALSE(one.table->get("/x"));
  }
}

TEST(AssetTableGet, AnEmptyMapHasNoPaths) {
  // A map with no entries and no displacements answers every lookup as absent and lists no
  // digests.
  const AssetTable empty(AssetMap{42, {}, {}}, {}, PageDigestMap{42, {}, {}});
  EXPECT_FALSE(empty.get("/index.html"));
  EXPECT_TRUE(empty.digests("/index.html").empty());
}

}  // namespace
}  // namespace folvane
