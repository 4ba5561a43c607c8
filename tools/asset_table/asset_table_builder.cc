/*
 * Turns a built page's folder into a perfect-hash asset table. build_asset_table reads every
 * regular file and sorts them by path. It then Brotli-compresses them on up to four threads and
 * asks layout_perfect_hash for a hash key under which each path gets an entry of its own.
 * try_layout does that hash-and-displace placement for one key. Entries are stored in slot order,
 * next to SHA-256 digests of the script files, and InMemoryAssetTable wraps the result as an
 * AssetTable.
 */
#include "asset_table_builder.h"

#include <brotli/encode.h>
#include <glib.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

namespace folvane::asset_tool {
namespace {

// With 12 keys this gives (12 + 4) / 5 = 3 buckets, each sharing one displacement pair.
constexpr std::size_t kKeysPerPair = 5;
constexpr int kMaxHashKeyAttempts = 10000;

// A fixed sequence of candidate hash keys keeps builds reproducible.
std::uint64_t splitmix64(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

bool try_layout(std::span<const std::string> keys, std::uint64_t hash_key, PerfectHashLayout& out) {
  const std::size_t n = keys.size();
  const std::size_t pair_count = (n + kKeysPerPair - 1) / kKeysPerPair;
  std::vector<PlacementHashes> hashes;
  hashes.reserve(n);
  std::vector<std::vector<std::size_t>> buckets(pair_count);
  for (std::size_t k = 0; k < n; ++k) {
    hashes.push_back(placement_hashes(hash_key, keys[k]));
    buckets[hashes.back().g % pair_count].push_back(k);
  }
  std::vector<std::size_t> bucket_order(pair_count);
  for (std::size_t b = 0; b < pair_count; ++b) bucket_order[b] = b;
  // The largest buckets go first, while the table is emptiest. The stable sort keeps equal sizes
  // in index order, so the result is reproducible.
  std::ranges::stable_sort(bucket_order, [&](std::size_t a, std::size_t b) {
    return buckets[a].size() > buckets[b].size();
  });

  constexpr std::size_t kFree = static_cast<std::size_t>(-1);
  // There are exactly n slots for n keys, so the table is minimal and every slot ends up filled.
  std::vector<std::size_t> slot_key(n, kFree);
  std::vector<DisplacementPair> pairs(pair_count, {0, 0});
  // Stamps mark the slots the bucket being placed has taken in this try.
  std::vector<std::uint64_t> stamp(n, 0);
  // A new generation for each candidate pair makes older stamps stale, so the stamp array never
  // needs clearing.
  std::uint64_t generation = 0;
  std::vector<std::size_t> slots;

  for (std::size_t b : bucket_order) {
    const auto& bucket = buckets[b];
    if (bucket.empty()) continue;
    bool placed = false;
    // Up to n * n pairs are tried for each bucket, and the first pair that fits is kept.
    for (std::uint32_t d1 = 0; d1 < n && !placed; ++d1) {
      for (std::uint32_t d2 = 0; d2 < n && !placed; ++d2) {
        ++generation;
        slots.clear();
        bool fits = true;
        for (std::size_t k : bucket) {
          const std::size_t slot = displaced_index(hashes[k], {d1, d2}, n);
          // A slot is refused if an earlier bucket holds it, or if another key of this bucket took
          // it under the same pair.
          if (slot_key[slot] != kFree || stamp[slot] == generation) {
            fits = false;
            break;
          }
          stamp[slot] = generation;
          slots.push_back(slot);
        }
        if (!fits) continue;
        // Slots are committed only after the whole bucket fits, so a failed try leaves slot_key
        // untouched.
        for (std::size_t i = 0; i < bucket.size(); ++i) slot_key[slots[i]] = bucket[i];
        pairs[b] = {d1, d2};
        placed = true;
      }
    }
    // One bucket that cannot be placed rejects this hash key, and the caller tries the next one.
    if (!placed) return false;
  }
  out.hash_key = hash_key;
  out.displacements = std::move(pairs);
  out.order = std::move(slot_key);
  return true;
}

std::string lower(std::string_view s) {
  std::string out(s);
  // g_ascii_tolower folds ASCII letters only, whatever the locale.
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(g_ascii_tolower(c)); });
  return out;
}

bool is_script(const std::filesystem::path& p) {
  const auto ext = p.extension().string();
  return ext == ".js" || ext == ".mjs";
}

}  // namespace

std::expected<PerfectHashLayout, std::string> layout_perfect_hash(std::span<const std::string> keys) {
  PerfectHashLayout layout;
  // No keys gives an empty layout whose hash key is 0.
  if (keys.empty()) return layout;
  for (int attempt = 0; attempt < kMaxHashKeyAttempts; ++attempt)
    if (try_layout(keys, splitmix64(static_cast<std::uint64_t>(attempt)), layout)) return layout;
  // Identical keys always hash alike and can never get separate slots.
  return std::unexpected("no hash key places every path on its own entry (duplicate paths?)");
}

std::string sha256_digest_text(std::span<const std::uint8_t> bytes) {
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, bytes.data(), static_cast<gssize>(bytes.size()));
  std::uint8_t digest[32];
  gsize length = sizeof digest;
  g_checksum_get_digest(checksum, digest, &length);
  g_checksum_free(checksum);
  gchar* base64 = g_base64_encode(digest, length);
  std::string text = "'sha256-" + std::string(base64) + "'";
  g_free(base64);
  return text;
}

std::vector<std::uint8_t> compress_brotli(std::span<const std::uint8_t> bytes) {
  // The decoder allocates a ring buffer as large as the stream's window on every get(); a
  // window just covering the file compresses as well and keeps that allocation small.
  int window = BROTLI_MIN_WINDOW_BITS;
  while (window < BROTLI_MAX_WINDOW_BITS && (std::size_t{1} << window) - 16 < bytes.size()) ++window;
  // The loop above picks the smallest window with 2^window - 16 at least the file size; for a
  // 3000-byte file, 10 and 11 are too small, so the window is 12.
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(bytes.size()));
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, window, BROTLI_MODE_GENERIC,
                             bytes.size(), bytes.data(), &size, out.data()))
    return {};
  out.resize(size);
  return out;
}

std::expected<BuiltAssetTable, std::string> build_asset_table(const std::filesystem::path& page_dir) {
  std::error_code ec;
  // The error_code overloads keep listing failures from throwing; they are reported as errors
  // instead.
  if (!std::filesystem::is_directory(page_dir, ec))
    return std::unexpected("not a folder: " + page_dir.string());

  struct Source {
    std::filesystem::path file;
    std::string path;
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> stored;
  };
  std::vector<Source> sources;
  for (auto it = std::filesystem::recursive_directory_iterator(page_dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    Source s;
    s.file = it->path();
    // The key is "/" plus the relative path with forward slashes.
    s.path = "/" + it->path().lexically_relative(page_dir).generic_string();
    std::ifstream in(s.file, std::ios::binary);
    s.bytes.assign(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) return std::unexpected("cannot read " + s.file.string());
    sources.push_back(std::move(s));
  }
  if (ec) return std::unexpected("cannot list " + page_dir.string() + ": " + ec.message());
  // Sorting by path makes the output independent of the order the folder is listed in.
  std::ranges::sort(sources, {}, &Source::path);

  // The best Brotli setting is slow on large bundles; compress files side by side.
  std::atomic<std::size_t> next{0};
  std::vector<std::jthread> workers;
  // hardware_concurrency may return 0; the clamp keeps between 1 and 4 workers.
  const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  for (unsigned w = 0; w < count; ++w)
    workers.emplace_back([&] {
      // Each worker claims the next index atomically, so each file is compressed exactly once and
      // threads never touch the same element.
      for (std::size_t i; (i = next++) < sources.size();) sources[i].stored = compress_brotli(sources[i].bytes);
    });
  // Destroying the jthreads joins them, so every file is compressed before the check below.
  workers.clear();
  for (const auto& s : sources)
    if (s.stored.empty()) return std::unexpected("cannot compress " + s.file.string());

  std::vector<std::string> paths;
  for (const auto& s : sources) paths.push_back(s.path);
  auto layout = layout_perfect_hash(paths);
  if (!layout) return std::unexpected(layout.error());

  BuiltAssetTable table;
  table.hash_key = layout->hash_key;
  table.displacements = std::move(layout->displacements);
  // Entry i takes the file that layout order[i] names, so the entries come out in slot order.
  for (std::size_t k : layout->order) table.entries.push_back({sources[k].path, std::move(sources[k].stored)});

  std::vector<const Source*> scripts;
  for (const auto& s : sources)
    if (is_script(s.file)) scripts.push_back(&s);
  // .js and .mjs files are sorted by lowercased file name; ties keep their path order.
  std::ranges::stable_sort(scripts, [](const Source* a, const Source* b) {
    return lower(a->file.filename().string()) < lower(b->file.filename().string());
  });
  for (const Source* s : scripts) table.script_digests.push_back(sha256_digest_text(s->bytes));
  return table;
}

InMemoryAssetTable::InMemoryAssetTable(BuiltAssetTable built)
    : built_(std::move(built)), table_({}, {}, {}) {
  // entries_ refers to the bytes held in built_, and table_ is rebuilt over entries_ and digests_
  // once both are filled.
  for (const auto& e : built_.entries) entries_.push_back({e.path, e.stored});
  for (const auto& d : built_.script_digests) digests_.push_back({DigestKind::script, d});
  table_ = AssetTable(AssetMap{built_.hash_key, built_.displacements, entries_}, digests_,
                      PageDigestMap{built_.hash_key, {}, {}});
}

}  // namespace folvane::asset_tool
