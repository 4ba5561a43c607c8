#pragma once

#include <cstdint>
#include <span>

namespace folvane {

// Rows top to bottom, 4 bytes per pixel: red, green, blue, alpha. Points into the program.
struct WindowIcon {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::span<const std::uint8_t> rgba;
};

}  // namespace folvane
