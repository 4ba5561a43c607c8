/*
 * Answers the page's window commands. invoke parses the arguments and answers get_all_windows from
 * the host's labels. For every other command it picks the window named by the optional "label"
 * argument, or the calling window, finds the web view's toplevel GTK window, and reads its GDK
 * state and scale factor once. Each command is then a query or setter on that window, answered as
 * JSON through call.reply. A command with no branch here goes to reply_not_implemented.
 */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/core_plugins.h"
#include "shell/image_resource.h"
#include "shell/plugin_arguments.h"

namespace folvane {
namespace {

std::string boolean(bool b) { return b ? "true" : "false"; }

// Builds a two-key JSON object such as {"width":800,"height":600}. The keys go in unescaped, so
// only the literal names used below are passed.
std::string pair(const char* a, long long x, const char* b, long long y) {
  return std::string("{\"") + a + "\":" + std::to_string(x) + ",\"" + b + "\":" + std::to_string(y) + "}";
}

void set_icon(GtkWindow* window, const ImageResource& image) {
  GBytes* bytes = g_bytes_new(image.rgba.data(), image.rgba.size());
  // The pixbuf reads the bytes as rows of width * 4 bytes: RGBA with alpha, 8 bits per channel. A
  // 32x32 icon, for example, is 4096 bytes.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
                                                static_cast<int>(image.height), static_cast<int>(image.width * 4));
  gtk_window_set_icon(window, pixbuf);
  // The window keeps its own reference to the icon, so both local references are dropped here.
  g_object_unref(pixbuf);
  g_bytes_unref(bytes);
}

}  // namespace

void WindowPlugin::invoke(std::string_view command, Invocation call, ShellHost& host) {
  auto args = PluginArguments::parse(call, command);
  if (!args) return call.reply.reject_json(json_string(args.error()));
  auto reject = [&](const std::string& text) { call.reply.reject_json(json_string(text)); };

  if (command == "get_all_windows") {
    std::string out = "[";
    // out holds only "[" until the first label is added, so every label but the first gets a
    // leading comma.
    for (const auto& label : host.window_labels()) out += (out.size() > 1 ? "," : "") + json_string(label);
    return call.reply.resolve_json(out + "]");
  }
  // The label falls back to the calling window's own label both when it is absent and when it is
  // given as null.
  const std::string label = args->optional_text("label").value_or(std::nullopt).value_or(call.window_label);
  WebKitWebView* view = host.view_of(label);
  if (!view) return reject("window not found: " + label);
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  // gtk_widget_get_toplevel returns the topmost ancestor even when that is not a window, as for a
  // view not yet packed into one. That case is rejected like an unknown label.
  if (!gtk_widget_is_toplevel(top)) return reject("window not found: " + label);
  GtkWindow* window = GTK_WINDOW(top);
  GdkWindow* gdk = gtk_widget_get_window(top);
  // A window that is not yet realized has no GdkWindow. Its state then has no flags set, so the
  // fullscreen, maximized, minimized and always-on-top queries answer false.
  const GdkWindowState state = gdk ? gdk_window_get_state(gdk) : static_cast<GdkWindowState>(0);
  const int scale = gtk_widget_get_scale_factor(top);

  if (command == "set_icon") {
    auto value = args->value("value");
    if (!value) return reject("missing required key value for command set_icon");
    // Only a number is taken as an image resource id. An id that does not decode, or that the host
    // has no image for, is rejected, and any other kind of value falls to the rejection below.
    if (value->kind == wire::JsonKind::number) {
      auto rid = wire::decode_u32(*value);
      const ImageResource* image = rid ? host.image(*rid) : nullptr;
      if (!image) return reject("resource id is invalid");
      set_icon(window, *image);
      return call.reply.resolve_json("null");
    }
    return reject("invalid args `value` for command `set_icon`: expected an image resource id");
  }
  // An untitled window has a NULL title, which is answered as "".
  if (command == "title") return call.reply.resolve_json(json_string(gtk_window_get_title(window) ?: ""));
  // The scale factor is an integer, so ".0" is appended to keep the reply a float. For example, 2
  // becomes 2.0.
  if (command == "scale_factor") return call.reply.resolve_json(std::to_string(scale) + ".0");
  if (command == "inner_size" || command == "outer_size") {
    int w = 0, h = 0;
    if (command == "inner_size") {
      w = gtk_widget_get_allocated_width(GTK_WIDGET(view));
      h = gtk_widget_get_allocated_height(GTK_WIDGET(view));
    } else {
      gtk_window_get_size(window, &w, &h);
    }
    // Sizes are answered in physical pixels: the logical size times the scale, widened to long
    // long first. For example, 800x600 at scale 2 gives width 1600 and height 1200. inner_size is
    // the view's allocation; outer_size is the window's size.
    return call.reply.resolve_json(pair("width", 1LL * w * scale, "height", 1LL * h * scale));
  }
  if (command == "inner_position" || command == "outer_position") {
    int x = 0, y = 0;
    // inner_position and outer_position both answer the window's position, scaled the same way.
    gtk_window_get_position(window, &x, &y);
    return call.reply.resolve_json(pair("x", 1LL * x * scale, "y", 1LL * y * scale));
  }
  if (command == "is_fullscreen") return call.reply.resolve_json(boolean(state & GDK_WINDOW_STATE_FULLSCREEN));
  if (command == "is_maximized") return call.reply.resolve_json(boolean(state & GDK_WINDOW_STATE_MAXIMIZED));
  if (command == "is_minimized") return call.reply.resolve_json(boolean(state & GDK_WINDOW_STATE_ICONIFIED));
  if (command == "is_focused") return call.reply.resolve_json(boolean(gtk_window_is_active(window)));
  if (command == "is_decorated") return call.reply.resolve_json(boolean(gtk_window_get_decorated(window)));
  // Maximizability follows resizability, and minimizability is always reported as true.
  if (command == "is_resizable" || command == "is_maximizable")
    return call.reply.resolve_json(boolean(gtk_window_get_resizable(window)));
  if (command == "is_minimizable") return call.reply.resolve_json("true");
  if (command == "is_closable") return call.reply.resolve_json(boolean(gtk_window_get_deletable(window)));
  if (command == "is_visible") return call.reply.resolve_json(boolean(gtk_widget_get_visible(top)));
  if (command == "is_enabled") return call.reply.resolve_json(boolean(gtk_widget_get_sensitive(top)));
  if (command == "is_always_on_top") return call.reply.resolve_json(boolean(state & GDK_WINDOW_STATE_ABOVE));
  if (command == "theme") {
    gboolean dark = FALSE;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
    return call.reply.resolve_json(dark ? "\"dark\"" : "\"light\"");
  }
  reply_not_implemented(call);
}

}  // namespace folvane
