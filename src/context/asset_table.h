// The page's files embedded in the program: one Brotli stream per path, plus script digests.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "context/perfect_hash.h"

namespace folvane {

enum class DigestKind { script };

// kind and "'sha256-<base64>'" of one file's uncompressed bytes.
struct Digest {
  DigestKind kind;
  std::string_view text;
};

using AssetMap = PerfectHashMap<std::span<const std::uint8_t>>;
using PageDigestMap = PerfectHashMap<std::span<const Digest>>;

// What the shell serves the page from. The table is read-only, so every operation may run on
// any thread.
class AssetSource {
 public:
  virtual ~AssetSource() = default;
  virtual void setup() = 0;
  // The decompressed bytes of `path` in a new buffer, or absent.
  virtual std::optional<std::vector<std::uint8_t>> get(std::string_view path) const = 0;
  // Every path with its stored (compressed) bytes, in entry order.
  virtual std::span<const PerfectHashEntry<std::span<const std::uint8_t>>> iterate() const = 0;
  // The script digests followed by `page`'s own digests.
  virtual std::vector<Digest> digests(std::string_view page) const = 0;
};

class AssetTable final : public AssetSource {
 public:
  AssetTable(AssetMap assets, std::span<const Digest> script_digests, PageDigestMap page_digests)
      : assets_(assets), script_digests_(script_digests), page_digests_(page_digests) {}

  void setup() override {}
  // Decodes on every call; nothing is cached.
  std::optional<std::vector<std::uint8_t>> get(std::string_view path) const override;
  std::span<const PerfectHashEntry<std::span<const std::uint8_t>>> iterate() const override {
    return assets_.entries;
  }
  std::vector<Digest> digests(std::string_view page) const override;

  const AssetMap& assets() const { return assets_; }
  std::span<const Digest> script_digests() const { return script_digests_; }

 private:
  AssetMap assets_;
  std::span<const Digest> script_digests_;
  PageDigestMap page_digests_;
};

}  // namespace folvane
