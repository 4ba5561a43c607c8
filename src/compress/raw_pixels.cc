/*
 * Builds images from unpacked 8-bit samples. raw_pixels_to_image checks the bit depth and the
 * length, passes grey and RGB samples straight through, and converts CMYK to RGB first.
 * image_from_samples hands the string's memory to the image library without copying and frees it
 * through a postclose handler. It then tags the result black-and-white for one band and sRGB for
 * three. Every failure comes back as a fixed message chosen by colour space.
 */
#include "compress/raw_pixels.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "support/huge_pages.h"
#include "support/vips_call.h"
#include "support/vips_library.h"

namespace folvane::compress {
namespace {

// std::to_string has no 128-bit overload, so the digits are built here, least significant first,
// each inserted at the front.
std::string decimal(unsigned __int128 value) {
  if (value == 0) return "0";
  std::string digits;
  while (value != 0) {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  }
  return digits;
}

std::uint8_t channel(float ink, float key) {
  // Computed in float in the order the header gives. For example, ink 0 with key 0.5 gives 127.5,
  // which the int cast truncates to 127 before the clamp to 0..255.
  const float value = ((1.0f - ink / 255.0f) * key) * 255.0f;
  return static_cast<std::uint8_t>(std::clamp(static_cast<int>(value), 0, 255));
}

const char* creation_failure(PixelColorSpace color) {
  switch (color) {
    case PixelColorSpace::Gray: return "Failed to create grayscale image";
    case PixelColorSpace::Cmyk: return "Failed to create RGB image from CMYK";
    default: return "Failed to create RGB image";
  }
}

// Runs when the image closes and deletes the string the image was reading from, which by then is
// the string's only owner.
void free_samples(VipsImage*, gpointer samples) { delete static_cast<std::string*>(samples); }

// The image takes the samples over (no copy of what may be hundreds of megabytes) and frees
// them when it closes.
std::expected<VipsImageRef, std::string> image_from_samples(std::string samples,
                                                            std::uint32_t width,
                                                            std::uint32_t height, int bands,
                                                            PixelColorSpace color) {
  const VipsLibrary* lib = vips_library();
  // The image library takes int sides, so a zero side or one above INT_MAX is refused before the
  // call.
  if (lib == nullptr || width == 0 || height == 0 || width > INT_MAX || height > INT_MAX) {
    return std::unexpected(creation_failure(color));
  }
  // Only width*height*bands bytes are handed over; any extra bytes stay allocated but unread.
  const std::size_t size = std::size_t{width} * height * static_cast<std::size_t>(bands);
  // Moved to the heap so its bytes outlive this call. The unique_ptr frees it on an early return
  // until the handler takes it over.
  auto owned = std::make_unique<std::string>(std::move(samples));
  VipsImageRef wrapped = VipsImageRef::adopt(lib->vips_image_new_from_memory(
      owned->data(), size, static_cast<int>(width), static_cast<int>(height), bands,
      VIPS_FORMAT_UCHAR));
  if (!wrapped) {
    // Clears the library's pending error so it does not carry over into later messages.
    lib->vips_error_clear();
    return std::unexpected(creation_failure(color));
  }
  // The string is released only after the wrap succeeded, so it has exactly one owner at every
  // step.
  g_signal_connect(wrapped.get(), "postclose", G_CALLBACK(free_samples), owned.release());
  auto image = VipsCall("copy")
                   .set("in", wrapped)
                   .set("interpretation",
                        bands == 1 ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB)
                   .image();
  if (!image) return std::unexpected(creation_failure(color));
  return image;
}

}  // namespace

Rgb8 cmyk_to_rgb(std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t k) {
  const float key = 1.0f - static_cast<float>(k) / 255.0f;
  return {channel(c, key), channel(m, key), channel(y, key)};
}

std::string cmyk_samples_to_rgb(std::string_view cmyk, std::size_t pixels) {
  std::string rgb;
  const std::size_t size = pixels * 3;
  rgb.resize_and_overwrite(size, [&](char* buffer, std::size_t) {
    prefer_huge_pages(buffer, size);
    const auto* in = reinterpret_cast<const std::uint8_t*>(cmyk.data());
    auto* out = reinterpret_cast<std::uint8_t*>(buffer);
    for (std::size_t i = 0; i < pixels; ++i, in += 4, out += 3) {
      const Rgb8 pixel = cmyk_to_rgb(in[0], in[1], in[2], in[3]);
      out[0] = pixel.r;
      out[1] = pixel.g;
      out[2] = pixel.b;
    }
    return size;
  });
  return rgb;
}

std::expected<VipsImageRef, std::string> raw_pixels_to_image(std::string data,
                                                             std::uint32_t width,
                                                             std::uint32_t height,
                                                             PixelColorSpace color,
                                                             std::uint32_t bits_per_component) {
  if (bits_per_component != 8) {
    return std::unexpected("Unsupported bits per component: " +
                           std::to_string(bits_per_component));
  }
  const std::uint32_t components = component_count(color);
  // Up to 2^66, so counted in 128 bits; only the message ever shows a value this large.
  const unsigned __int128 needed =
      static_cast<unsigned __int128>(width) * height * components;
  // Shorter data is refused and longer data is accepted. For example, 100x50 RGB needs 15000
  // bytes.
  if (data.size() < needed) {
    return std::unexpected("Pixel data too short: " + std::to_string(data.size()) +
                           " bytes, expected " + decimal(needed) + " (" + std::to_string(width) +
                           "x" + std::to_string(height) + "x" + std::to_string(components) + ")");
  }
  // Cannot overflow here, since the value is no larger than data.size().
  const auto needed_bytes = static_cast<std::size_t>(needed);
  switch (color) {
    case PixelColorSpace::Gray:
      return image_from_samples(std::move(data), width, height, 1, color);
    case PixelColorSpace::Rgb:
      return image_from_samples(std::move(data), width, height, 3, color);
    case PixelColorSpace::Cmyk:
      // Four components per pixel make needed_bytes / 4 the pixel count. The converted buffer is
      // exactly pixels*3 bytes, matching the three bands passed.
      return image_from_samples(cmyk_samples_to_rgb(data, needed_bytes / 4), width, height, 3,
                                color);
    // Falls out of the switch to the creation failure message.
    case PixelColorSpace::Unsupported: break;
  }
  return std::unexpected(creation_failure(color));
}

}  // namespace folvane::compress
