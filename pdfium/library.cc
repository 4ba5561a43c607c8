#include <dlfcn.h>

#include "handles.h"

namespace {

// Callers unload this library after every export. Poppler's GLib layer registers GObject types,
// which GLib cannot forget, so that layer (and what it loads) must stay resident: loading it
// again later would find its types registered by code that is gone.
void keep_poppler_resident() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&poppler_document_new_from_bytes), &info) == 0 ||
      info.dli_fname == nullptr)
    return;
  // The extra reference is never dropped; RTLD_NODELETE makes that explicit.
  ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace

extern "C" void FPDF_InitLibrary(void) {
  keep_poppler_resident();
  folvane::pdfium::set_last_error(FPDF_ERR_SUCCESS);
}

// Poppler keeps no state that needs tearing down between documents; only the pixel memory kept
// for the next bitmap goes.
extern "C" void FPDF_DestroyLibrary(void) { folvane::pdfium::release_spare_pixels(); }
