// The table compiled into the program against the built page it came from.
#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "context/builtin_assets.h"

namespace folvane {
namespace {

std::vector<std::uint8_t> read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string sha256_base64(const std::vector<std::uint8_t>& bytes) {
  gsize length = 32;
  std::uint8_t digest[32];
  GChecksum* c = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(c, bytes.data(), static_cast<gssize>(bytes.size()));
  g_checksum_get_digest(c, digest, &length);
  g_checksum_free(c);
  gchar* text = g_base64_encode(digest, length);
  std::string out(text);
  g_free(text);
  return out;
}

TEST(EmbeddedAssets, EveryFileOfTheBuiltPageIsEmbeddedAsItIs) {
  const std::filesystem::path page(FOLVANE_PAGE_DIR);
  const AssetTable table = builtin_asset_table();
  std::size_t files = 0;
  std::size_t fonts = 0;
  std::vector<std::string> scripts;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(page)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const std::string path = "/" + entry.path().lexically_relative(page).generic_string();
    SCOPED_TRACE(path);
    const auto decoded = table.get(path);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, read_file(entry.path()));
    if (entry.path().extension() == ".woff2") ++fonts;
    if (entry.path().extension() == ".js" || entry.path().extension() == ".mjs")
      scripts.push_back("'sha256-" + sha256_base64(*decoded) + "'");
  }
  EXPECT_EQ(table.iterate().size(), files);
  EXPECT_GE(fonts, 1u);
  EXPECT_TRUE(table.get("/index.html"));

  std::vector<std::string> digests;
  for (const Digest& d : table.script_digests()) digests.emplace_back(d.text);
  std::ranges::sort(digests);
  std::ranges::sort(scripts);
  EXPECT_EQ(digests, scripts);
}

}  // namespace
}  // namespace folvane
