/*
 * Serves embedded assets by decoding a path's Brotli stream on each request, and gives digests as
 * the shared script digests followed by the named page's own.
 */
#include "context/asset_table.h"

#include "context/brotli_stream.h"

namespace folvane {

std::optional<std::vector<std::uint8_t>> AssetTable::get(std::string_view path) const {
  const auto* entry = assets_.find(path);
  if (!entry) return std::nullopt;
  return decode_brotli_stream(entry->value);
}

std::vector<Digest> AssetTable::digests(std::string_view page) const {
  std::vector<Digest> all(script_digests_.begin(), script_digests_.end());
  if (const auto* own = page_digests_.find(page)) all.insert(all.end(), own->value.begin(), own->value.end());
  return all;
}

}  // namespace folvane
