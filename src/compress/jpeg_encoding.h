// Encoding an image as a JPEG file.
#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include "support/vips_call.h"

namespace folvane::compress {

// An 8-bit grey image becomes a one-component JPEG; anything else is first made 8-bit RGB
// (alpha dropped, deeper samples scaled down). Fails with "JPEG encode error: {e}".
std::expected<std::string, std::string> encode_jpeg(const VipsImageRef& image,
                                                    std::uint8_t quality);

}  // namespace folvane::compress
