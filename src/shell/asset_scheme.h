// The scheme the page is served from: folvane://localhost/<path> answers from the asset table.
#pragma once

#include "context/asset_table.h"

typedef struct _WebKitWebContext WebKitWebContext;

namespace folvane {

// `assets` must outlive the context.
void register_asset_scheme(WebKitWebContext* context, const AssetSource& assets);

}  // namespace folvane
