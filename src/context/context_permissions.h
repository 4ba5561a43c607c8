// The permission manifests and the resolved command authority of the window "main", which the
// shell consults on every plug-in call. Filled in by the command bridge's permission data.
#pragma once

namespace folvane {

struct ContextPermissions {};

ContextPermissions build_context_permissions();

}  // namespace folvane
