/*
 * Turns one image stream into a shrunk JPEG, either directly (libjpeg and a Lanczos3 resizer) or
 * through the image library. Flate data is inflated and, when it is 8-bit grey, RGB or CMYK,
 * encoded directly. DCT data is checked against the size limit and then decoded directly. Anything
 * the direct path declines falls through to the library, which also supplies the error texts. A
 * separate estimate of the memory one re-encode holds at once is summed in 128-bit arithmetic and
 * clamped to 64 bits, so large declared sizes cannot wrap.
 */
#include "compress/image_reencoding.h"

#include <algorithm>

#include "compress/decode_image_stream.h"
#include "compress/decode_limits.h"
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
  // The target comes from the stored size, while the resizer reads the size actually decoded. A
  // decoder that already reduced the image still ends at the same target.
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
  // Summed in 128 bits so width times height times components cannot wrap. The samples must hold
  // at least that many bytes; any extra trailing bytes are ignored.
  const unsigned __int128 needed = static_cast<unsigned __int128>(size.width) * size.height *
                                   components;
  if (info.bits_per_component != 8 || components == 0 || size.width == 0 || size.height == 0 ||
      samples.size() < needed) {
    return std::nullopt;
  }
  const auto* pixels = reinterpret_cast<const std::uint8_t*>(samples.data());
  if (info.color == PixelColorSpace::Cmyk) {
    // CMYK samples are converted to RGB first, so the encoder always sees one or three channels.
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
  // Only when encoding JPEG input fails: if a full decode fails too, its error is returned in
  // place of the encoder's.
  if (!jpeg && info.filter == "DCTDecode") {
    // JPEG data is decoded during the encoding; a full decode tells whose failure it was.
    auto whole = decode_image_stream(info);
    if (!whole) return std::unexpected(whole.error());
  }
  if (!jpeg) return std::unexpected(jpeg.error());
  return Reencoded{std::move(*jpeg), {static_cast<std::uint32_t>(scaled.width()),
                                      static_cast<std::uint32_t>(scaled.height())}};
}

using Bytes = unsigned __int128;

std::uint64_t clamp_to_64(Bytes bytes) {
  return bytes > UINT64_MAX ? UINT64_MAX : static_cast<std::uint64_t>(bytes);
}

Bytes shrunk_rgb_bytes(ImageSize full, std::uint32_t max_side) {
  const ImageSize target = shrunk_size(full.width, full.height, max_side);
  return Bytes{target.width} * target.height * 3;
}

Bytes flate_work_bytes(const ImageStreamInfo& info, std::uint32_t max_side) {
  const std::uint32_t components = component_count(info.color);
  const Bytes usable = usable_inflated_bytes(info, components);
  // Beyond the bound the image is refused before it inflates anything.
  if (info.bits_per_component != 8 || components == 0 || usable > kMaxDecodedImageBytes) return 0;
  // Deflate expands at most 1032 to 1: a short stream never fills what a large image declares.
  const Bytes inflated = std::min<Bytes>(usable, Bytes{info.content.size()} * 1032 + 1024);
  const Bytes samples = Bytes{info.width} * info.height * components;
  // Predictor 2, or 10 and above, needs a second buffer the size of the samples beside the
  // inflated data.
  const Bytes predicted = info.predictor >= 10 || info.predictor == 2 ? samples : 0;
  const Bytes rgb_copy =
      info.color == PixelColorSpace::Cmyk ? Bytes{info.width} * info.height * 3 : 0;
  // The peak is the larger of the two stages. Example: 1000 × 1000 CMYK with no predictor holds
  // 4,000,000 samples plus a 3,000,000-byte RGB copy, which outweighs at most 4,000,000 inflated
  // bytes.
  return std::max(inflated + predicted, samples + rgb_copy) +
         shrunk_rgb_bytes({info.width, info.height}, max_side);
}

Bytes jpeg_work_bytes(const ImageStreamInfo& info, std::uint32_t max_side) {
  const auto layout = read_jpeg_layout(info.content);
  if (!layout) return 0;
  const ImageSize target = shrunk_size(layout->size.width, layout->size.height, max_side);
  // Pixels are counted at the size the decoder reduces to. The component count is clamped into 1
  // to 4, so a bad header value can neither zero the estimate nor swell it.
  const int shrink = jpeg_shrink_factor(layout->size, target);
  const Bytes decoded = Bytes{layout->size.width / shrink} * (layout->size.height / shrink) *
                        static_cast<std::uint32_t>(std::clamp(layout->components, 1, 4));
  // Larger pixels, or coefficients, are refused before they are decoded.
  if (decoded > kMaxDecodedImageBytes || layout->coefficient_bytes > kMaxDecodedImageBytes) return 0;
  return Bytes{layout->coefficient_bytes} + decoded + shrunk_rgb_bytes(layout->size, max_side);
}

}  // namespace

std::uint64_t reencode_work_bytes(const ImageStreamInfo& info, std::uint32_t max_side) {
  Bytes work = 0;
  // A filter other than these two adds no work beyond the stored bytes.
  if (info.filter == "FlateDecode") work = flate_work_bytes(info, max_side);
  if (info.filter == "DCTDecode") work = jpeg_work_bytes(info, max_side);
  return clamp_to_64(Bytes{info.content.size()} + work);
}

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
    if (auto refusal = jpeg_too_large(info.content)) return std::unexpected(*refusal);
    // A nullopt from the direct decoder or encoder is not an error here. The library path below
    // decodes the same data again and gives the error text if there is one.
    if (auto pixels = decode_jpeg_directly(info.content, settings.max_side)) {
      const auto* samples = reinterpret_cast<const std::uint8_t*>(pixels->samples.data());
      if (auto direct = reencode_pixels(samples, pixels->size, pixels->channels,
                                        pixels->full_size, settings)) {
        return *direct;
      }
    }
  }
  // Other filters, and anything the direct paths declined, go through the image library alone.
  return reencode_image_with_library(info, settings);
}

std::expected<Reencoded, std::string> reencode_image_with_library(
    const ImageStreamInfo& info, const ImagePassSettings& settings) {
  auto decoded = decode_image_stream_for(info, settings.max_side);
  if (!decoded) return std::unexpected(decoded.error());
  return reencode_with_library(*decoded, info, settings);
}

}  // namespace folvane::compress
