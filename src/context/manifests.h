// The shell's permission manifests, one per core area and plug-in, as built-in data. The
// build resolves the window's capability against them (tools/authority); the context carries
// both the manifests and the result.
#pragma once

#include <span>
#include <string_view>

namespace folvane {

// One field of a scope entry: {"path": "**"} or {"url": "https://*"}.
struct ScopeField {
  std::string_view key;
  std::string_view value;
};

struct ScopeEntry {
  std::span<const ScopeField> fields;
};

struct PermissionEntry {
  std::string_view identifier;
  std::span<const std::string_view> commands_allow;
  std::span<const std::string_view> commands_deny;
  // Absent (has_scope false) in every core and dialog entry.
  bool has_scope = false;
  std::span<const ScopeEntry> scope_allow;
  std::span<const ScopeEntry> scope_deny;
};

struct PermissionSet {
  std::string_view identifier;
  std::span<const std::string_view> permissions;
};

struct PermissionManifest {
  std::string_view key;  // "core", "core:window", "fs" ...
  // The set "default": identifiers of this manifest, or for "core" the area defaults
  // written in full ("core:path:default").
  std::span<const std::string_view> default_set;
  std::span<const PermissionEntry> permissions;  // sorted by identifier
  std::span<const PermissionSet> sets;           // sorted by identifier
};

// Every manifest, in key order.
std::span<const PermissionManifest> permission_manifests();

const PermissionManifest* find_manifest(std::string_view key);
const PermissionEntry* find_permission(const PermissionManifest& manifest,
                                       std::string_view identifier);
const PermissionSet* find_permission_set(const PermissionManifest& manifest,
                                         std::string_view identifier);

}  // namespace folvane
