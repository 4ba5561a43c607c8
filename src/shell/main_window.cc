/*
 * Builds one top-level GTK window around a WebKit view from WindowSettings. Size limits, flags,
 * position and icon are set first, then the view gets the bridge script, plugins and navigation
 * policy, and finally it loads the page. A close request from the view destroys the window. The
 * window's destroy signal reports the view to on_closed.
 */
#include "shell/main_window.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cmath>
#include <string>

#include "shell/graphics_device.h"
#include "shell/navigation_policy.h"
#include "shell/own_origin.h"

namespace folvane {
namespace {

struct ClosedCallback {
  std::function<void(WebKitWebView*)> on_closed;
  WebKitWebView* view;
};

int pixels(double size) { return static_cast<int>(std::lround(size)); }

void set_icon(GtkWindow* window, const WindowIcon& icon) {
  // The icon is skipped unless the buffer holds exactly width*height*4 bytes and width is
  // non-zero. E.g. 16x16 needs 1024 bytes.
  if (icon.rgba.size() != static_cast<std::size_t>(icon.width) * icon.height * 4 || icon.width == 0) return;
  // The pixel buffer is wrapped without copying, as 8-bit RGB with alpha and rows of width*4
  // bytes.
  GBytes* bytes = g_bytes_new_static(icon.rgba.data(), icon.rgba.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                                static_cast<int>(icon.height), static_cast<int>(icon.width * 4));
  gtk_window_set_icon(window, pixbuf);
  g_object_unref(pixbuf);
  g_bytes_unref(bytes);
}

std::string page_uri(const std::string& content) {
  // Own pages pass through unchanged. Any other content is taken as a path under the own origin
  // with leading slashes trimmed, e.g. "/index.html" becomes kOwnOrigin followed by "/index.html".
  if (is_own_page(content)) return content;
  std::string path = content;
  while (!path.empty() && path[0] == '/') path.erase(0, 1);
  return std::string(kOwnOrigin) + "/" + path;
}

}  // namespace

WebKitWebView* open_window(const WindowOptions& options) {
  const WindowSettings& s = *options.settings;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* w = GTK_WINDOW(window);
  gtk_window_set_title(w, s.title.c_str());
  gtk_window_set_default_size(w, pixels(s.width), pixels(s.height));
  GdkGeometry limits{};
  int hints = 0;
  // A limit given for only one side leaves the other at 0 for the minimum or G_MAXSHORT for the
  // maximum. Geometry hints are set only when at least one limit is given.
  if (s.min_width || s.min_height) {
    limits.min_width = pixels(s.min_width.value_or(0));
    limits.min_height = pixels(s.min_height.value_or(0));
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (s.max_width || s.max_height) {
    limits.max_width = pixels(s.max_width.value_or(G_MAXSHORT));
    limits.max_height = pixels(s.max_height.value_or(G_MAXSHORT));
    hints |= GDK_HINT_MAX_SIZE;
  }
  if (hints) gtk_window_set_geometry_hints(w, nullptr, &limits, static_cast<GdkWindowHints>(hints));
  gtk_window_set_resizable(w, s.resizable);
  gtk_window_set_decorated(w, s.decorations);
  gtk_window_set_deletable(w, s.closable);
  gtk_window_set_keep_above(w, s.always_on_top);
  gtk_window_set_keep_below(w, s.always_on_bottom);
  gtk_window_set_skip_taskbar_hint(w, s.skip_taskbar);
  gtk_window_set_accept_focus(w, s.focus);
  if (s.center) gtk_window_set_position(w, GTK_WIN_POS_CENTER);
  // The window is moved only when both x and y are given.
  if (s.x && s.y) gtk_window_move(w, pixels(*s.x), pixels(*s.y));
  if (s.maximized) gtk_window_maximize(w);
  if (s.fullscreen) gtk_window_fullscreen(w);
  if (s.visible_on_all_workspaces) gtk_window_stick(w);
  set_icon(w, options.icon);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // The bridge object: its presence tells the page it runs on the desktop; the page installs
  // its event dispatcher on it. The window only ever shows the shell's own pages.
  WebKitUserScript* bridge = webkit_user_script_new(
      "window.__FOLVANE_BRIDGE__ = { ipcBase: 'folvane-ipc://localhost/' };", WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, bridge);
  webkit_user_script_unref(bridge);
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", options.web_context,
                                            "user-content-manager", content, "is-controlled-by-automation",
                                            options.controlled_by_automation, nullptr));
  g_object_unref(content);
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_javascript(settings, !s.javascript_disabled);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  // Without a render node, WebKit is told never to use hardware acceleration and draws with the
  // CPU.
  if (!has_render_node()) {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }

  for (const auto& plugin : *options.plugins) plugin->attach(view);
  enforce_navigation_policy(view);

  // The page (or a WebDriver ending its session) asks to close: the window goes with it.
  g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_widget_destroy), window);
  // The callback and view live on the heap for as long as the destroy handler stays connected. The
  // closure's destroy notify frees them.
  auto* closed = new ClosedCallback{options.on_closed, view};
  g_signal_connect_data(
      window, "destroy",
      G_CALLBACK(+[](GtkWidget*, gpointer data) {
        auto* c = static_cast<ClosedCallback*>(data);
        c->on_closed(c->view);
      }),
      closed, [](gpointer data, GClosure*) { delete static_cast<ClosedCallback*>(data); }, G_CONNECT_DEFAULT);

  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  // The page is loaded before the window is shown. An invisible window still loads its page.
  webkit_web_view_load_uri(view, page_uri(s.url).c_str());
  if (s.visible) gtk_widget_show_all(window);
  if (s.focus && s.visible) gtk_window_present(w);
  return view;
}

}  // namespace folvane
