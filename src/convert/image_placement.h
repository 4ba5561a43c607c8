// How an image fills its page: the page's size and the drawing that shows the image upright.
#pragma once

#include <cstdint>
#include <string>

namespace folvane::convert {

struct ImagePlacement {
  std::uint32_t page_width = 0;
  std::uint32_t page_height = 0;
  std::string content;  // the page's content stream, drawing the resource /Img
};

// A page one point per pixel of the image as it is meant to be seen: `width` × `height` are the
// stored pixels, `orientation` the EXIF value (1 to 8; anything else counts as 1). Orientations 5
// to 8 swap the page's sides; 2, 4, 5 and 7 mirror the image.
ImagePlacement place_image(std::uint32_t width, std::uint32_t height, std::uint8_t orientation);

}  // namespace folvane::convert
