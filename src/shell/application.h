// The webview shell: an application is built from a builder and the AppContext, then runs the
// GTK event loop with its window until the window has closed.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/invocation.h"
#include "context/app_context.h"
#include "shell/plugin.h"

namespace folvane {

class Application;

// Runs once while the application starts, after its windows exist.
using StartupHook = std::function<std::expected<void, std::string>(Application&)>;

struct RunEvent {
  enum class Kind { exit_requested } kind;
};
using RunCallback = std::function<void(const RunEvent&)>;

class ApplicationBuilder {
 public:
  ApplicationBuilder() = default;  // the shell's defaults

  ApplicationBuilder& plugin(std::unique_ptr<Plugin> plugin);
  ApplicationBuilder& setup(StartupHook hook);
  ApplicationBuilder& invoke_handler(CommandHandler handler);

  // Fails when the context cannot make a window of the shell.
  std::expected<Application, std::string> build(AppContext context) &&;

  // What was registered, in calling order: "plugin <name>", "setup", "handler".
  const std::vector<std::string>& registrations() const { return registrations_; }

 private:
  std::vector<std::unique_ptr<Plugin>> plugins_;
  std::vector<std::string> registrations_;
  StartupHook setup_;
  CommandHandler handler_;
};

class Application {
 public:
  struct State;
  explicit Application(std::unique_ptr<State> state);
  Application(Application&&) noexcept;
  ~Application();

  // Creates the windows, runs the start-up hook and the event loop. When the last window has
  // closed the process ends with 0, abandoning any work still running. A failure to start
  // (no display, no window) is a Panic.
  [[noreturn]] void run(RunCallback on_event);

 private:
  std::unique_ptr<State> state_;
};

}  // namespace folvane
