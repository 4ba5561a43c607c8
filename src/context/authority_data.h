// The window's capability resolved when the program is built: the data the generated file
// holds and the command authority is assembled from.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "context/manifests.h"

namespace folvane {

// Where a grant holds: pages served from the embedded assets, or a remote origin pattern.
struct ExecutionContext {
  bool local = true;
  std::string_view remote_pattern;  // when not local
};

struct GrantRecord {
  ExecutionContext context;
  std::span<const std::string_view> window_patterns;
  std::span<const std::string_view> webview_patterns;
  std::optional<std::uint64_t> scope_reference;
};

// A command key ("plugin:fs|read_file") and its grant records, one per permission that
// reached it.
struct CommandGrants {
  std::string_view key;
  std::span<const GrantRecord> grants;
};

struct GlobalScope {
  std::string_view plugin;
  std::span<const ScopeEntry> allow;
  std::span<const ScopeEntry> deny;
};

struct ResolvedAuthority {
  std::span<const CommandGrants> allowed;  // sorted by key in byte order
  std::span<const CommandGrants> denied;   // sorted by key in byte order
  std::span<const GlobalScope> global_scopes;
  // The program has no manifest of its own commands, so those are never looked up.
  bool has_app_manifest = false;
};

// The build's resolution of the main window's capability.
const ResolvedAuthority& resolved_authority();

}  // namespace folvane
