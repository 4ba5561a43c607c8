#include "compress/image_reencoding.h"

#include "compress/decode_image_stream.h"
#include "compress/direct_jpeg.h"
#include "compress/jpeg_encoding.h"
#include "compress/lanczos_resize.h"
#include "compress/raw_pixels.h"

namespace folvane::compress {
namespace {

// 8-bit grey and colour pixels, shrunk and encoded without the image library.
std::optional<Reencoded> reencode_pixels(const std::uint8_t* samples, ImageSize size,
                                         int channels, ImageSize full_size,
                                         const ImagePassSettings& settings) {
  const ImageSize target = shrunk_size(full_size.width, full_size.height, settings.max_side);
  Lanczos3Resizer resizer(samples, size, channels, target);
  auto jpeg = encode_jpeg_directly(target, channels, settings.quality,
                                   [&](std::uint32_t y) { return resizer.row(y); });
  if (!jpeg) return std::nullopt;
  return Reencoded{std::move(*jpeg), target};
}

std::optional<Reencoded> reencode_samples_directly(const std::string& samples,
                                                   const ImageStreamInfo& info,
                                                   const ImagePassSettings& settings) {
  const std::uint32_t components = component_count(info.color);
  const ImageSize size{info.width, info.height};
  const unsigned __int128 needed = static_cast<unsigned __int128>(size.width) * size.height *
                                   components;
  if (info.bits_per_component != 8 || components == 0 || size.width == 0 || size.height == 0 ||
      samples.size() < needed) {
    return std::nullopt;
  }
  const auto* pixels = reinterpret_cast<const std::uint8_t*>(samples.data());
  if (info.color == PixelColorSpace::Cmyk) {
    const std::string rgb = cmyk_samples_to_rgb(samples, std::size_t{size.width} * size.height);
    return reencode_pixels(reinterpret_cast<const std::uint8_t*>(rgb.data()), size, 3, size,
                           settings);
  }
  return reencode_pixels(pixels, size, static_cast<int>(components), size, settings);
}

std::expected<Reencoded, std::string> reencode_with_library(const DecodedImage& decoded,
                                                            const ImageStreamInfo& info,
                                                            const ImagePassSettings& settings) {
  // The size follows from the stored image, whatever the decoder already took off.
  const ImageSize target =
      shrunk_size(decoded.full_size.width, decoded.full_size.height, settings.max_side);
  const VipsImageRef scaled = resize_exactly(decoded.image, target);
  auto jpeg = encode_jpeg(scaled, settings.quality);
  if (!jpeg && info.filter == "DCTDecode") {
    // JPEG data is decoded during the encoding; a full decode tells whose failure it was.
    auto whole = decode_image_stream(info);
    if (!whole) return std::unexpected(whole.error());
  }
  if (!jpeg) return std::unexpected(jpeg.error());
  return Reencoded{std::move(*jpeg), {static_cast<std::uint32_t>(scaled.width()),
                                      static_cast<std::uint32_t>(scaled.height())}};
}

}  // namespace

std::expected<Reencoded, std::string> reencode_image(const ImageStreamInfo& info,
                                                     const ImagePassSettings& settings) {
  if (info.filter == "FlateDecode") {
    auto samples = inflate_image_samples(info);
    if (!samples) return std::unexpected(samples.error());
    if (auto direct = reencode_samples_directly(*samples, info, settings)) return *direct;
    auto image = raw_pixels_to_image(std::move(*samples), info.width, info.height, info.color,
                                     info.bits_per_component);
    if (!image) return std::unexpected(image.error());
    return reencode_with_library(DecodedImage{std::move(*image), {info.width, info.height}},
                                 info, settings);
  }
  if (info.filter == "DCTDecode") {
    if (auto pixels = decode_jpeg_directly(info.content, settings.max_side)) {
      const auto* samples = reinterpret_cast<const std::uint8_t*>(pixels->samples.data());
      if (auto direct = reencode_pixels(samples, pixels->size, pixels->channels,
                                        pixels->full_size, settings)) {
        return *direct;
      }
    }
  }
  return reencode_image_with_library(info, settings);
}

std::expected<Reencoded, std::string> reencode_image_with_library(
    const ImageStreamInfo& info, const ImagePassSettings& settings) {
  auto decoded = decode_image_stream_for(info, settings.max_side);
  if (!decoded) return std::unexpected(decoded.error());
  return reencode_with_library(*decoded, info, settings);
}

}  // namespace folvane::compress
