// Everything the program knows about itself, built once at start-up and read-only afterwards.
#pragma once

#include <memory>

#include "context/app_configuration.h"
#include "context/asset_table.h"
#include "context/context_permissions.h"
#include "context/package_details.h"
#include "context/window_icon.h"

namespace folvane {

struct AppContext {
  AppConfiguration config;
  PackageDetails package;
  WindowIcon default_window_icon;
  std::unique_ptr<AssetSource> assets;  // the embedded page, in a box of its own
  ContextPermissions permissions;
};

}  // namespace folvane
