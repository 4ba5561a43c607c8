// Turning a request of the page into an embedded file: key rules, fallbacks and MIME type.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "context/asset_table.h"

namespace folvane {

// The table key for a request path: one trailing "/" dropped, percent escapes decoded, an empty
// path read as "index.html", then "/" and the path's components joined by "/".
//   "/"            -> "/index.html"
//   "/assets/a.js" -> "/assets/a.js"
//   "/merge/"      -> "/merge"
//   "a//b/./c"     -> "/a/b/c"
std::string asset_key(std::string_view request_path);

struct AssetResponse {
  std::string key;  // the entry that answered
  std::vector<std::uint8_t> body;
  std::string mime_type;
};

// Tries the key, the key + ".html", the key + "/index.html" and finally "/index.html", so a page
// route that is no file receives the entry document. Absent when none of them is in the table.
std::optional<AssetResponse> serve_asset(const AssetSource& assets, std::string_view request_path);

}  // namespace folvane
