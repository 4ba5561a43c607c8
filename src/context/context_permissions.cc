/*
 * Pairs the built-in manifests with an authority assembled from the resolved data.
 */
#include "context/context_permissions.h"

namespace folvane {

ContextPermissions build_context_permissions() {
  return {permission_manifests(), CommandAuthority::assemble()};
}

}  // namespace folvane
