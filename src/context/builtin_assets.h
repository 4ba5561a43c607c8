// The embedded page, as the build generates it from dist/.
#pragma once

#include "context/asset_table.h"

namespace folvane {

// Assembles the record from the program's static data; cheap, copies no asset.
AssetTable builtin_asset_table();

}  // namespace folvane
