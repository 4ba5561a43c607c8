// Images of libvips and its operations, called by name through the library bound on first use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <glib-object.h>
#include <vips/vips.h>

namespace folvane {

// One counted reference to a libvips image; empty when default-made.
class VipsImageRef {
 public:
  VipsImageRef() = default;
  // Takes over a reference the caller holds.
  static VipsImageRef adopt(VipsImage* image);
  // Takes a reference of its own.
  static VipsImageRef share(VipsImage* image);
  VipsImageRef(const VipsImageRef& other);
  VipsImageRef(VipsImageRef&& other) noexcept;
  VipsImageRef& operator=(VipsImageRef other) noexcept;
  ~VipsImageRef();

  VipsImage* get() const { return image_; }
  explicit operator bool() const { return image_ != nullptr; }

  // Of a non-empty image only.
  int width() const;
  int height() const;
  int bands() const;
  VipsBandFormat format() const;
  VipsInterpretation interpretation() const;
  bool has_alpha() const;
  // The decoded size in bytes: width x height x bands x bytes per sample.
  std::uint64_t pixel_bytes() const;

 private:
  explicit VipsImageRef(VipsImage* image) : image_(image) {}
  VipsImage* image_ = nullptr;
};

// One counted reference to a libvips byte buffer ("blob").
class VipsBlobRef {
 public:
  VipsBlobRef() = default;
  // A blob that borrows [data, data + size): the bytes must outlive every image made from it.
  static VipsBlobRef borrowing(const void* data, std::size_t size);
  static VipsBlobRef adopt(VipsBlob* blob);
  VipsBlobRef(const VipsBlobRef&) = delete;
  VipsBlobRef& operator=(const VipsBlobRef&) = delete;
  VipsBlobRef(VipsBlobRef&& other) noexcept;
  VipsBlobRef& operator=(VipsBlobRef&& other) noexcept;
  ~VipsBlobRef();

  VipsBlob* get() const { return blob_; }
  explicit operator bool() const { return blob_ != nullptr; }
  std::string_view bytes() const;

 private:
  VipsBlob* blob_ = nullptr;
};

// One operation of the library by its name ("resize", "jpegsave_buffer"...), its arguments
// set by their names; it runs when an output is asked for. Images stay lazy: the pixels are
// worked out when a saver or a write to memory pulls them. Every failure (the library not
// started, an unknown operation or argument, an argument of another type, the operation's own)
// is kept, and the first one is what every output gives: the library's text, or ours.
class VipsCall {
 public:
  explicit VipsCall(const char* operation);
  VipsCall(const VipsCall&) = delete;
  VipsCall& operator=(const VipsCall&) = delete;
  ~VipsCall();

  VipsCall& set(const char* name, int value);  // integers and enumerations
  VipsCall& set(const char* name, double value);
  VipsCall& set(const char* name, bool value);
  VipsCall& set(const char* name, const VipsImageRef& image);
  VipsCall& set(const char* name, std::span<const VipsImageRef> images);
  VipsCall& set(const char* name, const VipsBlobRef& blob);

  std::expected<VipsImageRef, std::string> image(const char* name = "out");
  std::expected<VipsBlobRef, std::string> blob(const char* name = "buffer");

 private:
  bool build();
  template <typename Fill>
  VipsCall& set_value(const char* name, Fill fill);
  template <typename Take>
  auto output(const char* name, Take take)
      -> std::expected<decltype(take(std::declval<GValue&>())), std::string>;

  VipsOperation* operation_ = nullptr;
  bool built_ = false;
  std::string error_;
};

// The library's last error text, without the trailing newline, and the buffer cleared. The
// buffer is shared by every thread, so the text may carry another job's message too: it is
// only ever logged, never shown.
std::string vips_error_text();

}  // namespace folvane
