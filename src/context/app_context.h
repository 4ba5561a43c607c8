// Everything the program knows about itself, built once at start-up and read-only afterwards.
#pragma once

#include <memory>

#include "app_configuration.h"
#include "asset_table.h"
#include "context_permissions.h"
#include "package_details.h"
#include "window_icon.h"

namespace folvane {

struct AppContext {
  AppConfiguration config;
  PackageDetails package;
  WindowIcon default_window_icon;
  std::unique_ptr<AssetSource> assets;  // the embedded page, in a box of its own
  ContextPermissions permissions;
};

}  // namespace folvane
