// The road from process entry to the window's event loop.
#pragma once

#include <expected>
#include <string>

namespace folvane {

class Application;

// The C-level main: runs app_main on the main thread and returns the exit code, 0 when it
// returns and 101 when it ends by a panic (reported on standard error).
int process_entry(int argc, char** argv);

void app_main();

// Builds the application and runs its event loop, which ends the process.
void start_application();

// The start-up hook: does nothing and reports success.
std::expected<void, std::string> startup_hook(Application& app);

}  // namespace folvane
