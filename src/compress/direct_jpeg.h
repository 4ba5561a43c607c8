// JPEG decoding and encoding straight through libjpeg, for the common images: 8-bit grey or
// colour. Anything else, and anything that goes wrong, is left to the image library, which
// knows every variant and gives the error texts.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "compress/shrink_to_longest_side.h"

namespace folvane::compress {

struct JpegPixels {
  std::string samples;  // rows without gaps, `channels` 8-bit samples per pixel
  ImageSize size;       // of `samples`
  int channels = 0;     // 1 (grey) or 3 (RGB)
  ImageSize full_size;  // of the stored image
};

// The pixels of a one- or three-component 8-bit JPEG, already reduced by the decoder as
// jpeg_shrink_factor allows for `max_side`. Nullopt for any other JPEG, for an image over the
// decoding limit, and for data the decoder warns about or fails on.
std::optional<JpegPixels> decode_jpeg_directly(std::string_view data, std::uint32_t max_side);

// The stored size and component count a JPEG's header declares, nothing decoded. Nullopt when
// the header cannot be read.
struct JpegLayout {
  ImageSize size;
  int components = 0;
  // A progressive or multi-scan JPEG is decoded through a buffer of every coefficient block of
  // the whole image, whatever size it is decoded at; 0 for one that is decoded strip by strip.
  std::uint64_t coefficient_bytes = 0;
};
std::optional<JpegLayout> read_jpeg_layout(std::string_view data);

// A baseline JPEG with optimised Huffman tables and no metadata: one component for grey,
// YCbCr from RGB. `rows` gives row y's samples, asked for once each, top to bottom. Nullopt
// when libjpeg refuses (sizes beyond what JPEG can hold).
using JpegRows = std::function<const std::uint8_t*(std::uint32_t y)>;
std::optional<std::string> encode_jpeg_directly(ImageSize size, int channels, int quality,
                                                const JpegRows& rows);

}  // namespace folvane::compress
