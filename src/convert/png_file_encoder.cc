#include "convert/png_file_encoder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include <libdeflate.h>

namespace folvane::convert {
namespace {

// Rendered pages compress well with the "up" filter: a row of text is mostly the white of the
// row above, and a photo row is close to the one above it. libdeflate at level 2 compresses such
// rows several times faster than zlib's default level and about as small (smaller than the
// unfiltered rows at zlib's level 6).
constexpr int kDeflateLevel = 2;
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

PngEncoder::PngEncoder() = default;
PngEncoder::~PngEncoder() = default;

std::expected<void, std::string> PngEncoder::encode_to_fd(int fd, const std::uint8_t* rgba,
                                                          int width, int height, int stride) {
  if (width <= 0 || height <= 0 || stride < 0 ||
      static_cast<std::size_t>(stride) / 4 < static_cast<std::size_t>(width))
    return std::unexpected("image dimensions out of range for PNG");
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  const std::size_t rows = static_cast<std::size_t>(height);
  if (rows > std::numeric_limits<std::size_t>::max() / 2 / (row + 1))
    return std::unexpected("image dimensions out of range for PNG");
  const std::size_t raw_size = (row + 1) * rows;
  const std::string no_memory = "not enough memory to encode the image as PNG";

  if (!compressor_) compressor_.reset(libdeflate_alloc_compressor(kDeflateLevel));
  if (!compressor_ || !filtered_.reserve(raw_size)) return std::unexpected(no_memory);
  const std::size_t bound = libdeflate_zlib_compress_bound(compressor_.get(), raw_size);
  if (!compressed_.reserve(bound)) return std::unexpected(no_memory);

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
  if (size == 0) return std::unexpected("the PNG encoder could not compress the image");
  const std::uint8_t* compressed = compressed_.data.get();

  std::uint8_t header[13];
  put_be32(header, static_cast<std::uint32_t>(width));
  put_be32(header + 4, static_cast<std::uint32_t>(height));
  header[8] = 8;   // bits per sample
  header[9] = 6;   // RGBA
  header[10] = 0;  // deflate
  header[11] = 0;  // adaptive filtering
  header[12] = 0;  // not interlaced
  ChunkWriter out(fd);
  bool ok = out.raw(kSignature, sizeof kSignature) && out.chunk("IHDR", header, sizeof header);
  for (std::size_t at = 0; ok && at < size; at += kIdatChunk)
    ok = out.chunk("IDAT", compressed + at, std::min(kIdatChunk, size - at));
  ok = ok && out.chunk("IEND", nullptr, 0);
  if (!ok) return std::unexpected(std::string(std::strerror(out.error())));
  return {};
}

}  // namespace folvane::convert
