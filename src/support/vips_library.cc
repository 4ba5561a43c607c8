#include "support/vips_library.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace folvane {
namespace {

// The ABI the headers were written for: libvips.so.42 for 8.x.
constexpr int kAbi = VIPS_LIBRARY_CURRENT - VIPS_LIBRARY_AGE;

template <typename Function>
bool resolve(void* handle, const char* name, Function& slot) {
  slot = reinterpret_cast<Function>(::dlsym(handle, name));
  return slot != nullptr;
}

bool resolve_all(void* handle, VipsLibrary& lib) {
  bool ok = true;
#define FOLVANE_RESOLVE(name) ok = resolve(handle, #name, lib.name) && ok;
  FOLVANE_RESOLVE(vips_version)
  FOLVANE_RESOLVE(vips_init)
  FOLVANE_RESOLVE(vips_cache_set_max)
  FOLVANE_RESOLVE(vips_concurrency_set)
  FOLVANE_RESOLVE(vips_error_buffer)
  FOLVANE_RESOLVE(vips_error_clear)
  FOLVANE_RESOLVE(vips_operation_new)
  FOLVANE_RESOLVE(vips_cache_operation_buildp)
  FOLVANE_RESOLVE(vips_object_unref_outputs)
  FOLVANE_RESOLVE(vips_image_new_from_memory)
  FOLVANE_RESOLVE(vips_image_copy_memory)
  FOLVANE_RESOLVE(vips_image_write_to_memory)
  FOLVANE_RESOLVE(vips_image_get_width)
  FOLVANE_RESOLVE(vips_image_get_height)
  FOLVANE_RESOLVE(vips_image_get_bands)
  FOLVANE_RESOLVE(vips_image_get_format)
  FOLVANE_RESOLVE(vips_image_get_interpretation)
  FOLVANE_RESOLVE(vips_image_hasalpha)
  FOLVANE_RESOLVE(vips_format_sizeof)
  FOLVANE_RESOLVE(vips_array_image_new)
  FOLVANE_RESOLVE(vips_blob_new)
  FOLVANE_RESOLVE(vips_blob_get)
  FOLVANE_RESOLVE(vips_area_unref)
  FOLVANE_RESOLVE(vips_foreign_find_load_buffer)
  FOLVANE_RESOLVE(vips_target_new_to_descriptor)
#undef FOLVANE_RESOLVE
  return ok;
}

const VipsLibrary* load_and_start() {
  const std::string file = "libvips.so." + std::to_string(kAbi);
  // Never closed: the library registers types and loads modules that cannot be unloaded.
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  static VipsLibrary lib;
  if (!resolve_all(handle, lib) || lib.vips_version(3) - lib.vips_version(5) != kAbi) {
    return nullptr;
  }
  if (lib.vips_init("folvane") != 0) {
    lib.vips_error_clear();
    return nullptr;
  }
  lib.vips_cache_set_max(0);
  // One worker per image. The JPEG decoder and encoder run on one thread whatever this says,
  // and images are already worked on side by side, one per core. More than one worker lets
  // libvips 8.14 abort the whole process on some damaged JPEGs (an assertion in its thread pool,
  // a race between workers once one of them fails).
  lib.vips_concurrency_set(1);
  return &lib;
}

}  // namespace

const VipsLibrary* vips_library() {
  static std::once_flag once;
  static const VipsLibrary* library = nullptr;
  std::call_once(once, [] { library = load_and_start(); });
  return library;
}

}  // namespace folvane
