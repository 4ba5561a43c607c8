/*
 * Lets a WebDriver drive the app. automation_requested decides from the command line whether
 * automation is wanted. allow_automation turns it on for the context and gives each new session
 * the target's view.
 */
#include "shell/automation.h"

#include <webkit2/webkit2.h>

#include <fstream>
#include <iterator>
#include <string>

namespace folvane {
namespace {

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<AutomationTarget*>(data)->automation_view();
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "Folvane");
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // The same target pointer passes on to every session, so the target must outlive the context.
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), data);
}

}  // namespace

bool automation_requested() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string args((std::istreambuf_iterator<char>(in)), {});
  // /proc/self/cmdline holds each argument followed by a NUL; if it cannot be read the text is
  // empty, find gives npos and the answer is false.
  std::size_t start = args.find('\0');  // skip the program's own name
  while (start != std::string::npos && start + 1 < args.size()) {
    const std::size_t end = args.find('\0', start + 1);
    // Only a whole argument counts, so "--automation=1" does not match.
    if (std::string_view(args).substr(start + 1, end - start - 1) == kAutomationSwitch) return true;
    start = end;
  }
  return false;
}

void allow_automation(WebKitWebContext* context, AutomationTarget& target) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &target);
}

}  // namespace folvane
