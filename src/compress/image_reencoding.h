// One image, decoded, shrunk to the preset's longest side and encoded as JPEG.
#pragma once

#include <cstdint>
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
// 8-bit grey, RGB and CMYK samples and plain grey or colour JPEGs are shrunk and encoded
// directly with libjpeg and our own Lanczos3 (the image library's start-up alone costs more
// than such an image's work); everything else, and every failure, goes through the image
// library, which has the error texts.
std::expected<Reencoded, std::string> reencode_image(const ImageStreamInfo& info,
                                                     const ImagePassSettings& settings);

// The most memory reencode_image holds at once for `info`, from its stored bytes and the
// layout it declares (for JPEG data, the layout its own header declares): for zlib data the
// inflated bytes beside the predictor's output, or the samples beside their RGB copy; for JPEG
// data the pixels the decoder gives; and the shrunk result. An image the decoder refuses
// before it takes any buffer costs its stored bytes alone.
std::uint64_t reencode_work_bytes(const ImageStreamInfo& info, std::uint32_t max_side);

// The same, all through the image library.
std::expected<Reencoded, std::string> reencode_image_with_library(
    const ImageStreamInfo& info, const ImagePassSettings& settings);

}  // namespace folvane::compress
