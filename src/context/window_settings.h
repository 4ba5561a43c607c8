// One window of the configuration. Defaults are the shell's; the configuration overrides some.
#pragma once

#include <optional>
#include <string>

namespace folvane {

struct WindowSettings {
  std::string label = "main";
  std::string title = "Folvane window";
  std::string url = "index.html";  // a page of the embedded assets
  bool create = true;              // created when the application starts
  double width = 800;
  double height = 600;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> max_width;
  std::optional<double> max_height;
  std::optional<double> x;
  std::optional<double> y;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool focus = true;
  bool visible = true;
  bool decorations = true;
  bool shadow = true;
  bool center = false;
  bool fullscreen = false;
  bool maximized = false;
  bool transparent = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  // On: the shell takes files dropped on the window. Off: the page gets them as DOM drops.
  bool drag_drop_enabled = true;
  bool incognito = false;
  bool zoom_hotkeys_enabled = false;
  bool javascript_disabled = false;
};

}  // namespace folvane
