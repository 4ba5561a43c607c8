/*
 * Collects the argument values that plug-in scopes govern. It passes them to check_plugin_call
 * with the calling window and whether the call came from the shell's own origin.
 */
#include "shell/plugin_call_check.h"

#include <array>
#include <optional>
#include <vector>

#include "shell/own_origin.h"
#include "shell/plugin_arguments.h"

namespace folvane {
namespace {

// Returns the text after the first '|': "plugin:fs|read_file" gives "read_file", and a key without
// '|' gives an empty command.
std::string_view command_of(std::string_view key) {
  const auto bar = key.find('|');
  return bar == std::string_view::npos ? std::string_view() : key.substr(bar + 1);
}

}  // namespace

std::expected<void, std::string> check_plugin_invocation(const CommandAuthority& authority, const Invocation& call) {
  const std::string_view key = call.command;
  std::vector<std::string_view> keys;
  if (key.starts_with("plugin:fs|"))
    keys = {"path", "oldPath", "newPath"};
  else if (key == "plugin:opener|open_url")
    keys = {"url"};

  std::vector<std::string> values;
  std::optional<PluginArguments> args;
  // Arguments of other commands are not parsed here, so malformed ones are not refused by this
  // check.
  if (!keys.empty()) {
    auto parsed = PluginArguments::parse(call, command_of(key));
    if (!parsed) return std::unexpected(parsed.error());
    args.emplace(std::move(*parsed));
    for (std::string_view k : keys) {
      auto text = args->optional_text(k);
      if (!text) return std::unexpected(text.error());
      // An absent or null key adds nothing, and values keep the order of keys.
      if (*text) values.push_back(std::move(**text));
    }
    // The opener's URL is governed even when absent, so a call without one is not waved through.
    if (key == "plugin:opener|open_url" && values.empty()) values.emplace_back();
  }
  // Views into values, which lives until check_plugin_call returns.
  std::vector<std::string_view> views(values.begin(), values.end());
  // The origin must equal the shell's own origin exactly.
  const CallSite site{call.window_label, call.origin == kOwnOrigin};
  return check_plugin_call(authority, {key, site, views});
}

}  // namespace folvane
