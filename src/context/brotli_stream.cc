/*
 * Decodes one complete Brotli stream into a buffer that grows as needed, and rejects damaged or
 * truncated input and input with trailing bytes.
 */
#include "context/brotli_stream.h"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace folvane {
namespace {

struct DecoderDeleter {
  void operator()(BrotliDecoderState* s) const { BrotliDecoderDestroyInstance(s); }
};

}  // namespace

std::optional<std::vector<std::uint8_t>> decode_brotli_stream(std::span<const std::uint8_t> stream) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;

  // The buffer starts at the input length, at least 64 bytes, and doubles whenever the decoder
  // asks for room: a 10-byte stream gets 64, then 128, then 256.
  std::vector<std::uint8_t> out(std::max<std::size_t>(stream.size(), 64));
  std::size_t written = 0;
  const std::uint8_t* next_in = stream.data();
  std::size_t avail_in = stream.size();

  for (;;) {
    std::uint8_t* next_out = out.data() + written;
    std::size_t avail_out = out.size() - written;
    const BrotliDecoderResult r = BrotliDecoderDecompressStream(
        decoder.get(), &avail_in, &next_in, &avail_out, &next_out, nullptr);
    // avail_out counts the room left, so written is measured from the end of the buffer; the
    // doubling resize keeps these bytes.
    written = out.size() - avail_out;
    switch (r) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Bytes left after the stream ends mean the input was more than one stream, so it is
        // refused.
        if (avail_in != 0) return std::nullopt;
        out.resize(written);
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        out.resize(out.size() * 2);
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // the stream ended early
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
  }
}

}  // namespace folvane
