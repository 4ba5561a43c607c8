// The schemes the shell serves and the one origin its pages have.
#pragma once

#include <string_view>

namespace folvane {

inline constexpr std::string_view kAssetScheme = "folvane";
inline constexpr std::string_view kIpcScheme = "folvane-ipc";
inline constexpr std::string_view kOwnOrigin = "folvane://localhost";

// Whether `uri` is a page of the embedded assets (and so a place the window may show).
constexpr bool is_own_page(std::string_view uri) {
  if (!uri.starts_with(kOwnOrigin)) return false;
  const std::string_view rest = uri.substr(kOwnOrigin.size());
  return rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#';
}

}  // namespace folvane
