/*
 * Wraps libvips images and byte buffers in counted references, and runs library operations by
 * name. Each holder takes or shares one reference and drops it when destroyed, moves leave the
 * source empty, and image copies add a reference. A VipsCall creates the operation, and each set()
 * turns a C++ value into a GValue of the argument's declared type. The operation is built through
 * the operation cache only when the first output is read, and each output is handed back with a
 * reference of its own. The first error stops all later work, and every output returns that error.
 */
#include "support/vips_call.h"

#include <utility>
#include <vector>

#include <glib-object.h>

#include "support/vips_library.h"

namespace folvane {
namespace {

// The library's own cast macros would call into it by name; these images and objects all come
// from the library, so plain casts are enough.
VipsObject* as_vips_object(VipsOperation* operation) {
  return reinterpret_cast<VipsObject*>(operation);
}
VipsArea* as_area(VipsBlob* blob) { return reinterpret_cast<VipsArea*>(blob); }

// Given wherever vips_library() is null. The VipsCall constructor stores it, so every later set()
// or output reports it.
const char* const kNotStarted = "the image library did not start";

}  // namespace

std::string vips_error_text() {
  const VipsLibrary* lib = vips_library();
  if (lib == nullptr) return kNotStarted;
  // Copied before the clear below. Trailing spaces are cut as well as newlines, so "load: bad \n"
  // becomes "load: bad".
  std::string text = lib->vips_error_buffer();
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  lib->vips_error_clear();
  return text;
}

VipsImageRef VipsImageRef::adopt(VipsImage* image) { return VipsImageRef(image); }

// Unlike adopt(), this adds a reference, so the caller keeps the one it already holds.
VipsImageRef VipsImageRef::share(VipsImage* image) {
  if (image != nullptr) g_object_ref(image);
  return VipsImageRef(image);
}

// Each copy holds its own reference, so each destructor releases exactly one.
VipsImageRef::VipsImageRef(const VipsImageRef& other) : image_(other.image_) {
  if (image_ != nullptr) g_object_ref(image_);
}

VipsImageRef::VipsImageRef(VipsImageRef&& other) noexcept
    : image_(std::exchange(other.image_, nullptr)) {}

// Copy-and-swap: the parameter is a copy or a moved-from value. The old image goes into it and is
// released when it dies, so self-assignment also works.
VipsImageRef& VipsImageRef::operator=(VipsImageRef other) noexcept {
  std::swap(image_, other.image_);
  return *this;
}

VipsImageRef::~VipsImageRef() {
  if (image_ != nullptr) g_object_unref(image_);
}

// An image exists only once the library has started, so these need no check.
int VipsImageRef::width() const { return vips_library()->vips_image_get_width(image_); }
int VipsImageRef::height() const { return vips_library()->vips_image_get_height(image_); }
int VipsImageRef::bands() const { return vips_library()->vips_image_get_bands(image_); }
VipsBandFormat VipsImageRef::format() const {
  return vips_library()->vips_image_get_format(image_);
}
VipsInterpretation VipsImageRef::interpretation() const {
  return vips_library()->vips_image_get_interpretation(image_);
}
bool VipsImageRef::has_alpha() const { return vips_library()->vips_image_hasalpha(image_); }

// Every factor is widened to 64 bits before multiplying: 40000 x 40000 x 4 bands x 1 byte is
// 6400000000, which would overflow an int.
std::uint64_t VipsImageRef::pixel_bytes() const {
  return std::uint64_t(width()) * std::uint64_t(height()) * std::uint64_t(bands()) *
         vips_library()->vips_format_sizeof(format());
}

// Empty when the library did not start. A null free function means the blob never frees the bytes;
// it only points at them.
VipsBlobRef VipsBlobRef::borrowing(const void* data, std::size_t size) {
  const VipsLibrary* lib = vips_library();
  if (lib == nullptr) return {};
  return adopt(lib->vips_blob_new(nullptr, data, size));
}

VipsBlobRef VipsBlobRef::adopt(VipsBlob* blob) {
  VipsBlobRef ref;
  ref.blob_ = blob;
  return ref;
}

VipsBlobRef::VipsBlobRef(VipsBlobRef&& other) noexcept
    : blob_(std::exchange(other.blob_, nullptr)) {}

// The old blob moves into `other` and is released by its destructor.
VipsBlobRef& VipsBlobRef::operator=(VipsBlobRef&& other) noexcept {
  std::swap(blob_, other.blob_);
  return *this;
}

VipsBlobRef::~VipsBlobRef() {
  if (blob_ != nullptr) vips_library()->vips_area_unref(as_area(blob_));
}

// The view points into the blob's own memory and stays valid only while some reference holds the
// blob.
std::string_view VipsBlobRef::bytes() const {
  if (blob_ == nullptr) return {};
  std::size_t length = 0;
  const void* data = vips_library()->vips_blob_get(blob_, &length);
  return {static_cast<const char*>(data), length};
}

// On failure operation_ stays null. This is harmless, because set_value() and build() check error_
// before touching it.
VipsCall::VipsCall(const char* operation) {
  const VipsLibrary* lib = vips_library();
  if (lib == nullptr) {
    error_ = kNotStarted;
    return;
  }
  operation_ = lib->vips_operation_new(operation);
  if (operation_ == nullptr) error_ = vips_error_text();
}

VipsCall::~VipsCall() {
  if (operation_ == nullptr) return;
  // Outputs already taken through image() or blob() hold their own references, so they outlive
  // this.
  vips_library()->vips_object_unref_outputs(as_vips_object(operation_));
  g_object_unref(operation_);
}

// Looks up the argument by name, makes a GValue of its declared type and lets `fill` store the
// value. `fill` returns false when the type does not match.
template <typename Fill>
VipsCall& VipsCall::set_value(const char* name, Fill fill) {
  // After the first failure later calls do nothing, so the first error is the one the outputs
  // give.
  if (!error_.empty()) return *this;
  GParamSpec* pspec = g_object_class_find_property(G_OBJECT_GET_CLASS(operation_), name);
  if (pspec == nullptr) {
    error_ = std::string("no argument ") + name;
    return *this;
  }
  GValue value = G_VALUE_INIT;
  g_value_init(&value, G_PARAM_SPEC_VALUE_TYPE(pspec));
  if (fill(value)) {
    g_object_set_property(G_OBJECT(operation_), name, &value);
  } else {
    error_ = std::string("argument ") + name + " has another type";
  }
  // Always unset, which releases whatever `fill` stored; the property keeps its own copy.
  g_value_unset(&value);
  return *this;
}

// An enum argument takes the int as the enum's number, and a double argument takes it widened (2
// becomes 2.0). Any other type is refused.
VipsCall& VipsCall::set(const char* name, int value) {
  return set_value(name, [value](GValue& v) {
    const GType type = G_VALUE_TYPE(&v);
    if (G_TYPE_IS_ENUM(type)) {
      g_value_set_enum(&v, value);
    } else if (type == G_TYPE_INT) {
      g_value_set_int(&v, value);
    } else if (type == G_TYPE_DOUBLE) {
      g_value_set_double(&v, value);
    } else {
      return false;
    }
    return true;
  });
}

// Only a double argument accepts this; an int argument refuses it rather than truncating it.
VipsCall& VipsCall::set(const char* name, double value) {
  return set_value(name, [value](GValue& v) {
    if (G_VALUE_TYPE(&v) != G_TYPE_DOUBLE) return false;
    g_value_set_double(&v, value);
    return true;
  });
}

VipsCall& VipsCall::set(const char* name, bool value) {
  return set_value(name, [value](GValue& v) {
    if (G_VALUE_TYPE(&v) != G_TYPE_BOOLEAN) return false;
    g_value_set_boolean(&v, value);
    return true;
  });
}

VipsCall& VipsCall::set(const char* name, const VipsImageRef& image) {
  // An empty ref passes a null image.
  return set_value(name, [&image](GValue& v) {
    if (!G_VALUE_HOLDS_OBJECT(&v)) return false;
    g_value_set_object(&v, image.get());
    return true;
  });
}

VipsCall& VipsCall::set(const char* name, std::span<const VipsImageRef> images) {
  // The span is copied into the lambda, not the images; `pointers` only lends them to the new
  // array.
  return set_value(name, [images](GValue& v) {
    if (!G_VALUE_HOLDS_BOXED(&v)) return false;
    std::vector<VipsImage*> pointers;
    for (const VipsImageRef& image : images) pointers.push_back(image.get());
    // The array takes references of its own, and the value one on the array.
    VipsArrayImage* array =
        vips_library()->vips_array_image_new(pointers.data(), static_cast<int>(pointers.size()));
    g_value_set_boxed(&v, array);
    // Drops the reference vips_array_image_new gave us, leaving only the references the value and
    // then the operation take.
    vips_library()->vips_area_unref(reinterpret_cast<VipsArea*>(array));
    return true;
  });
}

VipsCall& VipsCall::set(const char* name, const VipsBlobRef& blob) {
  return set_value(name, [&blob](GValue& v) {
    if (!G_VALUE_HOLDS_BOXED(&v)) return false;
    g_value_set_boxed(&v, blob.get());
    return true;
  });
}

bool VipsCall::build() {
  if (!error_.empty()) return false;
  // Builds at most once; later outputs reuse the built operation.
  if (built_) return true;
  // On success the reference may have moved to another, equal operation; on failure it is
  // still ours, and so are its outputs.
  if (vips_library()->vips_cache_operation_buildp(&operation_) != 0) {
    error_ = vips_error_text();
    return false;
  }
  built_ = true;
  return true;
}

// Builds first, then reads the named output into a GValue of its declared type. `take` must take
// its own reference, because the unset below drops the value's.
template <typename Take>
auto VipsCall::output(const char* name, Take take)
    -> std::expected<decltype(take(std::declval<GValue&>())), std::string> {
  if (!build()) return std::unexpected(error_);
  GParamSpec* pspec = g_object_class_find_property(G_OBJECT_GET_CLASS(operation_), name);
  if (pspec == nullptr) return std::unexpected(std::string("no output ") + name);
  GValue value = G_VALUE_INIT;
  g_value_init(&value, G_PARAM_SPEC_VALUE_TYPE(pspec));
  g_object_get_property(G_OBJECT(operation_), name, &value);
  auto taken = take(value);
  g_value_unset(&value);
  return taken;
}

std::expected<VipsImageRef, std::string> VipsCall::image(const char* name) {
  // g_value_dup_object returns a new reference, which adopt() keeps. A value that is not an object
  // gives an empty ref.
  auto image = output(name, [](GValue& value) {
    return G_VALUE_HOLDS_OBJECT(&value)
               ? VipsImageRef::adopt(static_cast<VipsImage*>(g_value_dup_object(&value)))
               : VipsImageRef();
  });
  // A null or missing image becomes an error naming the output, so a success always holds an
  // image.
  if (image && !*image) return std::unexpected(std::string("no image in ") + name);
  return image;
}

std::expected<VipsBlobRef, std::string> VipsCall::blob(const char* name) {
  auto blob = output(name, [](GValue& value) {
    return G_VALUE_HOLDS_BOXED(&value)
               ? VipsBlobRef::adopt(static_cast<VipsBlob*>(g_value_dup_boxed(&value)))
               : VipsBlobRef();
  });
  // Likewise, a null buffer becomes an error, so a successful blob is never empty.
  if (blob && !*blob) return std::unexpected(std::string("no buffer in ") + name);
  return blob;
}

}  // namespace folvane
