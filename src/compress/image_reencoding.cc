#include "compress/image_reencoding.h"

#include "compress/decode_image_stream.h"
#include "compress/jpeg_encoding.h"

namespace folvane::compress {

std::expected<Reencoded, std::string> reencode_image(const ImageStreamInfo& info,
                                                     const ImagePassSettings& settings) {
  auto decoded = decode_image_stream_for(info, settings.max_side);
  if (!decoded) return std::unexpected(decoded.error());
  // The size follows from the stored image, whatever the decoder already took off.
  const ImageSize target =
      shrunk_size(decoded->full_size.width, decoded->full_size.height, settings.max_side);
  const VipsImageRef scaled = resize_exactly(decoded->image, target);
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

}  // namespace folvane::compress
