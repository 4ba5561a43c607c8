// PNG encoding of 8-bit RGBA rows straight into an open file.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <string>

struct libdeflate_compressor;

namespace folvane::convert {

// Up to this many pixels an image is filtered and compressed whole, by libdeflate.
inline constexpr std::uint64_t kPngOneShotPixels = std::uint64_t{1} << 26;

// An image of up to `one_shot_pixels` pixels is filtered and compressed whole: the working memory
// (the filtered rows and the compressed stream, a little over four bytes per pixel of the largest
// such image so far) is kept from one image to the next, so that the pages of an export after the
// first are written through memory that is already mapped. A larger image goes through zlib a
// band of rows at a time, in about a MiB, and the kept memory is let go first: beside its own
// bitmap, a large page needs next to nothing. One image at a time.
class PngEncoder {
 public:
  explicit PngEncoder(std::uint64_t one_shot_pixels = kPngOneShotPixels);
  ~PngEncoder();
  PngEncoder(const PngEncoder&) = delete;
  PngEncoder& operator=(const PngEncoder&) = delete;

  // Lets the kept memory go when a width x height image would be written in bands: called before
  // that image's bitmap is made, so that the two are not held together.
  void make_room_for(int width, int height);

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
  bool in_bands(int width, int height) const;
  std::expected<void, std::string> write_whole(int fd, const std::uint8_t* rgba, int width,
                                              int height, int stride);
  std::expected<void, std::string> write_in_bands(int fd, const std::uint8_t* rgba, int width,
                                                  int height, int stride);

  std::uint64_t one_shot_pixels_;
  std::unique_ptr<libdeflate_compressor, CompressorFree> compressor_;
  Buffer filtered_;
  Buffer compressed_;
};

}  // namespace folvane::convert
