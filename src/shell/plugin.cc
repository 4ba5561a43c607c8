/*
 * Supplies the 501 rejection naming the command, which the base Plugin::invoke gives for every
 * command.
 */
#include "shell/plugin.h"

namespace folvane {

void reply_not_implemented(Invocation& call) {
  call.reply.reject_json(json_string("Command " + call.command + " is allowed but not implemented by this shell"), 501);
}

void Plugin::invoke(std::string_view, Invocation call, ShellHost&) { reply_not_implemented(call); }

}  // namespace folvane
