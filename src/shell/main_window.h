#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "context/window_icon.h"
#include "context/window_settings.h"
#include "shell/plugin.h"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace folvane {

struct WindowOptions {
  const WindowSettings* settings;
  WindowIcon icon;
  WebKitWebContext* web_context;
  bool controlled_by_automation;
  const std::vector<std::unique_ptr<Plugin>>* plugins;
  std::function<void(WebKitWebView*)> on_closed;  // after the window is gone
};

// Creates a window with its web view from the settings and loads its page. GTK owns both; the
// window is destroyed when the user closes it or when the page (or a WebDriver) closes the view.
WebKitWebView* open_window(const WindowOptions& options);

}  // namespace folvane
