#include "support/vips_runtime.h"

#include <algorithm>
#include <mutex>
#include <thread>

namespace folvane {

bool ensure_vips_started() {
  static std::once_flag once;
  static bool started = false;
  std::call_once(once, [] {
    started = VIPS_INIT("folvane") == 0;
    if (started) {
      vips_cache_set_max(0);
      // Compression works on two images at once, and in each the JPEG decoder and encoder run
      // on one thread: the library's own default, a thread per core for every image, only adds
      // buffers to fill and threads to wait on. Measured on 8 cores, 2 per image was fastest.
      vips_concurrency_set(static_cast<int>(std::max(1u, std::thread::hardware_concurrency() / 4)));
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
