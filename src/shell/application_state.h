// What a built application holds; private to the shell.
#pragma once

#include <map>
#include <string>

#include "application.h"
#include "automation.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitWebContext WebKitWebContext;

namespace folvane {

struct Application::State {
  AppContext context;
  std::vector<std::unique_ptr<Plugin>> plugins;
  StartupHook setup;
  CommandHandler handler;

  bool automation = false;
  std::unique_ptr<AutomationTarget> automation_target;  // the view WebDriver sessions drive
  WebKitWebContext* web_context = nullptr;
  std::map<WebKitWebView*, std::string> views;  // open web views and their window labels
  WebKitWebView* main_view = nullptr;

  void dispatch(Invocation call);
};

}  // namespace folvane
