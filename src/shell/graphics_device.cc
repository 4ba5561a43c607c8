/*
 * Scans a directory for an entry whose name begins with renderD. Any directory error, including a
 * missing directory, yields false.
 */
#include "shell/graphics_device.h"

#include <string_view>
#include <system_error>

namespace folvane {

bool has_render_node(const std::filesystem::path& dri) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(dri, error), end; !error && it != end; it.increment(error)) {
    if (std::string_view(it->path().filename().native()).starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace folvane
