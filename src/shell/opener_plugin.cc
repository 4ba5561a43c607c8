/*
 * Answers the opener's page commands and, when link handling is on, hands qualifying link clicks
 * to the system's URL handler. attach connects on_decide_policy to each view. invoke answers
 * open_url at once and gives reveal_item_in_dir to a blocking worker, which replies once the file
 * manager has been asked.
 */
#include "shell/opener_plugin.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string_view>

#include "commands/file_manager.h"
#include "commands/runtime.h"
#include "shell/plugin_arguments.h"
#include "support/json_string.h"

namespace folvane {
namespace {

// The prefix match keeps case as written, so only these lowercase schemes leave the view.
bool opens_externally(std::string_view uri) {
  for (std::string_view scheme : {"http:", "https:", "mailto:", "tel:"})
    if (uri.starts_with(scheme)) return true;
  return false;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer) {
  // Returning FALSE lets the signal reach handlers connected later, such as the navigation policy.
  // Response decisions and every case refused below are left to them.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
    return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const guint modifiers = webkit_navigation_action_get_modifiers(action);
  // A ctrl or shift modifier turns an ordinary navigation into a request for a new window.
  const bool new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ||
                          (modifiers & (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) != 0;
  // Only a user's primary-button click on a link, with neither meta nor alt held, is diverted;
  // scripted openings fall through.
  if (!new_window || !webkit_navigation_action_is_user_gesture(action) ||
      webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_LINK_CLICKED ||
      webkit_navigation_action_get_mouse_button(action) != 1 ||
      (modifiers & (GDK_META_MASK | GDK_MOD1_MASK)) != 0)
    return FALSE;
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (!uri || !opens_externally(uri)) return FALSE;

  // Ignored before launching, so the view stays put even when the launch fails. A failure is only
  // logged, and TRUE keeps later handlers from deciding again.
  webkit_policy_decision_ignore(decision);
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri, nullptr, &error)) {
    std::fprintf(stderr, "folvane: cannot open %s: %s\n", uri, error->message);
    g_error_free(error);
  }
  return TRUE;
}

}  // namespace

void OpenerPlugin::invoke(std::string_view command, Invocation call, ShellHost&) {
  auto args = PluginArguments::parse(call, command);
  if (!args) return call.reply.reject_json(json_string(args.error()));
  if (command == "open_url") {
    auto url = args->text("url");
    if (!url) return call.reply.reject_json(json_string(url.error()));
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(url->c_str(), nullptr, &error)) {
      const std::string text = "Failed to open url " + *url + ": " + error->message;
      g_error_free(error);
      return call.reply.reject_json(json_string(text));
    }
    return call.reply.resolve_json("null");
  }
  if (command == "reveal_item_in_dir") {
    std::vector<std::string> paths;
    // "paths" is tried first, and "path" only when that fails. When both fail, the error reported
    // is the one about "paths".
    if (auto list = args->text_list("paths")) {
      paths = std::move(*list);
    } else if (auto one = args->text("path")) {
      paths.push_back(std::move(*one));
    } else {
      return call.reply.reject_json(json_string(list.error()));
    }
    // A D-Bus round trip may take a moment: not on the main thread.
    Runtime::global().spawn_blocking([paths = std::move(paths), call = std::move(call)]() mutable {
      for (const auto& path : paths)
        if (auto shown = show_in_file_manager(path); !shown)
          return call.reply.reject_json(json_string("Failed to reveal " + path + ": " + shown.error()));
      call.reply.resolve_json("null");
    });
    return;
  }
  reply_not_implemented(call);
}

void OpenerPlugin::attach(WebKitWebView* view) {
  if (open_links_) g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
}

}  // namespace folvane
