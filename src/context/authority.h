// The command authority of the main window: which "plugin:" calls the page may make, and
// which paths and URLs the file-system and opener plug-ins accept. The shell checks every
// "plugin:" call with check_plugin_call before any handler runs. The program's own commands
// (keys without the prefix) are never looked up: they go to the command dispatcher.
#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "context/authority_data.h"
#include "context/authority_glob.h"

namespace folvane {

// Who is calling, as the shell learns it from the requesting view, never from the page.
struct CallSite {
  std::string_view window_label;
  bool local_page = false;  // the page was served from the embedded assets
};

class CommandAuthority {
 public:
  // Compiles one window pattern per grant record of the resolved data (the build did the
  // resolving). The data is static; the authority keeps pointers into it.
  static CommandAuthority assemble(const ResolvedAuthority& resolved = resolved_authority());

  // The grant records of an allowed key, or nullptr.
  const CommandGrants* find_allowed(std::string_view key) const;
  const GlobalScope* global_scope(std::string_view plugin) const;

  // Whether `site` may call `key` ("plugin:" area "|" command); refusal: the text to reject
  // the call with.
  std::expected<void, std::string> check_command(std::string_view key, const CallSite& site) const;

  // Whether `plugin`'s global scope lets `field` ("path" or "url") take `value`: no deny entry
  // matches and some allow entry does.
  bool scope_allows(std::string_view plugin, std::string_view field, std::string_view value) const;

 private:
  bool any_grant_matches(const CommandGrants& command,
                         const std::vector<std::vector<GlobPattern>>& patterns,
                         const CallSite& site) const;

  const ResolvedAuthority* resolved_ = nullptr;
  // [command][grant record][pattern], parallel to resolved_->allowed and ->denied.
  std::vector<std::vector<std::vector<GlobPattern>>> allowed_windows_;
  std::vector<std::vector<std::vector<GlobPattern>>> denied_windows_;
};

// One "plugin:" call as the shell sees it. `scoped_values` are the arguments the plug-in's
// scope governs: every path of a file-system command (both paths of a rename), the URL of
// opener's open_url; empty for other commands.
struct PluginCall {
  std::string_view key;
  CallSite site;
  std::span<const std::string_view> scoped_values;
};

bool is_plugin_key(std::string_view key);

// Allowed, or the refusal text: "Command plugin:fs|remove not allowed by the window's
// capability", "forbidden path: …", "Not allowed to open url …".
std::expected<void, std::string> check_plugin_call(const CommandAuthority& authority,
                                                   const PluginCall& call);

}  // namespace folvane
