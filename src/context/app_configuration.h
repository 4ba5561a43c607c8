// The program's built-in configuration.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "context/security_settings.h"
#include "context/url.h"
#include "context/window_settings.h"

namespace folvane {

struct BuildSettings {
  Url dev_url;                           // loaded only by development builds
  std::filesystem::path frontend_dist;  // the folder whose files become the embedded assets
};

struct BundleSettings {
  std::vector<std::string> icons;  // packaging icons, in order
};

struct AppConfiguration {
  std::string product_name;  // also the window title and the package name
  std::string version;       // as written in the configuration
  std::string identifier;
  std::optional<std::string> main_binary_name;
  std::vector<WindowSettings> windows;
  SecuritySettings security;
  BuildSettings build;
  BundleSettings bundle;
  std::map<std::string, std::string> plugins;  // per plug-in settings as JSON text; none

  // The window with this label, or null.
  const WindowSettings* window(std::string_view label) const {
    for (const auto& w : windows)
      if (w.label == label) return &w;
    return nullptr;
  }
};

}  // namespace folvane
