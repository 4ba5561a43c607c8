/*
 * Maps a request path onto an asset-table key and returns the first table entry that answers, with
 * the MIME type chosen for that entry. Keys are built by decoding, splitting and rejoining the
 * path, so different spellings of one path find the same entry.
 */
#include "shell/asset_protocol.h"

#include "shell/mime_type.h"

namespace folvane {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // An escape needs two hex digits after the "%"; a malformed one such as "%4" or "%zz" is
    // copied literally.
    if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 && hex_value(s[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

std::string asset_key(std::string_view request_path) {
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  // Decoding comes before splitting, so "%2F" acts as a separator: "/docs%2Fa.html" gives
  // "/docs/a.html".
  std::string path = percent_decode(request_path);
  if (path.empty()) path = "index.html";
  std::string key;
  std::size_t start = 0;
  while (start <= path.size()) {
    auto end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view part = std::string_view(path).substr(start, end - start);
    if (!part.empty() && part != ".") {
      key += '/';
      key += part;
    }
    start = end + 1;
  }
  // Only empty and "." components are dropped, so "/./" leaves nothing and becomes "/".
  return key.empty() ? "/" : key;
}

std::optional<AssetResponse> serve_asset(const AssetSource& assets, std::string_view request_path) {
  const std::string key = asset_key(request_path);
  for (std::string candidate : {key, key + ".html", key + "/index.html", std::string("/index.html")}) {
    if (auto body = assets.get(candidate)) {
      AssetResponse r;
      // The type is read from the candidate before the candidate is moved into r.key.
      r.mime_type = std::string(asset_mime_type(candidate, *body));
      r.key = std::move(candidate);
      r.body = std::move(*body);
      return r;
    }
  }
  return std::nullopt;
}

}  // namespace folvane
