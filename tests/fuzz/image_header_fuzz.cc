// Image files as images-to-PDF receives them: the JPEG frame-header readers, and decoding to
// 8-bit RGB through the image library for everything else.
#include <cstddef>
#include <cstdint>
#include <span>

#include "convert/convert.h"
#include "convert/image_decode.h"
#include "convert/jpeg_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  (void)folvane::convert::read_jpeg_size(bytes);
  (void)folvane::jpeg_scan_color_space(bytes);
  auto image = folvane::convert::decode_to_rgb8(bytes);
  if (image && image->size != std::size_t{image->width} * image->height * 3) __builtin_trap();
  return 0;
}
