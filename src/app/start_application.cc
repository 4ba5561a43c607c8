/*
 * Starts the program. It configures the shell's builder, builds the application context from the
 * built-in assets on a thread of its own, then builds the application and runs its event loop.
 */
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "app/process_entry.h"
#include "app/startup_thread.h"
#include "commands/dispatch_command.h"
#include "context/builtin_assets.h"
#include "context/panic.h"
#include "shell/application.h"
#include "shell/dialog_plugin.h"
#include "shell/fs_plugin.h"
#include "shell/opener_plugin.h"

namespace folvane {

ApplicationBuilder configure_builder() {
  ApplicationBuilder builder;
  builder.plugin(std::make_unique<DialogPlugin>());
  builder.plugin(std::make_unique<FsPlugin>());
  builder.plugin(std::make_unique<OpenerPlugin>(/*open_links=*/true));
  builder.setup(startup_hook);
  builder.invoke_handler(dispatch_command);
  return builder;
}

void start_application() {
  ApplicationBuilder builder = configure_builder();

  AssetTable assets = builtin_asset_table();
  std::optional<AppContext> context = build_context_on_startup_thread(std::move(assets));
  if (!context) {
    std::fputs("folvane: the generated context panicked during its creation\n", stderr);
    std::fflush(stderr);
    // _exit ends the process at once, without exit handlers or unwinding. The startup thread has
    // already reported the panic.
    _exit(101);
  }

  auto app = std::move(builder).build(std::move(*context));
  // A failed build becomes a Panic, which process_entry reports before returning 101.
  if (!app) throw Panic("error while running the application: " + app.error());
  app->run([](const RunEvent&) {});
}

}  // namespace folvane
