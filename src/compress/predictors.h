// Undoing the row predictors of FlateDecode image data. Neither fails: short or damaged input
// gives fewer or zero-filled rows, which the sample unpacking reports when it matters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace folvane::compress {

// PNG row filters (/Predictor 10 to 15): each stored row is a filter-type byte and
// width * bytes_per_pixel bytes. Stops at the end of the input; a short last row is zero-filled.
// The output is at most width * bytes_per_pixel * height bytes, and never much longer than
// the input: callers bound width and height before they call.
std::string undo_png_predictor(std::string_view data, std::uint32_t width, std::uint32_t height,
                               std::uint32_t bytes_per_pixel);

// TIFF predictor 2 on 8-bit samples: each sample adds the one `components` bytes before it,
// whole rows only.
std::string undo_tiff_predictor(std::string_view data, std::uint32_t width,
                                std::uint32_t components);

}  // namespace folvane::compress
