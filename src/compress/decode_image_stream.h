// Decoding one image stream's stored bytes into pixels.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "compress/image_stream_info.h"
#include "compress/shrink_to_longest_side.h"
#include "support/vips_call.h"

namespace folvane::compress {

// JPEG data ("DCTDecode") through the JPEG decoder; zlib data ("FlateDecode") through
// inflation, the predictor and sample unpacking. An image that would need more than 512 MiB is
// refused before any large buffer is taken.
std::expected<VipsImageRef, std::string> decode_image_stream(const ImageStreamInfo& info);

struct DecodedImage {
  VipsImageRef image;
  ImageSize full_size;  // the size of the stored image, which `image` may be smaller than
};

// The same, for an image that will be shrunk to `max_side` and encoded next: JPEG data may come
// out of the decoder already reduced by 2, 4 or 8 (much less work than decoding it whole),
// though never below the size shrink_to_longest_side gives the full image. Only its header is
// read here: the pixels are decoded while the result is encoded, strip by strip, so the image
// borrows `info.content` until then, and damage past the header shows up in the encoding.
std::expected<DecodedImage, std::string> decode_image_stream_for(const ImageStreamInfo& info,
                                                                 std::uint32_t max_side);

// The unpacked samples of zlib data (inflated, predictor undone), with decode_image_stream's
// limits and error texts; the first step of its "FlateDecode" road. Samples of any depth but
// 8 bits are refused before anything is inflated.
std::expected<std::string, std::string> inflate_image_samples(const ImageStreamInfo& info);

// "JPEG decode: Image too large to decode: …" for JPEG data whose decoding would hold more
// than 512 MiB of coefficient blocks at once (a progressive JPEG declaring 30000 x 30000 pixels
// in a few kilobytes), before either decoder is started; nullopt otherwise.
std::optional<std::string> jpeg_too_large(std::string_view content);

// The inflated bytes the declared image can use: beyond them nothing is read.
unsigned __int128 usable_inflated_bytes(const ImageStreamInfo& info, std::uint32_t components);

// The largest decoder reduction (8, 4, 2 or 1) of a JPEG of `full` size that keeps both sides
// at least as large as `target`, so that Lanczos3 only ever reduces what is left. Reduced
// sides are taken as rounded down (a 1599 pixel side shrunk by 2 is 799), as the image library
// gives them; libjpeg rounds up, which only leaves more.
int jpeg_shrink_factor(ImageSize full, ImageSize target);

}  // namespace folvane::compress
