// The configuration as the build writes it from config/: texts not yet parsed.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "context/security_settings.h"
#include "context/window_icon.h"
#include "context/window_settings.h"

namespace folvane {

struct ConfigurationSource {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::optional<std::string> main_binary_name;
  std::string authors;
  std::string description;
  std::string dev_url;
  std::string frontend_dist;
  std::vector<std::string> bundle_icons;
  std::vector<WindowSettings> windows;
  SecuritySettings security;
  std::vector<std::pair<std::string, std::string>> plugins;
  WindowIcon default_window_icon;
};

// Defined by the code the build generates from config/; a program links exactly one.
ConfigurationSource builtin_configuration();

}  // namespace folvane
