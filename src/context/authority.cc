/*
 * Decides whether a page may make a plug-in call. assemble compiles a window-label glob for each
 * grant record once, in vectors parallel to the resolved allowed and denied lists, so a command's
 * index finds its patterns. check_command refuses when a denied record matches the call site, then
 * requires a matching allowed record. check_plugin_call adds the scope check for file-system paths
 * and opener URLs. Scopes are checked deny first, then allow, and a value matching neither is
 * refused.
 */
#include "context/authority.h"

#include <algorithm>

namespace folvane {
namespace {

constexpr std::string_view kPrefix = "plugin:";

// Binary search that needs the lists sorted by key in the same byte order that string_view's <
// uses; a key that is not present gives nullptr.
const CommandGrants* find_key(std::span<const CommandGrants> commands, std::string_view key) {
  auto it = std::lower_bound(commands.begin(), commands.end(), key,
                             [](const CommandGrants& c, std::string_view k) { return c.key < k; });
  return it != commands.end() && it->key == key ? &*it : nullptr;
}

std::vector<std::vector<std::vector<GlobPattern>>> compile_windows(
    std::span<const CommandGrants> commands) {
  std::vector<std::vector<std::vector<GlobPattern>>> out;
  out.reserve(commands.size());
  for (const CommandGrants& command : commands) {
    auto& grants = out.emplace_back();
    for (const GrantRecord& grant : command.grants) {
      auto& patterns = grants.emplace_back();
      for (std::string_view pattern : grant.window_patterns)
        patterns.emplace_back(pattern, GlobPattern::Separators::ignored);
    }
  }
  return out;
}

std::string_view field_value(const ScopeEntry& entry, std::string_view field) {
  for (const ScopeField& f : entry.fields)
    if (f.key == field) return f.value;
  return {};
}

bool entry_matches(const ScopeEntry& entry, std::string_view field, std::string_view value) {
  std::string_view pattern = field_value(entry, field);
  // A missing field gives an empty view, so an entry without this field never matches, not even an
  // empty value.
  if (pattern.empty()) return false;
  // Only path fields get literal separators, so '*' in a path pattern stops at '/'. In other
  // fields, such as URLs, '*' runs across slashes.
  auto separators =
      field == "path" ? GlobPattern::Separators::literal : GlobPattern::Separators::ignored;
  return GlobPattern(pattern, separators).matches(value);
}

// A URL's scheme is case-insensitive: "HTTPS://x" is matched as "https://x".
std::string normalized_url(std::string_view url) {
  std::string out(url);
  std::size_t colon = out.find(':');
  if (colon == std::string::npos) return out;
  for (std::size_t i = 0; i < colon; ++i)
    if (out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
  return out;
}

// "fs" of "plugin:fs|read_file".
std::string_view plugin_of(std::string_view key) {
  // Called only after the prefix check; with no '|' the whole rest is taken as the plug-in name.
  std::string_view rest = key.substr(kPrefix.size());
  return rest.substr(0, rest.find('|'));
}

}  // namespace

CommandAuthority CommandAuthority::assemble(const ResolvedAuthority& resolved) {
  CommandAuthority authority;
  authority.resolved_ = &resolved;
  authority.allowed_windows_ = compile_windows(resolved.allowed);
  authority.denied_windows_ = compile_windows(resolved.denied);
  return authority;
}

const CommandGrants* CommandAuthority::find_allowed(std::string_view key) const {
  return find_key(resolved_->allowed, key);
}

const GlobalScope* CommandAuthority::global_scope(std::string_view plugin) const {
  for (const GlobalScope& scope : resolved_->global_scopes)
    if (scope.plugin == plugin) return &scope;
  return nullptr;
}

bool CommandAuthority::any_grant_matches(const CommandGrants& command,
                                         const std::vector<std::vector<GlobPattern>>& patterns,
                                         const CallSite& site) const {
  for (std::size_t g = 0; g < command.grants.size(); ++g) {
    // A grant's local flag must equal the site's, so local grants serve only pages from the
    // embedded assets and the other grants serve only remote pages.
    if (command.grants[g].context.local != site.local_page) continue;
    for (const GlobPattern& pattern : patterns[g])
      if (pattern.matches(site.window_label)) return true;
  }
  return false;
}

std::expected<void, std::string> CommandAuthority::check_command(std::string_view key,
                                                                 const CallSite& site) const {
  auto refused = [&] {
    return std::unexpected("Command " + std::string(key) + " not allowed by the window's capability");
  };
  // Deny comes first, so a matching denied record refuses the call even when an allowed record
  // would also match.
  if (const CommandGrants* denied = find_key(resolved_->denied, key)) {
    // The pointer difference gives the command's position, which indexes the parallel compiled
    // patterns.
    std::size_t index = static_cast<std::size_t>(denied - resolved_->denied.data());
    if (any_grant_matches(*denied, denied_windows_[index], site)) return refused();
  }
  const CommandGrants* allowed = find_allowed(key);
  if (allowed == nullptr) return refused();
  std::size_t index = static_cast<std::size_t>(allowed - resolved_->allowed.data());
  if (!any_grant_matches(*allowed, allowed_windows_[index], site)) return refused();
  return {};
}

bool CommandAuthority::scope_allows(std::string_view plugin, std::string_view field,
                                    std::string_view value) const {
  const GlobalScope* scope = global_scope(plugin);
  if (scope == nullptr) return false;
  for (const ScopeEntry& entry : scope->deny)
    if (entry_matches(entry, field, value)) return false;
  for (const ScopeEntry& entry : scope->allow)
    if (entry_matches(entry, field, value)) return true;
  return false;
}

bool is_plugin_key(std::string_view key) { return key.starts_with(kPrefix); }

std::expected<void, std::string> check_plugin_call(const CommandAuthority& authority,
                                                   const PluginCall& call) {
  if (!is_plugin_key(call.key))
    return std::unexpected("Command " + std::string(call.key) + " is not a plug-in command");
  // The command check runs before the scopes, so a call with no grant is refused with the
  // capability text even when its paths would be allowed.
  if (auto allowed = authority.check_command(call.key, call.site); !allowed) return allowed;
  std::string_view plugin = plugin_of(call.key);
  if (plugin == "fs") {
    // Every scoped path must pass, and the first refused path ends the check with its own text.
    for (std::string_view path : call.scoped_values)
      if (!authority.scope_allows("fs", "path", path))
        return std::unexpected("forbidden path: " + std::string(path));
  } else if (call.key == "plugin:opener|open_url") {
    // URLs are matched with a lower-case scheme, but the refusal quotes the URL as it was given.
    for (std::string_view url : call.scoped_values)
      if (!authority.scope_allows("opener", "url", normalized_url(url)))
        return std::unexpected("Not allowed to open url " + std::string(url));
  }
  return {};
}

}  // namespace folvane
