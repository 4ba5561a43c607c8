#include "convert/image_placement.h"

#include <cstdint>
#include <utility>

namespace folvane::convert {

ImagePlacement place_image(std::uint32_t width, std::uint32_t height, std::uint8_t orientation) {
  if (orientation < 1 || orientation > 8) orientation = 1;
  const bool swapped = orientation >= 5;
  const std::int64_t w = swapped ? height : width;
  const std::int64_t h = swapped ? width : height;
  // The image's unit square onto the page: [a b c d e f] for each orientation, the stored first
  // row and first column landing where a viewer that honours the orientation shows them.
  const std::int64_t matrices[8][6] = {
      {w, 0, 0, h, 0, 0},    // 1 as stored
      {-w, 0, 0, h, w, 0},   // 2 mirrored left to right
      {-w, 0, 0, -h, w, h},  // 3 turned half round
      {w, 0, 0, -h, 0, h},   // 4 mirrored top to bottom
      {0, -h, -w, 0, w, h},  // 5 mirrored along the main diagonal
      {0, -h, w, 0, 0, h},   // 6 turned a quarter clockwise
      {0, h, w, 0, 0, 0},    // 7 mirrored along the other diagonal
      {0, h, -w, 0, w, 0},   // 8 turned a quarter anticlockwise
  };
  std::string content = "q";
  for (std::int64_t value : matrices[orientation - 1]) content += ' ' + std::to_string(value);
  content += " cm /Img Do Q";
  return {static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), std::move(content)};
}

}  // namespace folvane::convert
