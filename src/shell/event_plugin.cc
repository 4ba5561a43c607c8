/*
 * Handles the event commands. listen hands out a counting id and unlisten only acknowledges. emit
 * and emit_to pass an event name and its raw JSON payload to the host. Every path parses the
 * arguments first and returns right after sending one reply.
 */
#include "shell/core_plugins.h"
#include "shell/plugin_arguments.h"

namespace folvane {

// Listening happens in the page (the shell sends every event to every page); the ids only let
// the page's bookkeeping match listen and unlisten.
void EventPlugin::invoke(std::string_view command, Invocation call, ShellHost& host) {
  auto args = PluginArguments::parse(call, command);
  if (!args) return call.reply.reject_json(json_string(args.error()));
  if (command == "listen") {
    if (auto event = args->text("event"); !event) return call.reply.reject_json(json_string(event.error()));
    // Each listen gets the counter's current value, and the counter is then post-incremented. The
    // event name is only checked for presence and is never stored.
    return call.reply.resolve_json(std::to_string(next_listener_++));
  }
  if (command == "unlisten") return call.reply.resolve_json("null");
  if (command == "emit" || command == "emit_to") {
    auto event = args->text("event");
    if (!event) return call.reply.reject_json(json_string(event.error()));
    const auto payload = args->value("payload");
    std::string label;
    if (command == "emit_to") {
      auto target = args->value("target");
      if (!target) return call.reply.reject_json(json_string("missing required key target for command emit_to"));
      // The target may be a bare string label or an object whose label member is a string.
      // Anything else leaves label empty, and the check below turns that into a quiet null answer.
      if (target->kind == wire::JsonKind::string) {
        label = wire::decode_string(target->text);
      } else if (auto l = member_of(*target, "label"); l && l->kind == wire::JsonKind::string) {
        label = wire::decode_string(l->text);
      }
      if (label.empty() || !host.view_of(label)) return call.reply.resolve_json("null");  // nobody to tell
    }
    // For plain emit the label stays empty. A missing payload is sent as the literal JSON null.
    host.emit(label, *event, payload ? payload->text : std::string_view("null"));
    return call.reply.resolve_json("null");
  }
  reply_not_implemented(call);
}

}  // namespace folvane
