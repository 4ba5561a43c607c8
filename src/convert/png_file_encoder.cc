#include "convert/png_file_encoder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include <libdeflate.h>
#include <zlib.h>

namespace folvane::convert {
namespace {

// Rendered pages compress well with the "up" filter: a row of text is mostly the white of the
// row above, and a photo row is close to the one above it. libdeflate at level 2 compresses such
// rows several times faster than zlib's default level and about as small (smaller than the
// unfiltered rows at zlib's level 6).
constexpr int kDeflateLevel = 2;
// A large image goes through zlib instead, which takes it in pieces. At level 1 an A0 page at
// 300 dpi is written as fast as libdeflate writes it whole, in a file a few MB larger; from
// level 4 on it takes twice as long.
constexpr int kBandLevel = 1;
constexpr std::size_t kBandBytes = 1024 * 1024;
constexpr std::uint8_t kFilterNone = 0;
constexpr std::uint8_t kFilterUp = 2;
constexpr std::size_t kIdatChunk = 256 * 1024;

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void put_be32(std::uint8_t* out, std::uint32_t v) {
  out[0] = static_cast<std::uint8_t>(v >> 24);
  out[1] = static_cast<std::uint8_t>(v >> 16);
  out[2] = static_cast<std::uint8_t>(v >> 8);
  out[3] = static_cast<std::uint8_t>(v);
}

class ChunkWriter {
 public:
  explicit ChunkWriter(int fd) : fd_(fd) {}

  bool raw(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
      ssize_t put = ::write(fd_, data, size);
      if (put < 0) {
        if (errno == EINTR) continue;
        errno_ = errno;
        return false;
      }
      data += put;
      size -= static_cast<std::size_t>(put);
    }
    return true;
  }

  bool chunk(const char (&type)[5], const std::uint8_t* data, std::size_t size) {
    static constexpr std::uint8_t kNothing = 0;
    if (size == 0) data = &kNothing;  // libdeflate_crc32 takes a null buffer as a reset
    std::uint8_t head[8];
    put_be32(head, static_cast<std::uint32_t>(size));
    std::memcpy(head + 4, type, 4);
    std::uint8_t tail[4];
    put_be32(tail, libdeflate_crc32(libdeflate_crc32(0, head + 4, 4), data, size));
    return raw(head, sizeof head) && raw(data, size) && raw(tail, sizeof tail);
  }

  int error() const { return errno_; }

 private:
  int fd_;
  int errno_ = 0;
};

// out[i] = row[i] - above[i], sixteen bytes at a time.
void filter_up(std::uint8_t* __restrict out, const std::uint8_t* __restrict row,
               const std::uint8_t* __restrict above, std::size_t size) {
  using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
  std::size_t i = 0;
  for (; i + 16 <= size; i += 16) {
    Bytes16 a, b;
    std::memcpy(&a, row + i, 16);
    std::memcpy(&b, above + i, 16);
    a -= b;
    std::memcpy(out + i, &a, 16);
  }
  for (; i < size; ++i) out[i] = static_cast<std::uint8_t>(row[i] - above[i]);
}

bool write_head(ChunkWriter& out, int width, int height) {
  std::uint8_t header[13];
  put_be32(header, static_cast<std::uint32_t>(width));
  put_be32(header + 4, static_cast<std::uint32_t>(height));
  header[8] = 8;   // bits per sample
  header[9] = 6;   // RGBA
  header[10] = 0;  // deflate
  header[11] = 0;  // adaptive filtering
  header[12] = 0;  // not interlaced
  return out.raw(kSignature, sizeof kSignature) && out.chunk("IHDR", header, sizeof header);
}

constexpr char kNoMemory[] = "not enough memory to encode the image as PNG";
constexpr char kNotCompressed[] = "the PNG encoder could not compress the image";

struct ZlibStream {
  z_stream z{};
  int init = Z_STREAM_ERROR;
  ~ZlibStream() {
    if (init == Z_OK) deflateEnd(&z);
  }
};

}  // namespace

void PngEncoder::CompressorFree::operator()(libdeflate_compressor* c) const {
  libdeflate_free_compressor(c);
}

// Left uninitialised: only what an image writes is ever read, and untouched pages stay unmapped.
bool PngEncoder::Buffer::reserve(std::size_t wanted) {
  if (wanted <= size) return true;
  data.reset();
  size = 0;
  data.reset(new (std::nothrow) std::uint8_t[wanted]);
  if (!data) return false;
  size = wanted;
  return true;
}

PngEncoder::PngEncoder(std::uint64_t one_shot_pixels) : one_shot_pixels_(one_shot_pixels) {}
PngEncoder::~PngEncoder() = default;

bool PngEncoder::in_bands(int width, int height) const {
  return static_cast<std::uint64_t>(std::max(width, 0)) *
             static_cast<std::uint64_t>(std::max(height, 0)) >
         one_shot_pixels_;
}

void PngEncoder::make_room_for(int width, int height) {
  if (!in_bands(width, height)) return;
  filtered_ = Buffer{};
  compressed_ = Buffer{};
}

std::expected<void, std::string> PngEncoder::encode_to_fd(int fd, const std::uint8_t* rgba,
                                                          int width, int height, int stride) {
  if (width <= 0 || height <= 0 || stride < 0 ||
      static_cast<std::size_t>(stride) / 4 < static_cast<std::size_t>(width))
    return std::unexpected("image dimensions out of range for PNG");
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  const std::size_t rows = static_cast<std::size_t>(height);
  if (rows > std::numeric_limits<std::size_t>::max() / 2 / (row + 1))
    return std::unexpected("image dimensions out of range for PNG");
  if (in_bands(width, height)) return write_in_bands(fd, rgba, width, height, stride);
  return write_whole(fd, rgba, width, height, stride);
}

std::expected<void, std::string> PngEncoder::write_whole(int fd, const std::uint8_t* rgba,
                                                         int width, int height, int stride) {
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  const std::size_t rows = static_cast<std::size_t>(height);
  const std::size_t raw_size = (row + 1) * rows;

  if (!compressor_) compressor_.reset(libdeflate_alloc_compressor(kDeflateLevel));
  if (!compressor_ || !filtered_.reserve(raw_size)) return std::unexpected(kNoMemory);
  const std::size_t bound = libdeflate_zlib_compress_bound(compressor_.get(), raw_size);
  if (!compressed_.reserve(bound)) return std::unexpected(kNoMemory);

  // Each row: its filter type, then the filtered bytes.
  for (std::size_t y = 0; y < rows; ++y) {
    std::uint8_t* out = filtered_.data.get() + y * (row + 1);
    const std::uint8_t* line = rgba + y * static_cast<std::size_t>(stride);
    if (y == 0) {
      out[0] = kFilterNone;
      std::memcpy(out + 1, line, row);
    } else {
      out[0] = kFilterUp;
      filter_up(out + 1, line, line - stride, row);
    }
  }
  const std::size_t size = libdeflate_zlib_compress(compressor_.get(), filtered_.data.get(),
                                                    raw_size, compressed_.data.get(), bound);
  if (size == 0) return std::unexpected(kNotCompressed);
  const std::uint8_t* compressed = compressed_.data.get();

  ChunkWriter out(fd);
  bool ok = write_head(out, width, height);
  for (std::size_t at = 0; ok && at < size; at += kIdatChunk)
    ok = out.chunk("IDAT", compressed + at, std::min(kIdatChunk, size - at));
  ok = ok && out.chunk("IEND", nullptr, 0);
  if (!ok) return std::unexpected(std::string(std::strerror(out.error())));
  return {};
}

// The same rows and filters as write_whole, filtered into a band buffer and fed to one zlib
// stream whenever it fills; the stream leaves as IDAT chunks of kIdatChunk bytes.
std::expected<void, std::string> PngEncoder::write_in_bands(int fd, const std::uint8_t* rgba,
                                                            int width, int height, int stride) {
  make_room_for(width, height);
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  const std::size_t rows = static_cast<std::size_t>(height);
  std::unique_ptr<std::uint8_t[]> band(new (std::nothrow) std::uint8_t[kBandBytes]);
  std::unique_ptr<std::uint8_t[]> packed(new (std::nothrow) std::uint8_t[kIdatChunk]);
  if (!band || !packed) return std::unexpected(kNoMemory);
  ZlibStream stream;
  z_stream& z = stream.z;
  stream.init = deflateInit2(&z, kBandLevel, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
  if (stream.init == Z_MEM_ERROR) return std::unexpected(kNoMemory);
  if (stream.init != Z_OK) return std::unexpected(kNotCompressed);
  z.next_out = packed.get();
  z.avail_out = static_cast<uInt>(kIdatChunk);

  ChunkWriter out(fd);
  const auto write_failed = [&] {
    return std::unexpected(std::string(std::strerror(out.error())));
  };
  if (!write_head(out, width, height)) return write_failed();
  // Compresses the first `size` bytes of the band, writing each full chunk; with Z_FINISH, to the
  // end of the stream and its last chunk.
  enum class Pumped { kOk, kNotCompressed, kNotWritten };
  const auto pump = [&](std::size_t size, int flush) {
    z.next_in = band.get();
    z.avail_in = static_cast<uInt>(size);
    for (;;) {
      const int rc = ::deflate(&z, flush);
      if (rc != Z_OK && rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && flush == Z_NO_FLUSH))
        return Pumped::kNotCompressed;
      if (z.avail_out == 0 || rc == Z_STREAM_END) {
        const std::size_t ready = kIdatChunk - z.avail_out;
        if (ready > 0 && !out.chunk("IDAT", packed.get(), ready)) return Pumped::kNotWritten;
        z.next_out = packed.get();
        z.avail_out = static_cast<uInt>(kIdatChunk);
      }
      if (rc == Z_STREAM_END || (flush == Z_NO_FLUSH && z.avail_in == 0)) return Pumped::kOk;
    }
  };

  std::uint8_t* const filtered = band.get();
  std::size_t used = 0;
  Pumped pumped = Pumped::kOk;
  const auto full = [&] {
    if (used < kBandBytes) return false;
    pumped = pump(used, Z_NO_FLUSH);
    used = 0;
    return pumped != Pumped::kOk;
  };
  // Each row: its filter type, then the filtered bytes, split wherever the band fills.
  for (std::size_t y = 0; y < rows; ++y) {
    const std::uint8_t* line = rgba + y * static_cast<std::size_t>(stride);
    if (full()) break;
    filtered[used++] = y == 0 ? kFilterNone : kFilterUp;
    for (std::size_t at = 0; at < row;) {
      if (full()) break;
      const std::size_t n = std::min(row - at, kBandBytes - used);
      if (y == 0) std::memcpy(filtered + used, line + at, n);
      else filter_up(filtered + used, line + at, line - stride + at, n);
      used += n;
      at += n;
    }
    if (pumped != Pumped::kOk) break;
  }
  if (pumped == Pumped::kOk) pumped = pump(used, Z_FINISH);
  if (pumped == Pumped::kNotCompressed) return std::unexpected(kNotCompressed);
  if (pumped == Pumped::kNotWritten || !out.chunk("IEND", nullptr, 0)) return write_failed();
  return {};
}

}  // namespace folvane::convert
