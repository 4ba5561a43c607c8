// A document's image stream as the compressor meets it: the first five bytes declare the
// layout (filter, predictor, colour, depth, width, height, preset), the rest is the stored data.
#include <cstddef>
#include <cstdint>
#include <string>

#include "compress/decode_image_stream.h"
#include "compress/image_reencoding.h"
#include "compress/inflate_stream.h"
#include "compress/predictors.h"

using namespace folvane::compress;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  static constexpr std::uint32_t kPredictors[] = {1, 2, 10, 11, 12, 13, 14, 15};
  static constexpr std::uint32_t kDepths[] = {8, 8, 8, 8, 1, 16, 192, 0};
  static constexpr PixelColorSpace kColors[] = {PixelColorSpace::Gray, PixelColorSpace::Rgb,
                                                PixelColorSpace::Cmyk, PixelColorSpace::Rgb};
  ImageStreamInfo info;
  info.filter = (data[0] & 1) != 0 ? "DCTDecode" : "FlateDecode";
  info.predictor = kPredictors[(data[0] >> 1) & 7];
  info.color = kColors[(data[0] >> 4) & 3];
  info.bits_per_component = kDepths[(data[0] >> 6) | ((data[4] & 1) << 2)];
  // Up to 1024 pixels a side keeps one run fast; the limits are tested elsewhere.
  info.width = 1 + (data[1] | ((data[3] & 3) << 8));
  info.height = 1 + (data[2] | ((data[3] & 12) << 6));
  info.content.assign(reinterpret_cast<const char*>(data) + 5, size - 5);
  const ImagePassSettings settings{static_cast<std::uint32_t>(8 + (data[3] >> 4) * 16),
                                   static_cast<std::uint8_t>(1 + data[4] % 100)};

  (void)reencode_work_bytes(info, settings.max_side);
  auto direct = reencode_image(info, settings);
  if ((data[4] & 2) != 0) (void)reencode_image_with_library(info, settings);
  if (direct && (direct->size.width == 0 || direct->size.height == 0)) __builtin_trap();

  // The pieces on their own, over the stored bytes as they are.
  (void)inflate_stream(info.content, 1 << 20);
  const std::uint32_t components = component_count(info.color);
  (void)undo_png_predictor(info.content, info.width, info.height, components);
  (void)undo_tiff_predictor(info.content, info.width, components);
  return 0;
}
