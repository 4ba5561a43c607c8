#include "compress/inflate_stream.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <libdeflate.h>
#include <zlib.h>

#include "support/huge_pages.h"

namespace folvane::compress {
namespace {

constexpr int kZlibWindow = 15;
constexpr int kRawDeflateWindow = -15;

class Inflater {
 public:
  explicit Inflater(int window_bits) { ready_ = inflateInit2(&stream_, window_bits) == Z_OK; }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  ~Inflater() {
    if (ready_) inflateEnd(&stream_);
  }
  bool ready() const { return ready_; }
  z_stream& stream() { return stream_; }

 private:
  z_stream stream_{};
  bool ready_ = false;
};

std::string zlib_error_text(int code, const char* message) {
  if (message != nullptr) return message;
  switch (code) {
    case Z_DATA_ERROR: return "invalid deflate data";
    case Z_MEM_ERROR: return "out of memory";
    case Z_NEED_DICT: return "a preset dictionary is needed";
    default: return "inflate error " + std::to_string(code);
  }
}

// Deflate never expands more than 1032 to 1; with that as the first guess a bounded call
// allocates once. The buffer is never zero-filled: only what zlib writes is touched.
constexpr std::size_t kDeflateMaxRatio = 1032;

std::size_t first_capacity(std::size_t input, std::size_t max_output) {
  const std::size_t most = input > (SIZE_MAX - 1024) / kDeflateMaxRatio
                               ? SIZE_MAX
                               : input * kDeflateMaxRatio + 1024;
  if (max_output != SIZE_MAX) return std::min(max_output, most);
  return std::min(most, std::max<std::size_t>(input * 4, 64 * 1024));
}

std::expected<std::string, std::string> inflate_with(std::string_view data, int window_bits,
                                                     std::size_t max_output) {
  Inflater inflater(window_bits);
  if (!inflater.ready()) return std::unexpected("could not start the decompressor");
  z_stream& z = inflater.stream();

  std::string out;
  std::size_t produced = 0;
  std::size_t consumed = 0;
  std::string error;
  std::size_t capacity = first_capacity(data.size(), max_output);
  bool done = false;
  while (!done && error.empty()) {
    // libstdc++ 12 may hand the callback more room than was asked for (its grown capacity);
    // only what was asked for is used, or a later, smaller request would start past the end.
    out.resize_and_overwrite(capacity, [&](char* buffer, std::size_t) {
      const std::size_t size = capacity;
      prefer_huge_pages(buffer + produced, size - produced);
      while (true) {
        if (produced == max_output) {
          done = true;
          break;
        }
        if (produced == size) break;  // full: grow and come back
        const std::size_t in_left = data.size() - consumed;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + consumed));
        z.avail_in = static_cast<uInt>(std::min<std::size_t>(in_left, UINT_MAX));
        z.next_out = reinterpret_cast<Bytef*>(buffer + produced);
        z.avail_out = static_cast<uInt>(std::min<std::size_t>(size - produced, UINT_MAX));
        const uInt in_before = z.avail_in;
        const uInt out_before = z.avail_out;
        const int code = inflate(&z, Z_NO_FLUSH);
        consumed += in_before - z.avail_in;
        produced += out_before - z.avail_out;
        if (code == Z_STREAM_END) {
          done = true;
          break;
        }
        if (code == Z_OK) continue;
        if (code == Z_BUF_ERROR && consumed < data.size()) continue;
        error = code == Z_BUF_ERROR ? "unexpected end of deflate stream"
                                    : zlib_error_text(code, z.msg);
        break;
      }
      return produced;
    });
    if (!done && error.empty()) {
      capacity = std::min(max_output, capacity + std::max<std::size_t>(capacity, 64 * 1024));
    }
  }
  if (!error.empty()) return std::unexpected(error);
  return out;
}

struct DecompressorFree {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// libdeflate inflates a whole zlib stream two to three times as fast as zlib, but only into a
// buffer sized beforehand and only all or nothing. A stream it cannot finish within
// `max_output` bytes, or at all, is left to zlib, which then gives the same bytes or the same
// error it always did; what it does finish is byte for byte what zlib would give.
std::optional<std::string> inflate_whole_zlib_stream(std::string_view data,
                                                     std::size_t max_output) {
  if (max_output == SIZE_MAX) return std::nullopt;  // no bound to size the buffer by
  std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
      libdeflate_alloc_decompressor());
  if (!decompressor) return std::nullopt;
  std::string out;
  bool whole = false;
  const std::size_t size = first_capacity(data.size(), max_output);
  out.resize_and_overwrite(size, [&](char* buffer, std::size_t) {
    prefer_huge_pages(buffer, size);
    std::size_t consumed = 0;
    std::size_t produced = 0;
    whole = libdeflate_zlib_decompress_ex(decompressor.get(), data.data(), data.size(), buffer,
                                          size, &consumed, &produced) == LIBDEFLATE_SUCCESS;
    return whole ? produced : 0;
  });
  if (!whole) return std::nullopt;
  return out;
}

}  // namespace

std::expected<std::string, std::string> inflate_stream(std::string_view data,
                                                       std::size_t max_output) {
  if (auto whole = inflate_whole_zlib_stream(data, max_output)) return std::move(*whole);
  if (auto zlib = inflate_with(data, kZlibWindow, max_output)) return zlib;
  auto raw = inflate_with(data, kRawDeflateWindow, max_output);
  if (!raw) return std::unexpected("Deflate inflate failed: " + raw.error());
  return raw;
}

}  // namespace folvane::compress
