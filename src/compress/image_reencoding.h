// One image, decoded, shrunk to the preset's longest side and encoded as JPEG.
#pragma once

#include <expected>
#include <string>

#include "compress/compression_preset.h"
#include "compress/image_stream_info.h"
#include "compress/shrink_to_longest_side.h"

namespace folvane::compress {

struct Reencoded {
  std::string jpeg;
  ImageSize size;  // of the encoded image
};

// Touches no document, so it may run on any thread. Fails with the decoder's or encoder's text.
std::expected<Reencoded, std::string> reencode_image(const ImageStreamInfo& info,
                                                     const ImagePassSettings& settings);

}  // namespace folvane::compress
