// libvips, loaded from its library file the first time an image needs it.
//
// Linking the library would load it, and the eighty-odd libraries it brings along, into every
// start of the program, which then costs several times what a run that never touches an image
// (embedding JPEG files, a lossless compression) needs in all. So the program binds the few
// functions of the library's C interface it calls, here, when the first image arrives.
#pragma once

#include <vips/vips.h>

namespace folvane {

// The functions the engines call, by the library's own names and types.
struct VipsLibrary {
#define FOLVANE_VIPS_FUNCTION(name) decltype(&::name) name = nullptr;
  FOLVANE_VIPS_FUNCTION(vips_version)
  FOLVANE_VIPS_FUNCTION(vips_init)
  FOLVANE_VIPS_FUNCTION(vips_cache_set_max)
  FOLVANE_VIPS_FUNCTION(vips_concurrency_set)
  FOLVANE_VIPS_FUNCTION(vips_error_buffer)
  FOLVANE_VIPS_FUNCTION(vips_error_clear)
  FOLVANE_VIPS_FUNCTION(vips_operation_new)
  FOLVANE_VIPS_FUNCTION(vips_cache_operation_buildp)
  FOLVANE_VIPS_FUNCTION(vips_object_unref_outputs)
  FOLVANE_VIPS_FUNCTION(vips_image_new_from_memory)
  FOLVANE_VIPS_FUNCTION(vips_image_copy_memory)
  FOLVANE_VIPS_FUNCTION(vips_image_write_to_memory)
  FOLVANE_VIPS_FUNCTION(vips_image_get_width)
  FOLVANE_VIPS_FUNCTION(vips_image_get_height)
  FOLVANE_VIPS_FUNCTION(vips_image_get_bands)
  FOLVANE_VIPS_FUNCTION(vips_image_get_format)
  FOLVANE_VIPS_FUNCTION(vips_image_get_interpretation)
  FOLVANE_VIPS_FUNCTION(vips_image_hasalpha)
  FOLVANE_VIPS_FUNCTION(vips_format_sizeof)
  FOLVANE_VIPS_FUNCTION(vips_array_image_new)
  FOLVANE_VIPS_FUNCTION(vips_blob_new)
  FOLVANE_VIPS_FUNCTION(vips_blob_get)
  FOLVANE_VIPS_FUNCTION(vips_area_unref)
  FOLVANE_VIPS_FUNCTION(vips_foreign_find_load_buffer)
  FOLVANE_VIPS_FUNCTION(vips_target_new_to_descriptor)
#undef FOLVANE_VIPS_FUNCTION
};

// The library, loaded and started on the first call from whichever thread gets there first, or
// null when it cannot be loaded, lacks a function or does not start (the error buffer is then
// left clear). Started means: vips_init done, the operation cache off (images arrive one after
// another and are never asked for twice, so cached operations would only keep pixels and
// callers' buffers alive), and a quarter of the cores, at least one, per image.
const VipsLibrary* vips_library();

}  // namespace folvane
