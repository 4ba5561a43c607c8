#include "application.h"

#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <set>

#include "application_state.h"
#include "asset_scheme.h"
#include "automation.h"
#include "ipc_scheme.h"
#include "main_window.h"
#include "panic.h"
#include "website_data.h"

namespace folvane {
namespace {

struct ViewForAutomation final : AutomationTarget {
  explicit ViewForAutomation(Application::State& s) : state(s) {}
  WebKitWebView* automation_view() override { return state.main_view; }
  Application::State& state;
};

}  // namespace

ApplicationBuilder& ApplicationBuilder::plugin(std::unique_ptr<Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

ApplicationBuilder& ApplicationBuilder::setup(StartupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

ApplicationBuilder& ApplicationBuilder::invoke_handler(CommandHandler handler) {
  handler_ = std::move(handler);
  return *this;
}

std::expected<Application, std::string> ApplicationBuilder::build(AppContext context) && {
  if (!context.assets) return std::unexpected("the context carries no assets");
  std::set<std::string> labels;
  for (const auto& w : context.config.windows)
    if (!labels.insert(w.label).second) return std::unexpected("two windows are labelled \"" + w.label + "\"");
  auto state = std::make_unique<Application::State>();
  state->context = std::move(context);
  state->plugins = std::move(plugins_);
  state->setup = std::move(setup_);
  state->handler = std::move(handler_);
  return Application(std::move(state));
}

void Application::State::dispatch(Invocation call) {
  if (call.command.starts_with("plugin:")) {
    // TODO(#5): plug-in commands arrive with the command authority's checks.
    call.reply.reject_json(json_string(call.command + " not allowed. Plugin not found"), 403);
    return;
  }
  ReplyChannel reply = call.reply;
  const std::string name = call.command;
  if (!handler || !handler(std::move(call))) reply.reject_json(json_string("Command " + name + " not found"), 404);
}

Application::Application(std::unique_ptr<State> state) : state_(std::move(state)) {}
Application::Application(Application&&) noexcept = default;
Application::~Application() = default;

const AppContext& Application::context() const { return state_->context; }

void Application::run(RunCallback on_event) {
  State& s = *state_;
  if (!gtk_init_check(nullptr, nullptr)) throw Panic("failed to initialise GTK: cannot open the display");

  s.automation = automation_requested();
  s.web_context = new_persistent_web_context();
  register_asset_scheme(s.web_context, *s.context.assets);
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

  for (const auto& settings : s.context.config.windows) {
    if (!settings.create) continue;
    WebKitWebView* view = open_window({&settings, s.context.default_window_icon, s.web_context, s.automation,
                                       &s.plugins, [&s, on_event](WebKitWebView* closed) {
                                         s.views.erase(closed);
                                         if (closed == s.main_view) s.main_view = nullptr;
                                         if (s.views.empty()) {
                                           if (on_event) on_event({RunEvent::Kind::exit_requested});
                                           gtk_main_quit();
                                         }
                                       }});
    if (!view) throw Panic("failed to create the window \"" + settings.label + "\"");
    s.views.emplace(view, settings.label);
    if (!s.main_view) s.main_view = view;
  }
  if (s.views.empty()) throw Panic("the configuration creates no window");

  if (s.setup) {
    if (auto started = s.setup(*this); !started) throw Panic("the start-up hook failed: " + started.error());
  }
  gtk_main();

  // Work still running is abandoned: nothing joins the runtime's threads.
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(0);
}

}  // namespace folvane
