#include "support/vips_runtime.h"

#include <mutex>

namespace folvane {

bool ensure_vips_started() {
  static std::once_flag once;
  static bool started = false;
  std::call_once(once, [] {
    started = VIPS_INIT("folvane") == 0;
    if (started) {
      vips_cache_set_max(0);
    } else {
      vips_error_clear();
    }
  });
  return started;
}

std::string vips_error_text(const vips::VError& error) {
  std::string text = error.what();
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  vips_error_clear();
  return text;
}

}  // namespace folvane
