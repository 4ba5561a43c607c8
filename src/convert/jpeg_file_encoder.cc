/*
 * Encodes rows of 4-byte pixels as a JPEG with libjpeg, writing straight to a file descriptor. All
 * working state sits in one heap Encoder that the callbacks reach through client_data: the libjpeg
 * structures, the jump buffer, the error text, the descriptor, the errno of a failed write and the
 * output buffer. Fatal libjpeg errors jump back into run with 1 and failed writes with 2.
 * encode_jpeg_to_fd turns that code into the encoder's message or the system's.
 */
#include "convert/jpeg_file_encoder.h"

#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>

namespace folvane::convert {
namespace {

// libjpeg reports fatal errors through error_exit, which must not return; we jump back to the
// encoding call. Everything between setjmp and longjmp is plain C data, so nothing is skipped
// that needed destroying.
struct Encoder {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr error;
  jpeg_destination_mgr destination;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  int fd;
  int write_errno;
  JOCTET buffer[kJpegWriteBuffer];
};

Encoder* encoder_of(j_compress_ptr cinfo) { return static_cast<Encoder*>(cinfo->client_data); }

[[noreturn]] void on_error(j_common_ptr cinfo) {
  auto* self = static_cast<Encoder*>(cinfo->client_data);
  (*cinfo->err->format_message)(cinfo, self->message);
  std::longjmp(self->jump, 1);
}

void on_message(j_common_ptr, int) {}  // warnings are not ours to print

bool write_all(Encoder* self, const JOCTET* data, std::size_t size) {
  while (size > 0) {
    ssize_t put = ::write(self->fd, data, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      self->write_errno = errno;
      return false;
    }
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

void init_destination(j_compress_ptr cinfo) {
  Encoder* self = encoder_of(cinfo);
  self->destination.next_output_byte = self->buffer;
  self->destination.free_in_buffer = kJpegWriteBuffer;
}

// libjpeg calls this when the buffer is full. The whole buffer is written, whatever free_in_buffer
// says, and TRUE tells libjpeg the data was taken.
boolean empty_output_buffer(j_compress_ptr cinfo) {
  Encoder* self = encoder_of(cinfo);
  if (!write_all(self, self->buffer, kJpegWriteBuffer)) std::longjmp(self->jump, 2);
  init_destination(cinfo);
  return TRUE;
}

// Only the filled part is written: with 5000 of the 8192 bytes still free, 3192 go to the file.
void term_destination(j_compress_ptr cinfo) {
  Encoder* self = encoder_of(cinfo);
  if (!write_all(self, self->buffer, kJpegWriteBuffer - self->destination.free_in_buffer))
    std::longjmp(self->jump, 2);
}

// Returns 0 on success, 1 for an encoder error, 2 for a write error.
int run(Encoder* e, const std::uint8_t* rgbx, int width, int height, int stride, int quality) {
  // Installed before the compressor exists, because libjpeg reports through cinfo.err from its
  // first call.
  e->cinfo.err = jpeg_std_error(&e->error);
  e->error.error_exit = on_error;
  e->error.emit_message = on_message;
  // setjmp returns 0 on the way in, and 1 or 2 after a jump; the compressor is then destroyed and
  // the code passed up.
  if (int code = setjmp(e->jump); code != 0) {
    jpeg_destroy_compress(&e->cinfo);
    return code;
  }
  jpeg_create_compress(&e->cinfo);
  e->cinfo.client_data = e;
  e->destination.init_destination = init_destination;
  e->destination.empty_output_buffer = empty_output_buffer;
  e->destination.term_destination = term_destination;
  e->cinfo.dest = &e->destination;
  e->cinfo.image_width = static_cast<JDIMENSION>(width);
  e->cinfo.image_height = static_cast<JDIMENSION>(height);
  e->cinfo.input_components = 4;
  // JCS_EXT_RGBX, a libjpeg-turbo colour space, takes four bytes a pixel and ignores the fourth.
  e->cinfo.in_color_space = JCS_EXT_RGBX;
  jpeg_set_defaults(&e->cinfo);
  // TRUE keeps the quantisation tables within baseline values.
  jpeg_set_quality(&e->cinfo, quality, TRUE);
  jpeg_start_compress(&e->cinfo, TRUE);
  while (e->cinfo.next_scanline < e->cinfo.image_height) {
    // Rows are found by stride, not by width. The cast only fits libjpeg's signature; compression
    // reads the row.
    JSAMPROW row = const_cast<JSAMPROW>(rgbx + static_cast<std::size_t>(e->cinfo.next_scanline) *
                                                   static_cast<std::size_t>(stride));
    jpeg_write_scanlines(&e->cinfo, &row, 1);
  }
  jpeg_finish_compress(&e->cinfo);
  jpeg_destroy_compress(&e->cinfo);
  return 0;
}

}  // namespace

std::expected<void, std::string> encode_jpeg_to_fd(int fd, const std::uint8_t* rgbx, int width,
                                                   int height, int stride, int quality) {
  if (width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION)
    return std::unexpected("image dimensions out of range for JPEG");
  auto encoder = std::make_unique<Encoder>();
  // Zeroed so that message starts empty and write_errno starts at 0.
  std::memset(encoder.get(), 0, sizeof(Encoder));
  encoder->fd = fd;
  switch (run(encoder.get(), rgbx, width, height, stride, quality)) {
    case 0: return {};
    case 2: return std::unexpected(std::string(std::strerror(encoder->write_errno)));
    default: return std::unexpected(std::string(encoder->message));
  }
}

}  // namespace folvane::convert
