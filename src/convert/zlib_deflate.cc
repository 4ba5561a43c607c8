/*
 * Wraps one zlib deflate stream that is set up once, reset between buffers and compressed into an
 * output sized by deflateBound. The input goes in with Z_NO_FLUSH in pieces no larger than uInt
 * can count, and then Z_FINISH is repeated until the stream ends.
 */
#include "convert/zlib_deflate.h"

#include <algorithm>
#include <limits>

namespace folvane::convert {
namespace {

std::string zlib_message(const z_stream& stream, int code) {
  // zlib's own message comes first; a fixed wording for the code is used only when there is none.
  if (stream.msg != nullptr) return stream.msg;
  switch (code) {
    case Z_MEM_ERROR: return "insufficient memory";
    case Z_STREAM_ERROR: return "stream error";
    case Z_BUF_ERROR: return "buffer error";
    default: return "zlib error " + std::to_string(code);
  }
}

}  // namespace

// A failed init is kept and reported by every deflate() call instead of by the constructor.
ZlibDeflater::ZlibDeflater(int level) { init_ = deflateInit(&stream_, level); }

ZlibDeflater::~ZlibDeflater() {
  if (init_ == Z_OK) deflateEnd(&stream_);
}

std::expected<ByteBuffer, DeflateError> ZlibDeflater::deflate(std::span<const std::uint8_t> data) {
  if (init_ != Z_OK) return std::unexpected(DeflateError{false, zlib_message(stream_, init_)});
  // The first buffer uses the fresh stream; each later one first resets it, so that no state
  // carries over.
  if (used_) {
    if (int rc = deflateReset(&stream_); rc != Z_OK)
      return std::unexpected(DeflateError{false, zlib_message(stream_, rc)});
  }
  used_ = true;

  // deflateBound covers the whole input, so compression should not run out of output room.
  ByteBuffer out(deflateBound(&stream_, data.size()));
  stream_.next_out = out.data();
  std::size_t in_at = 0;
  constexpr std::size_t kChunk = std::numeric_limits<uInt>::max();
  // Feed the input in pieces that fit zlib's 32-bit counters; the output has room for all of it.
  while (in_at < data.size()) {
    // With a 32-bit uInt, an input of 5 GiB is fed as one piece of 4 GiB less one byte and then
    // the remainder.
    std::size_t piece = std::min(kChunk, data.size() - in_at);
    stream_.next_in = const_cast<std::uint8_t*>(data.data() + in_at);
    stream_.avail_in = static_cast<uInt>(piece);
    while (stream_.avail_in > 0) {
      std::size_t room = out.size() - (stream_.next_out - out.data());
      if (room == 0) return std::unexpected(DeflateError{false, "output buffer full"});
      stream_.avail_out = static_cast<uInt>(std::min(kChunk, room));
      int rc = ::deflate(&stream_, Z_NO_FLUSH);
      // Z_BUF_ERROR only means no progress this round, so it is not treated as a failure.
      if (rc != Z_OK && rc != Z_BUF_ERROR)
        return std::unexpected(DeflateError{false, zlib_message(stream_, rc)});
    }
    in_at += piece;
  }
  for (;;) {
    std::size_t room = out.size() - (stream_.next_out - out.data());
    stream_.avail_out = static_cast<uInt>(std::min(kChunk, room));
    int rc = ::deflate(&stream_, Z_FINISH);
    if (rc == Z_STREAM_END) break;
    // A failure here, or running out of room before the stream ends, is marked as a failure while
    // closing.
    if ((rc != Z_OK && rc != Z_BUF_ERROR) || room == 0)
      return std::unexpected(DeflateError{true, zlib_message(stream_, rc)});
  }
  // The output is trimmed to the bytes zlib actually wrote.
  out.resize(stream_.next_out - out.data());
  return out;
}

}  // namespace folvane::convert
