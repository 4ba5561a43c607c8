#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "context/app_context.h"
#include "context/asset_table.h"

namespace folvane {

// Says what the thread does, in the 15 characters Linux keeps of a thread's name.
inline constexpr std::string_view kStartupThreadName = "gen-app-context";
inline constexpr std::size_t kStartupThreadStackSize = 8 * 1024 * 1024;

// Runs run_context_builder on a thread of its own with an 8 MiB stack and waits for it. Absent
// when the builder panicked (the panic is reported on standard error); a Panic when the thread
// cannot be created.
std::optional<AppContext> build_context_on_startup_thread(AssetTable assets);

}  // namespace folvane
