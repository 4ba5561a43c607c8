// Decoding one image stream's stored bytes into pixels.
#pragma once

#include <expected>
#include <string>

#include <vips/vips8>

#include "compress/image_stream_info.h"

namespace folvane {

// JPEG data ("DCTDecode") through the JPEG decoder; zlib data ("FlateDecode") through
// inflation, the predictor and sample unpacking. An image that would need more than 512 MiB is
// refused before any large buffer is taken.
std::expected<vips::VImage, std::string> decode_image_stream(const ImageStreamInfo& info);

}  // namespace folvane
