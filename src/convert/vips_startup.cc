#include "vips_startup.h"

#include <mutex>

#include <vips/vips8>

namespace folvane {

void ensure_vips_started() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (VIPS_INIT("folvane") != 0) vips_error_clear();
    // Images here are decoded once and dropped; the operation cache would only keep decoded
    // pixels (and references to callers' buffers) alive after the call has moved on.
    vips_cache_set_max(0);
  });
}

}  // namespace folvane
