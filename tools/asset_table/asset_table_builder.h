// Build-time side of the embedded asset table: compresses a built page's files, computes the
// script digests and places the paths in a hash-and-displace perfect-hash table.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "context/asset_table.h"
#include "context/perfect_hash.h"

namespace folvane::asset_tool {

struct PerfectHashLayout {
  std::uint64_t hash_key = 0;
  std::vector<DisplacementPair> displacements;  // one pair per five keys, rounded up
  std::vector<std::size_t> order;               // order[i]: the key that lands on entry i
};

// Fails only when no key up to a generous limit works, e.g. for duplicate keys.
std::expected<PerfectHashLayout, std::string> layout_perfect_hash(std::span<const std::string> keys);

// "'sha256-" + Base64(SHA-256(bytes)) + "'".
std::string sha256_digest_text(std::span<const std::uint8_t> bytes);

std::vector<std::uint8_t> compress_brotli(std::span<const std::uint8_t> bytes);

struct BuiltAsset {
  std::string path;                  // "/" + the path below the page's folder
  std::vector<std::uint8_t> stored;  // one Brotli stream
};

struct BuiltAssetTable {
  std::uint64_t hash_key = 0;
  std::vector<DisplacementPair> displacements;
  std::vector<BuiltAsset> entries;          // in index order
  std::vector<std::string> script_digests;  // by script file name, ignoring case
};

// Every regular file below `page_dir`.
std::expected<BuiltAssetTable, std::string> build_asset_table(const std::filesystem::path& page_dir);

// An AssetTable over a built table held in memory (for tests and benchmarks).
class InMemoryAssetTable {
 public:
  explicit InMemoryAssetTable(BuiltAssetTable built);
  InMemoryAssetTable(const InMemoryAssetTable&) = delete;  // the table points into itself
  InMemoryAssetTable& operator=(const InMemoryAssetTable&) = delete;
  const AssetTable& table() const { return table_; }

 private:
  BuiltAssetTable built_;
  std::vector<PerfectHashEntry<std::span<const std::uint8_t>>> entries_;
  std::vector<Digest> digests_;
  AssetTable table_;
};

}  // namespace folvane::asset_tool
