// The permission manifests and the resolved command authority of the window "main", which the
// shell consults on every plug-in call.
#pragma once

#include <span>

#include "context/authority.h"
#include "context/manifests.h"

namespace folvane {

struct ContextPermissions {
  std::span<const PermissionManifest> manifests;
  CommandAuthority authority;
};

ContextPermissions build_context_permissions();

}  // namespace folvane
