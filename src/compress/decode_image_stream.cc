#include "compress/decode_image_stream.h"

#include <memory>

#include "compress/decode_limits.h"
#include "compress/inflate_stream.h"
#include "compress/predictors.h"
#include "compress/raw_pixels.h"
#include "compress/vips_runtime.h"

namespace folvane {
namespace {

struct BlobUnref {
  void operator()(VipsBlob* blob) const { vips_area_unref(VIPS_AREA(blob)); }
};
using BlobPtr = std::unique_ptr<VipsBlob, BlobUnref>;

std::string too_large(std::uint64_t width, std::uint64_t height, std::uint64_t components) {
  return "Image too large to decode: " + std::to_string(width) + "x" + std::to_string(height) +
         "x" + std::to_string(components) + " needs more than 512 MiB";
}

std::expected<vips::VImage, std::string> decode_jpeg(const std::string& content) {
  if (!ensure_vips_started()) return std::unexpected("JPEG decode: the image library did not start");
  // The blob borrows `content`; copy_memory below leaves the image independent of it.
  BlobPtr blob(vips_blob_new(nullptr, content.data(), content.size()));
  try {
    vips::VImage image = vips::VImage::jpegload_buffer(
        blob.get(), vips::VImage::option()
                        ->set("access", VIPS_ACCESS_SEQUENTIAL)
                        ->set("fail_on", VIPS_FAIL_ON_TRUNCATED));
    const std::uint64_t bytes = std::uint64_t(image.width()) * std::uint64_t(image.height()) *
                                std::uint64_t(image.bands()) *
                                vips_format_sizeof(image.format());
    if (bytes > kMaxDecodedImageBytes) {
      return std::unexpected("JPEG decode: " +
                             too_large(image.width(), image.height(), image.bands()));
    }
    return image.copy_memory();
  } catch (const vips::VError& error) {
    return std::unexpected("JPEG decode: " + vips_error_text(error));
  }
}

// The inflated bytes the declared image can use: beyond them nothing is read.
unsigned __int128 usable_inflated_bytes(const ImageStreamInfo& info, std::uint32_t components) {
  if (info.predictor >= 10) {
    std::uint32_t bpp = components * info.bits_per_component / 8;
    if (bpp == 0) bpp = 1;
    const unsigned __int128 row = static_cast<unsigned __int128>(info.width) * bpp;
    return (row + 1) * info.height;
  }
  return static_cast<unsigned __int128>(info.width) * info.height * components;
}

std::expected<vips::VImage, std::string> decode_flate(const ImageStreamInfo& info) {
  const std::uint32_t components = component_count(info.color);
  const unsigned __int128 usable = usable_inflated_bytes(info, components);
  if (usable > kMaxDecodedImageBytes) {
    return std::unexpected(too_large(info.width, info.height, components));
  }
  auto inflated = inflate_stream(info.content, static_cast<std::size_t>(usable));
  if (!inflated) return std::unexpected(inflated.error());

  std::string samples;
  if (info.predictor >= 10) {
    samples = undo_png_predictor(*inflated, info.width, info.height,
                                 components * info.bits_per_component / 8);
  } else if (info.predictor == 2) {
    samples = undo_tiff_predictor(*inflated, info.width, components);
  } else {
    samples = std::move(*inflated);
  }
  return raw_pixels_to_image(samples, info.width, info.height, info.color,
                             info.bits_per_component);
}

}  // namespace

std::expected<vips::VImage, std::string> decode_image_stream(const ImageStreamInfo& info) {
  if (info.filter == "DCTDecode") return decode_jpeg(info.content);
  if (info.filter == "FlateDecode") return decode_flate(info);
  return std::unexpected("Unsupported filter");
}

}  // namespace folvane
