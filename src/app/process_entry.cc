#include "app/process_entry.h"

#include <exception>

#include "app/panic_report.h"

namespace folvane {

int process_entry(int argc, char** argv) {
  (void)argc;  // the program takes no arguments of its own
  (void)argv;
  try {
    app_main();
    return 0;
  } catch (...) {
    report_panic("main", std::current_exception());
    return 101;
  }
}

void app_main() { start_application(); }

std::expected<void, std::string> startup_hook(Application& app) {
  (void)app;
  return {};
}

}  // namespace folvane
