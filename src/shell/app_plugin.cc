/*
 * Answers the app area's plug-in commands with values from the configuration of the host's
 * context. Each known command resolves with a JSON string or null; any other command gets the
 * not-implemented reply.
 */
#include "context/app_context.h"
#include "shell/core_plugins.h"
#include "support/json_string.h"

namespace folvane {

void AppPlugin::invoke(std::string_view command, Invocation call, ShellHost& host) {
  const AppContext& context = host.context();
  if (command == "version") return call.reply.resolve_json(json_string(context.config.version));
  if (command == "name") return call.reply.resolve_json(json_string(context.config.product_name));
  if (command == "identifier") return call.reply.resolve_json(json_string(context.config.identifier));
  // Reports the same configured version as "version" does.
  if (command == "shell_version") return call.reply.resolve_json(json_string(context.config.version));
  if (command == "bundle_type") return call.reply.resolve_json("null");  // not a packaged bundle we know of
  // Listeners are acknowledged with null, but nothing is registered.
  if (command == "register_listener" || command == "remove_listener") return call.reply.resolve_json("null");
  reply_not_implemented(call);
}

}  // namespace folvane
