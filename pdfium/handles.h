// What the opaque FPDF_* handles point to inside this library.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <poppler.h>

#include "pdfium_c_api.h"

namespace folvane::pdfium {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

struct Document {
  std::unique_ptr<PopplerDocument, GObjectUnref> doc;
};

struct Page {
  std::unique_ptr<PopplerPage, GObjectUnref> page;
  // Size in points as the page is shown: the crop box, turned by the page's /Rotate.
  double width = 0;
  double height = 0;
};

struct Bitmap {
  int width = 0;
  int height = 0;
  int format = FPDFBitmap_Unknown;
  int stride = 0;
  std::uint8_t* buffer = nullptr;
  bool owns_buffer = false;
  std::size_t capacity = 0;  // of an owned buffer
  // An owned buffer taken over from an earlier bitmap still holds that bitmap's pixels; they
  // read as zero and are cleared when first needed, unless a fill of the whole bitmap comes
  // first (see pixels()).
  bool zero_pending = false;
  // Set while every pixel is known to hold this 0xAARRGGBB colour (after a whole-bitmap fill);
  // lets drawing skip a pass over the pixels. Cleared whenever the pixels may change.
  std::optional<std::uint32_t> uniform;
  ~Bitmap();
};

struct FormHandle {
  Document* document = nullptr;
};

inline Document* from_handle(FPDF_DOCUMENT h) { return reinterpret_cast<Document*>(h); }
inline Page* from_handle(FPDF_PAGE h) { return reinterpret_cast<Page*>(h); }
inline Bitmap* from_handle(FPDF_BITMAP h) { return reinterpret_cast<Bitmap*>(h); }
inline FormHandle* from_handle(FPDF_FORMHANDLE h) { return reinterpret_cast<FormHandle*>(h); }

int bytes_per_pixel(int format);

// The bitmap's pixel memory, with its content made real.
std::uint8_t* pixels(Bitmap& bitmap);

// Frees the pixel memory kept for the next bitmap.
void release_spare_pixels();

// The calling thread's FPDF_GetLastError value.
void set_last_error(unsigned long code);

}  // namespace folvane::pdfium
