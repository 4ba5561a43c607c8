/*
 * Turns an image stream's stored bytes into a vips image along one of two roads chosen by filter:
 * JPEG data goes to the image library's loader, optionally reduced in the decoder, while zlib data
 * is inflated, its predictor undone and its samples made into pixels. Each road checks the 512 MiB
 * limit before a large buffer is taken; any other filter is refused.
 */
#include "compress/decode_image_stream.h"

#include <memory>
#include <optional>

#include "compress/decode_limits.h"
#include "compress/direct_jpeg.h"
#include "compress/inflate_stream.h"
#include "compress/predictors.h"
#include "compress/raw_pixels.h"
#include "support/vips_call.h"
#include "support/vips_library.h"

namespace folvane::compress {
namespace {

std::string too_large(std::uint64_t width, std::uint64_t height, std::uint64_t components) {
  return "Image too large to decode: " + std::to_string(width) + "x" + std::to_string(height) +
         "x" + std::to_string(components) + " needs more than 512 MiB";
}

// `max_side` given: the image stays lazy (decoded strip by strip as it is encoded) and
// borrows `content` until then.
std::expected<DecodedImage, std::string> decode_jpeg(const std::string& content,
                                                     std::optional<std::uint32_t> max_side) {
  if (vips_library() == nullptr) {
    return std::unexpected("JPEG decode: the image library did not start");
  }
  if (auto refusal = jpeg_too_large(content)) return std::unexpected(*refusal);
  // The blob borrows `content`; a copy into memory leaves the image independent of it.
  const VipsBlobRef blob = VipsBlobRef::borrowing(content.data(), content.size());
  // Sequential access lets the library decode rows top to bottom as they are consumed, and a
  // truncated stream fails rather than being padded.
  const auto load = [&](int shrink) {
    return VipsCall("jpegload_buffer")
        .set("buffer", blob)
        .set("access", VIPS_ACCESS_SEQUENTIAL)
        .set("fail_on", VIPS_FAIL_ON_TRUNCATED)
        .set("shrink", shrink)
        .image();
  };
  auto image = load(1);
  if (!image) return std::unexpected("JPEG decode: " + image.error());
  // The first load gives the stored size, from which the shrink factor and DecodedImage::full_size
  // are derived.
  const ImageSize full{static_cast<std::uint32_t>(image->width()),
                       static_cast<std::uint32_t>(image->height())};
  if (max_side) {
    const int shrink = jpeg_shrink_factor(full, shrunk_size(full.width, full.height, *max_side));
    if (shrink > 1) {
      image = load(shrink);
      if (!image) return std::unexpected("JPEG decode: " + image.error());
    }
  }
  // Checked after any shrink, so a large JPEG reduced by 8 may pass where its full decode would
  // not.
  if (image->pixel_bytes() > kMaxDecodedImageBytes) {
    return std::unexpected("JPEG decode: " +
                           too_large(image->width(), image->height(), image->bands()));
  }
  if (max_side) return DecodedImage{std::move(*image), full};
  // Copying into memory decodes every pixel now, so the result no longer depends on `content` once
  // the caller lets go of it.
  VipsImageRef in_memory =
      VipsImageRef::adopt(vips_library()->vips_image_copy_memory(image->get()));
  if (!in_memory) return std::unexpected("JPEG decode: " + vips_error_text());
  return DecodedImage{std::move(in_memory), full};
}

std::expected<VipsImageRef, std::string> decode_flate(const ImageStreamInfo& info) {
  auto samples = inflate_image_samples(info);
  if (!samples) return std::unexpected(samples.error());
  return raw_pixels_to_image(std::move(*samples), info.width, info.height, info.color,
                             info.bits_per_component);
}

std::expected<DecodedImage, std::string> decode(const ImageStreamInfo& info,
                                                std::optional<std::uint32_t> max_side) {
  if (info.filter == "DCTDecode") return decode_jpeg(info.content, max_side);
  if (info.filter == "FlateDecode") {
    auto image = decode_flate(info);
    if (!image) return std::unexpected(image.error());
    return DecodedImage{std::move(*image), {info.width, info.height}};
  }
  return std::unexpected("Unsupported filter");
}

}  // namespace

std::optional<std::string> jpeg_too_large(std::string_view content) {
  const auto layout = read_jpeg_layout(content);
  // Only multi-scan JPEGs have their coefficient memory counted (see run_read_header); an
  // unreadable header is not refused here but left to the decoders.
  if (!layout || layout->coefficient_bytes <= kMaxDecodedImageBytes) return std::nullopt;
  return "JPEG decode: " + too_large(layout->size.width, layout->size.height,
                                     static_cast<std::uint64_t>(layout->components));
}

unsigned __int128 usable_inflated_bytes(const ImageStreamInfo& info, std::uint32_t components) {
  // PNG predictors (10 and up) prefix each row with one filter-type byte. Example: width 100, RGB,
  // 8 bits gives bpp 3 and row 300, so (300 + 1) × height bytes.
  if (info.predictor >= 10) {
    std::uint32_t bpp = components * info.bits_per_component / 8;
    if (bpp == 0) bpp = 1;
    const unsigned __int128 row = static_cast<unsigned __int128>(info.width) * bpp;
    return (row + 1) * info.height;
  }
  // Without a PNG predictor the rows carry no extra byte; 128-bit products keep width × height ×
  // components from wrapping.
  return static_cast<unsigned __int128>(info.width) * info.height * components;
}

int jpeg_shrink_factor(ImageSize full, ImageSize target) {
  // Tried from largest down, so the first fit is the biggest. Example: full 4000x3000, target
  // 1240x930: 500 and 1000 are below 1240, 2000x1500 fits, so 2. A full image no larger than the
  // target gives 1.
  for (int factor : {8, 4, 2}) {
    const auto reduced = [factor](std::uint32_t side) { return side / factor; };
    if (reduced(full.width) >= target.width && reduced(full.height) >= target.height) {
      return factor;
    }
  }
  return 1;
}

std::expected<std::string, std::string> inflate_image_samples(const ImageStreamInfo& info) {
  // Only 8-bit samples are ever unpacked: any other depth fails there, so it fails here,
  // before a declared depth of 192 bits can size the inflated data and the predictor's rows.
  if (info.bits_per_component != 8) {
    return std::unexpected("Unsupported bits per component: " +
                           std::to_string(info.bits_per_component));
  }
  const std::uint32_t components = component_count(info.color);
  const unsigned __int128 usable = usable_inflated_bytes(info, components);
  if (usable > kMaxDecodedImageBytes) {
    return std::unexpected(too_large(info.width, info.height, components));
  }
  // Inflation stops after the usable bytes, so a stream declaring a small image cannot inflate
  // without bound.
  auto inflated = inflate_stream(info.content, static_cast<std::size_t>(usable));
  if (!inflated) return std::unexpected(inflated.error());
  // Predictors 10 and up are PNG, 2 is TIFF; any other value, 1 among them, leaves the samples as
  // inflated.
  if (info.predictor >= 10) {
    return undo_png_predictor(*inflated, info.width, info.height,
                              components * info.bits_per_component / 8);
  }
  if (info.predictor == 2) return undo_tiff_predictor(*inflated, info.width, components);
  return std::move(*inflated);
}

std::expected<VipsImageRef, std::string> decode_image_stream(const ImageStreamInfo& info) {
  auto decoded = decode(info, std::nullopt);
  if (!decoded) return std::unexpected(decoded.error());
  return std::move(decoded->image);
}

std::expected<DecodedImage, std::string> decode_image_stream_for(const ImageStreamInfo& info,
                                                                 std::uint32_t max_side) {
  return decode(info, max_side);
}

}  // namespace folvane::compress
