#pragma once

typedef struct _WebKitWebContext WebKitWebContext;

namespace folvane {

// A web context whose data (the page's local storage among it) persists under
// $XDG_DATA_HOME/folvane, and whose caches live under $XDG_CACHE_HOME/folvane.
WebKitWebContext* new_persistent_web_context();

}  // namespace folvane
