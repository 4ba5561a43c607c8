// Turning unpacked 8-bit samples into an image: grey and RGB as they are, CMYK converted to RGB.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "compress/image_stream_info.h"
#include "support/vips_call.h"

namespace folvane::compress {

// Rows top to bottom without gaps; bytes beyond width * height * components are ignored.
// Takes the bytes by value: a caller done with them moves them in and they are not copied.
// Fails with "Unsupported bits per component: {bpc}", "Pixel data too short: ...", or the
// "Failed to create ... image" texts when the image library refuses the size.
std::expected<VipsImageRef, std::string> raw_pixels_to_image(std::string data,
                                                             std::uint32_t width,
                                                             std::uint32_t height,
                                                             PixelColorSpace color,
                                                             std::uint32_t bits_per_component);

// One CMYK sample group as RGB, in 32-bit float: k = 1 - K/255, R = ((1 - C/255) * k) * 255,
// truncated toward zero.
struct Rgb8 {
  std::uint8_t r, g, b;
};
Rgb8 cmyk_to_rgb(std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t k);

// The first `pixels` CMYK sample groups of `cmyk` as RGB, by cmyk_to_rgb.
std::string cmyk_samples_to_rgb(std::string_view cmyk, std::size_t pixels);

}  // namespace folvane::compress
