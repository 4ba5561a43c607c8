#pragma once

#include <optional>

#include "context/app_context.h"
#include "context/asset_table.h"

namespace folvane {

// Fills `place` with the complete context from the built-in configuration and `assets`.
// A configuration that does not parse is a Panic: the program cannot start without it.
void generate_app_context(std::optional<AppContext>& place, AssetTable assets);

// Start-up's one call into the context, made on the start-up thread.
AppContext run_context_builder(AssetTable assets);

}  // namespace folvane
