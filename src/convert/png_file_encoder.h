// PNG encoding of 8-bit RGBA rows straight into an open file.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <string>

struct libdeflate_compressor;

namespace folvane::convert {

// Keeps its working memory (the filtered rows and the compressed stream, a little over four bytes
// per pixel of the largest image so far) from one image to the next, so that the pages of an
// export after the first are written through memory that is already mapped. One image at a time.
class PngEncoder {
 public:
  PngEncoder();
  ~PngEncoder();
  PngEncoder(const PngEncoder&) = delete;
  PngEncoder& operator=(const PngEncoder&) = delete;

  // Rows of R, G, B, A bytes, `stride` bytes apart. Writes an 8-bit RGBA, non-interlaced PNG to
  // `fd`; the error is the system's description or our own wording.
  std::expected<void, std::string> encode_to_fd(int fd, const std::uint8_t* rgba, int width,
                                                int height, int stride);

 private:
  struct Buffer {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0;
    bool reserve(std::size_t size);
  };
  struct CompressorFree {
    void operator()(libdeflate_compressor* c) const;
  };
  std::unique_ptr<libdeflate_compressor, CompressorFree> compressor_;
  Buffer filtered_;
  Buffer compressed_;
};

}  // namespace folvane::convert
