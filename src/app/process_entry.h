// The road from process entry to the window's event loop.
#pragma once

#include <expected>
#include <string>

namespace folvane {

class Application;
class ApplicationBuilder;

// The C-level main: runs app_main on the main thread and returns the exit code, 0 when it
// returns and 101 when it ends by a panic (reported on standard error).
int process_entry(int argc, char** argv);

void app_main();

// Builds the application and runs its event loop, which ends the process.
void start_application();

// The shell's builder as start-up configures it: the dialog, file-system and opener plug-ins in
// that order, then the start-up hook, then the command handler.
ApplicationBuilder configure_builder();

// The start-up hook: does nothing and reports success.
std::expected<void, std::string> startup_hook(Application& app);

}  // namespace folvane
