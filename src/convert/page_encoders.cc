#include "convert/page_encoders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <glib-object.h>

#include "convert/jpeg_file_encoder.h"
#include "support/file_descriptor.h"
#include "support/vips_call.h"
#include "support/vips_library.h"

namespace folvane::convert {
namespace {

constexpr int kJpegQuality = 95;

// The image borrows the pixels; it must not outlive them.
VipsImageRef rgba_image(const VipsLibrary& lib, const RgbaPixels& pixels,
                        std::vector<std::uint8_t>& packed) {
  const std::size_t row = static_cast<std::size_t>(pixels.width) * 4;
  const std::uint8_t* data = pixels.data;
  if (static_cast<std::size_t>(pixels.stride) != row) {
    packed.resize(row * pixels.height);
    for (int y = 0; y < pixels.height; ++y)
      std::memcpy(packed.data() + y * row, pixels.data + static_cast<std::size_t>(y) * pixels.stride,
                  row);
    data = packed.data();
  }
  return VipsImageRef::adopt(lib.vips_image_new_from_memory(
      data, row * pixels.height, pixels.width, pixels.height, 4, VIPS_FORMAT_UCHAR));
}

struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

FileDescriptor create_file(const std::string& path) {
  return FileDescriptor(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
}

}  // namespace

std::expected<void, EncodeError> save_png(const RgbaPixels& pixels, const std::string& path) {
  const VipsLibrary* lib = vips_library();
  FileDescriptor fd = create_file(path);
  if (fd.get() < 0) return std::unexpected(EncodeError{true, std::strerror(errno)});
  // The library's error buffer is shared by every thread; keep our own wording.
  const EncodeError failed{false, "the PNG encoder could not write the image"};
  if (lib == nullptr) return std::unexpected(failed);
  std::vector<std::uint8_t> packed;
  VipsImageRef wrapped = rgba_image(*lib, pixels, packed);
  std::unique_ptr<VipsTarget, ObjectUnref> target(lib->vips_target_new_to_descriptor(fd.get()));
  if (!wrapped || !target) {
    lib->vips_error_clear();
    return std::unexpected(failed);
  }
  auto image =
      VipsCall("copy").set("in", wrapped).set("interpretation", VIPS_INTERPRETATION_sRGB).image();
  if (!image || !VipsCall("pngsave_target").set("in", *image).set("target", target.get()).run())
    return std::unexpected(failed);
  target.reset();
  if (::close(fd.release()) != 0) return std::unexpected(EncodeError{false, std::strerror(errno)});
  return {};
}

// The encoder reads the RGBA rows in place and skips the alpha byte.
std::expected<void, EncodeError> save_jpeg(const RgbaPixels& pixels, const std::string& path) {
  FileDescriptor fd = create_file(path);
  if (fd.get() < 0) return std::unexpected(EncodeError{true, std::strerror(errno)});
  if (auto encoded = encode_jpeg_to_fd(fd.get(), pixels.data, pixels.width, pixels.height,
                                       pixels.stride, kJpegQuality);
      !encoded)
    return std::unexpected(EncodeError{false, encoded.error()});
  if (::close(fd.release()) != 0) return std::unexpected(EncodeError{false, std::strerror(errno)});
  return {};
}

}  // namespace folvane::convert
