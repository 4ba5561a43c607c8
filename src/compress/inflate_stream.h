// Inflating the stored bytes of a FlateDecode image.
#pragma once

#include <cstddef>
#include <expected>
#include <limits>
#include <string>
#include <string_view>

namespace folvane::compress {

// Decodes `data` as a zlib stream, and when that fails for any reason, once more from the
// start as raw deflate. Only the raw attempt's error is reported: "Deflate inflate failed: {e}".
// Decoding stops early, successfully, once `max_output` bytes are out: callers pass what the
// image can use, so a stream that inflates to gigabytes costs no more than the image needs.
// A stream that ends before its end marker fails.
std::expected<std::string, std::string> inflate_stream(
    std::string_view data, std::size_t max_output = std::numeric_limits<std::size_t>::max());

}  // namespace folvane::compress
