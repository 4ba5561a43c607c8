// An image the page made through the image commands: straight RGBA pixels.
#pragma once

#include <cstdint>
#include <vector>

namespace folvane {

struct ImageResource {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

}  // namespace folvane
