/*
 * Builds and runs the application. The builder collects plug-ins, a start-up hook and a command
 * handler; build() checks the context and moves everything into a State together with five core
 * plug-in areas. run() starts GTK, registers the asset and IPC schemes on a persistent web
 * context, opens each window marked for creation, runs the hook and enters the GTK loop, then
 * exits the process. Page calls reach State::dispatch, which sends plug-in keys to a plug-in after
 * a permission check and all other calls to the handler. The State's view-to-label map and main
 * view are shared with each window's close callback.
 */
#include "shell/application.h"

#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <set>

#include "commands/main_thread.h"
#include "context/panic.h"
#include "shell/application_state.h"
#include "shell/asset_scheme.h"
#include "shell/automation.h"
#include "shell/core_plugins.h"
#include "shell/ipc_scheme.h"
#include "shell/main_window.h"
#include "shell/plugin_call_check.h"
#include "shell/website_data.h"

namespace folvane {
namespace {

struct ViewForAutomation final : AutomationTarget {
  explicit ViewForAutomation(Application::State& s) : state(s) {}
  // The main view is read when automation asks for it, so after the main window closes it is null.
  WebKitWebView* automation_view() override { return state.main_view; }
  Application::State& state;
};

}  // namespace

ApplicationBuilder& ApplicationBuilder::plugin(std::unique_ptr<Plugin> plugin) {
  // Every builder call adds a label, in call order, to registrations_.
  registrations_.push_back(std::string("plugin ").append(plugin->name()));
  plugins_.push_back(std::move(plugin));
  return *this;
}

ApplicationBuilder& ApplicationBuilder::setup(StartupHook hook) {
  registrations_.push_back("setup");
  // A second setup() replaces the hook, although both calls stay recorded.
  setup_ = std::move(hook);
  return *this;
}

ApplicationBuilder& ApplicationBuilder::invoke_handler(CommandHandler handler) {
  registrations_.push_back("handler");
  handler_ = std::move(handler);
  return *this;
}

std::expected<Application, std::string> ApplicationBuilder::build(AppContext context) && {
  if (!context.assets) return std::unexpected("the context carries no assets");
  std::set<std::string> labels;
  for (const auto& w : context.config.windows)
    if (!labels.insert(w.label).second) return std::unexpected("two windows are labelled \"" + w.label + "\"");
  auto state = std::make_unique<Application::State>();
  state->app_context = std::move(context);
  state->plugins = std::move(plugins_);
  state->core_areas.push_back(std::make_unique<EventPlugin>());
  state->core_areas.push_back(std::make_unique<ImagePlugin>());
  state->core_areas.push_back(std::make_unique<WindowPlugin>());
  state->core_areas.push_back(std::make_unique<AppPlugin>());
  state->core_areas.push_back(std::make_unique<PathPlugin>());
  state->setup = std::move(setup_);
  state->handler = std::move(handler_);
  return Application(std::move(state));
}

namespace {

// Hands `work` to the main thread (at once when already there).
template <class F>
void on_main_thread(F work) {
  // The work is moved to the heap; invoke_on_main_thread is given the destroy function that
  // deletes it, and the source runs once because it returns G_SOURCE_REMOVE.
  auto* boxed = new F(std::move(work));
  invoke_on_main_thread(
      [](gpointer data) -> gboolean {
        (*static_cast<F*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<F*>(data); });
}

std::string_view plugin_name(std::string_view key) {
  // The prefix is cut without a check, so the key must already be a plug-in key. For
  // "plugin:window|close" the name is "window" and the command is "close"; a key without a bar
  // gives the whole rest as the name and an empty command.
  key.remove_prefix(std::string_view("plugin:").size());
  return key.substr(0, key.find('|'));
}

std::string_view plugin_command(std::string_view key) {
  const auto bar = key.find('|');
  return bar == std::string_view::npos ? std::string_view() : key.substr(bar + 1);
}

}  // namespace

void Application::State::dispatch(Invocation call) {
  // The own commands reach the pages through this: any thread, delivered on the main thread.
  call.emit_to_all = [this](std::string event, std::string payload) {
    // The closure captures `this`, so the State must outlive any command that still emits; the
    // event and payload are copied into the work that runs on the main thread.
    on_main_thread([this, event = std::move(event), payload = std::move(payload)] { emit({}, event, payload); });
  };
  if (is_plugin_key(call.command)) {
    // Nothing of a plug-in runs before the window's capability allowed the call.
    if (auto allowed = check_plugin_invocation(app_context.permissions.authority, call); !allowed) {
      // A refused call is answered with status 403 and the reason as a JSON string.
      call.reply.reject_json(json_string(allowed.error()), 403);
      return;
    }
    // The key is copied because `call` is moved into invoke(); views into call.command could
    // dangle, since the order in which arguments are evaluated is not fixed.
    const std::string key = call.command;
    // User plug-ins are searched before the core areas, so a user plug-in with a core area's name
    // shadows that area.
    for (const auto* group : {&plugins, &core_areas})
      for (const auto& plugin : *group)
        if (plugin->name() == plugin_name(key)) return plugin->invoke(plugin_command(key), std::move(call), *this);
    reply_not_implemented(call);
    return;
  }
  // The reply channel and the name are copied before `call` moves into the handler, so the 404 can
  // still be sent. It is sent when there is no handler or the handler returns false.
  ReplyChannel reply = call.reply;
  const std::string name = call.command;
  if (!handler || !handler(std::move(call))) reply.reject_json(json_string("Command " + name + " not found"), 404);
}

WebKitWebView* Application::State::view_of(std::string_view label) const {
  for (const auto& [view, l] : views)
    if (l == label) return view;
  return nullptr;
}

std::vector<std::string> Application::State::window_labels() const {
  std::vector<std::string> labels;
  for (const auto& [view, l] : views) labels.push_back(l);
  return labels;
}

void Application::State::emit(std::string_view label, std::string_view event, std::string_view payload_json) {
  // The payload is inserted as it is and must be valid JSON, while the event name is quoted. If
  // the page has no bridge with a dispatchEvent function, the script does nothing.
  std::string script = "(function(b){if(b&&typeof b.dispatchEvent==='function')b.dispatchEvent(";
  script += json_string(event);
  script += ",";
  script += payload_json;
  script += ")})(window.__FOLVANE_BRIDGE__)";
  // An empty label sends the event to every view.
  for (const auto& [view, l] : views)
    if (label.empty() || l == label)
      webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                          nullptr, nullptr, nullptr);
}

ImageResource* Application::State::image(std::uint32_t rid) {
  const auto it = images.find(rid);
  return it == images.end() ? nullptr : &it->second;
}

std::uint32_t Application::State::add_image(ImageResource image) {
  const std::uint32_t rid = next_resource_id();
  // emplace leaves an existing entry in place if the id is already taken.
  images.emplace(rid, std::move(image));
  return rid;
}

Application::Application(std::unique_ptr<State> state) : state_(std::move(state)) {}
Application::Application(Application&&) noexcept = default;
Application::~Application() = default;

void Application::run(RunCallback on_event) {
  State& s = *state_;
  if (!gtk_init_check(nullptr, nullptr)) throw Panic("failed to initialise GTK: cannot open the display");

  s.automation = automation_requested();
  s.web_context = new_persistent_web_context();
  register_asset_scheme(s.web_context, *s.app_context.assets);
  // Calls from views that are not in the map are given an empty label.
  register_ipc_scheme(
      s.web_context, [&s](Invocation call) { s.dispatch(std::move(call)); },
      [&s](WebKitWebView* view) {
        const auto it = s.views.find(view);
        return it == s.views.end() ? std::string() : it->second;
      });
  if (s.automation) {
    s.automation_target = std::make_unique<ViewForAutomation>(s);
    allow_automation(s.web_context, *s.automation_target);
  }

  for (const auto& settings : s.app_context.config.windows) {
    if (!settings.create) continue;
    WebKitWebView* view = open_window({&settings, s.app_context.default_window_icon, s.web_context, s.automation,
                                       &s.plugins, [&s, on_event](WebKitWebView* closed) {
                                         // The main view is not handed to another window. Closing
                                         // the last view reports exit_requested and then leaves
                                         // the GTK loop.
                                         s.views.erase(closed);
                                         if (closed == s.main_view) s.main_view = nullptr;
                                         if (s.views.empty()) {
                                           if (on_event) on_event({RunEvent::Kind::exit_requested});
                                           gtk_main_quit();
                                         }
                                       }});
    if (!view) throw Panic("failed to create the window \"" + settings.label + "\"");
    s.views.emplace(view, settings.label);
    // The main view is the first window created, in configuration order.
    if (!s.main_view) s.main_view = view;
  }
  if (s.views.empty()) throw Panic("the configuration creates no window");

  if (s.setup) {
    // The hook runs once all windows exist and before the event loop starts; a failure ends the
    // start as a panic.
    if (auto started = s.setup(*this); !started) throw Panic("the start-up hook failed: " + started.error());
  }
  gtk_main();

  // Work still running is abandoned: nothing joins the runtime's threads.
  std::fflush(stdout);
  std::fflush(stderr);
  // _exit skips destructors and atexit handlers, so the standard streams are flushed by hand
  // first.
  _exit(0);
}

}  // namespace folvane
