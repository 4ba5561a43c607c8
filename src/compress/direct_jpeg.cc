/*
 * Drives libjpeg directly for three jobs: decoding 8-bit gray, RGB or YCbCr JPEGs into one sample
 * buffer at a decoder-reduced size, reading a header's size and the coefficient memory a
 * multi-scan decode needs, and encoding rows into an in-memory JPEG. Each job keeps its libjpeg
 * struct and error trap in a heap-allocated plain struct inside a function that called setjmp; a
 * fatal error jumps back there, the struct is destroyed and the public functions return nullopt.
 */
#include "compress/direct_jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <memory>

#include <jpeglib.h>

#include "compress/decode_image_stream.h"
#include "compress/decode_limits.h"
#include "support/huge_pages.h"

namespace folvane::compress {
namespace {

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to the
// function that called setjmp. Only plain C data lives between the two, so the jump skips no
// destructor.
struct ErrorTrap {
  // Must stay the first member: on_error and on_message cast the jpeg_error_mgr pointer libjpeg
  // passes back to ErrorTrap.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  // Set by any data warning; run_decode then gives up on a picture it already decoded.
  bool warned = false;
};

[[noreturn]] void on_error(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorTrap*>(cinfo->err)->jump, 1);
}

void on_message(j_common_ptr cinfo, int level) {
  // Level -1 is a warning about the data (a truncated or damaged stream); the rest is tracing.
  if (level < 0) reinterpret_cast<ErrorTrap*>(cinfo->err)->warned = true;
}

// Starts from libjpeg's standard handler and replaces only the two hooks; the result goes into
// cinfo.err before the struct is created, as libjpeg requires.
jpeg_error_mgr* trap_errors(ErrorTrap* trap) {
  jpeg_std_error(&trap->manager);
  trap->manager.error_exit = on_error;
  trap->manager.emit_message = on_message;
  return &trap->manager;
}

struct Decoder {
  jpeg_decompress_struct cinfo;
  ErrorTrap trap;
};

// Reads the header and picks the output; returns false for JPEGs left to the image library.
bool start(Decoder* d, const std::uint8_t* data, std::size_t size, std::uint32_t max_side,
           JpegPixels* out) {
  jpeg_mem_src(&d->cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&d->cinfo, TRUE) != JPEG_HEADER_OK) return false;
  const int components = d->cinfo.num_components;
  // Other precisions, CMYK and other component counts return false and go to the image library.
  if (d->cinfo.data_precision != 8 || (components != 1 && components != 3)) return false;
  if (components == 3 && d->cinfo.jpeg_color_space != JCS_YCbCr &&
      d->cinfo.jpeg_color_space != JCS_RGB) {
    return false;
  }
  out->full_size = {d->cinfo.image_width, d->cinfo.image_height};
  // The reduction is picked against the full stored size with the same factor function decode_jpeg
  // uses for the image library.
  const int shrink = jpeg_shrink_factor(
      out->full_size, shrunk_size(out->full_size.width, out->full_size.height, max_side));
  d->cinfo.scale_num = 1;
  d->cinfo.scale_denom = static_cast<unsigned>(shrink);
  d->cinfo.out_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // Computes the reduced output size; libjpeg rounds up, so a 1599 pixel side at 1/2 gives 800.
  jpeg_calc_output_dimensions(&d->cinfo);
  out->size = {d->cinfo.output_width, d->cinfo.output_height};
  out->channels = d->cinfo.output_components;
  return true;
}

std::uint8_t* allocate_samples(JpegPixels* out) {
  const std::uint64_t bytes =
      std::uint64_t{out->size.width} * out->size.height * static_cast<std::uint64_t>(out->channels);
  // Zero bytes or more than 512 MiB returns null, which leaves the JPEG to the image library.
  // Example: 2000 x 1500 x 3 is 9,000,000 bytes.
  if (bytes == 0 || bytes > kMaxDecodedImageBytes) return nullptr;
  const auto size = static_cast<std::size_t>(bytes);
  out->samples.resize_and_overwrite(size, [size](char* buffer, std::size_t) {
    prefer_huge_pages(buffer, size);
    return size;
  });
  return reinterpret_cast<std::uint8_t*>(out->samples.data());
}

// 0: decoded; 1: left to the image library.
int run_decode(Decoder* d, const std::uint8_t* data, std::size_t size, std::uint32_t max_side,
               JpegPixels* out) {
  d->cinfo.err = trap_errors(&d->trap);
  // setjmp returns nonzero only when on_error jumps back after a fatal error, which may come from
  // any libjpeg call below.
  if (setjmp(d->trap.jump) != 0) {
    jpeg_destroy_decompress(&d->cinfo);
    return 1;
  }
  jpeg_create_decompress(&d->cinfo);
  std::uint8_t* pixels = nullptr;
  if (!start(d, data, size, max_side, out) || (pixels = allocate_samples(out)) == nullptr) {
    jpeg_destroy_decompress(&d->cinfo);
    return 1;
  }
  jpeg_start_decompress(&d->cinfo);
  const std::size_t row_bytes = static_cast<std::size_t>(out->size.width) * out->channels;
  while (d->cinfo.output_scanline < d->cinfo.output_height) {
    JSAMPROW rows[4];
    // Up to four rows per call, each pointing into the one contiguous buffer: width 1000 with 3
    // channels gives 3000-byte rows, row 7 starting at byte 21000.
    const int count = std::min<int>(4, static_cast<int>(d->cinfo.output_height -
                                                        d->cinfo.output_scanline));
    for (int i = 0; i < count; ++i) rows[i] = pixels + (d->cinfo.output_scanline + i) * row_bytes;
    jpeg_read_scanlines(&d->cinfo, rows, static_cast<JDIMENSION>(count));
  }
  jpeg_finish_decompress(&d->cinfo);
  jpeg_destroy_decompress(&d->cinfo);
  // A warning, such as for truncated data, throws away the finished decode so the image library
  // handles that JPEG.
  return d->trap.warned ? 1 : 0;
}

struct HeaderReader {
  jpeg_decompress_struct cinfo;
  ErrorTrap trap;
};

// 0: read into *out; 1: no readable header.
int run_read_header(HeaderReader* r, const std::uint8_t* data, std::size_t size,
                    JpegLayout* out) {
  r->cinfo.err = trap_errors(&r->trap);
  if (setjmp(r->trap.jump) != 0) {
    jpeg_destroy_decompress(&r->cinfo);
    return 1;
  }
  jpeg_create_decompress(&r->cinfo);
  jpeg_mem_src(&r->cinfo, data, static_cast<unsigned long>(size));
  const bool read = jpeg_read_header(&r->cinfo, TRUE) == JPEG_HEADER_OK;
  if (read) {
    out->size = {r->cinfo.image_width, r->cinfo.image_height};
    out->components = r->cinfo.num_components;
    // Only a multi-scan decode holds every coefficient block at once; a sequential one needs no
    // count.
    if (jpeg_has_multiple_scans(&r->cinfo)) {
      for (int c = 0; c < r->cinfo.num_components; ++c) {
        const jpeg_component_info& component = r->cinfo.comp_info[c];
        // Each component's block grid is counted with one extra block each way, times the bytes of
        // a block.
        out->coefficient_bytes += std::uint64_t{component.width_in_blocks + 1} *
                                  (component.height_in_blocks + 1) * sizeof(JBLOCK);
      }
    }
  }
  jpeg_destroy_decompress(&r->cinfo);
  return read ? 0 : 1;
}

struct Encoder {
  jpeg_compress_struct cinfo;
  ErrorTrap trap;
  unsigned char* output = nullptr;  // malloc'd by libjpeg's memory destination
  unsigned long output_size = 0;
};

// 0: encoded into e->output; 1: libjpeg refused.
int run_encode(Encoder* e, ImageSize size, int channels, int quality, const JpegRows& rows) {
  e->cinfo.err = trap_errors(&e->trap);
  if (setjmp(e->trap.jump) != 0) {
    jpeg_destroy_compress(&e->cinfo);
    return 1;
  }
  jpeg_create_compress(&e->cinfo);
  jpeg_mem_dest(&e->cinfo, &e->output, &e->output_size);
  e->cinfo.image_width = size.width;
  e->cinfo.image_height = size.height;
  e->cinfo.input_components = channels;
  e->cinfo.in_color_space = channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&e->cinfo);
  // TRUE forces baseline-compatible quantization tables; optimize_coding computes Huffman tables
  // for this image, giving a smaller file.
  jpeg_set_quality(&e->cinfo, quality, TRUE);
  e->cinfo.optimize_coding = TRUE;
  jpeg_start_compress(&e->cinfo, TRUE);
  while (e->cinfo.next_scanline < e->cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rows(e->cinfo.next_scanline));
    jpeg_write_scanlines(&e->cinfo, &row, 1);
  }
  jpeg_finish_compress(&e->cinfo);
  jpeg_destroy_compress(&e->cinfo);
  return 0;
}

}  // namespace

std::optional<JpegPixels> decode_jpeg_directly(std::string_view data, std::uint32_t max_side) {
  if (data.empty()) return std::nullopt;
  auto decoder = std::make_unique<Decoder>();
  JpegPixels pixels;
  if (run_decode(decoder.get(), reinterpret_cast<const std::uint8_t*>(data.data()), data.size(),
                 max_side, &pixels) != 0) {
    return std::nullopt;
  }
  return pixels;
}

std::optional<JpegLayout> read_jpeg_layout(std::string_view data) {
  if (data.empty()) return std::nullopt;
  auto reader = std::make_unique<HeaderReader>();
  JpegLayout layout;
  if (run_read_header(reader.get(), reinterpret_cast<const std::uint8_t*>(data.data()),
                      data.size(), &layout) != 0) {
    return std::nullopt;
  }
  return layout;
}

std::optional<std::string> encode_jpeg_directly(ImageSize size, int channels, int quality,
                                                const JpegRows& rows) {
  // Zero or oversized sides and channel counts other than 1 or 3 are refused before libjpeg sees
  // them.
  if (size.width == 0 || size.height == 0 || size.width > JPEG_MAX_DIMENSION ||
      size.height > JPEG_MAX_DIMENSION || (channels != 1 && channels != 3)) {
    return std::nullopt;
  }
  auto encoder = std::make_unique<Encoder>();
  const int outcome = run_encode(encoder.get(), size, channels, quality, rows);
  std::optional<std::string> jpeg;
  // The bytes are copied out of libjpeg's buffer, which is then freed whether or not encoding
  // succeeded.
  if (outcome == 0) jpeg.emplace(reinterpret_cast<const char*>(encoder->output),
                                 encoder->output_size);
  std::free(encoder->output);
  return jpeg;
}

}  // namespace folvane::compress
