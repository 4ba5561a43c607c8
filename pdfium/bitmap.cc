#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "handles.h"

namespace folvane::pdfium {

int bytes_per_pixel(int format) {
  switch (format) {
    case FPDFBitmap_Gray: return 1;
    case FPDFBitmap_BGR: return 3;
    case FPDFBitmap_BGRx:
    case FPDFBitmap_BGRA: return 4;
    default: return 0;
  }
}

Bitmap::~Bitmap() {
  if (owns_buffer) std::free(buffer);
}

}  // namespace folvane::pdfium

using folvane::pdfium::Bitmap;
using folvane::pdfium::bytes_per_pixel;
using folvane::pdfium::from_handle;

// A bitmap whose size cannot be represented or allocated is refused with null, as PDFium does;
// callers treat that as a failed render rather than crash on a huge page.
extern "C" FPDF_BITMAP FPDFBitmap_CreateEx(int width, int height, int format, void* first_scan,
                                           int stride) {
  int bpp = bytes_per_pixel(format);
  if (bpp == 0 || width <= 0 || height <= 0) return nullptr;
  // Rows are padded to four bytes, as in PDFium.
  std::uint64_t min_stride = (static_cast<std::uint64_t>(width) * bpp + 3) / 4 * 4;
  if (min_stride > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return nullptr;
  std::uint64_t pitch = min_stride;
  if (first_scan != nullptr && stride != 0) {
    if (stride < 0 || static_cast<std::uint64_t>(stride) < static_cast<std::uint64_t>(width) * bpp)
      return nullptr;
    pitch = static_cast<std::uint64_t>(stride);
  }
  std::uint64_t size = pitch * static_cast<std::uint64_t>(height);
  if (size > std::numeric_limits<std::uint32_t>::max()) return nullptr;

  auto* bitmap = new (std::nothrow) Bitmap;
  if (bitmap == nullptr) return nullptr;
  bitmap->width = width;
  bitmap->height = height;
  bitmap->format = format;
  bitmap->stride = static_cast<int>(pitch);
  if (first_scan != nullptr) {
    bitmap->buffer = static_cast<std::uint8_t*>(first_scan);
  } else {
    bitmap->buffer = static_cast<std::uint8_t*>(std::calloc(1, size));
    if (bitmap->buffer == nullptr) {
      delete bitmap;
      return nullptr;
    }
    bitmap->owns_buffer = true;
  }
  return reinterpret_cast<FPDF_BITMAP>(bitmap);
}

// color is 0xAARRGGBB.
extern "C" FPDF_BOOL FPDFBitmap_FillRect(FPDF_BITMAP bitmap, int left, int top, int width,
                                         int height, FPDF_DWORD color) {
  Bitmap* b = from_handle(bitmap);
  if (b == nullptr) return 0;
  long x0 = std::max<long>(left, 0), y0 = std::max<long>(top, 0);
  long x1 = std::min<long>(static_cast<long>(left) + width, b->width);
  long y1 = std::min<long>(static_cast<long>(top) + height, b->height);
  if (x0 >= x1 || y0 >= y1) return 1;
  if (x0 == 0 && y0 == 0 && x1 == b->width && y1 == b->height) b->uniform = color & 0xFFFFFFFFu;
  else b->uniform.reset();
  const std::uint8_t a = (color >> 24) & 0xff, r = (color >> 16) & 0xff, g = (color >> 8) & 0xff,
                     bl = color & 0xff;
  const std::uint8_t grey = static_cast<std::uint8_t>((r * 299 + g * 587 + bl * 114) / 1000);
  const int bpp = bytes_per_pixel(b->format);
  for (long y = y0; y < y1; ++y) {
    std::uint8_t* px = b->buffer + y * static_cast<std::size_t>(b->stride) + x0 * bpp;
    for (long x = x0; x < x1; ++x, px += bpp) {
      switch (b->format) {
        case FPDFBitmap_Gray: px[0] = grey; break;
        case FPDFBitmap_BGR: px[0] = bl; px[1] = g; px[2] = r; break;
        case FPDFBitmap_BGRx: px[0] = bl; px[1] = g; px[2] = r; px[3] = 0xff; break;
        default: px[0] = bl; px[1] = g; px[2] = r; px[3] = a; break;
      }
    }
  }
  return 1;
}

extern "C" int FPDFBitmap_GetWidth(FPDF_BITMAP bitmap) {
  return bitmap ? from_handle(bitmap)->width : 0;
}
extern "C" int FPDFBitmap_GetHeight(FPDF_BITMAP bitmap) {
  return bitmap ? from_handle(bitmap)->height : 0;
}
extern "C" int FPDFBitmap_GetFormat(FPDF_BITMAP bitmap) {
  return bitmap ? from_handle(bitmap)->format : FPDFBitmap_Unknown;
}
extern "C" int FPDFBitmap_GetStride(FPDF_BITMAP bitmap) {
  return bitmap ? from_handle(bitmap)->stride : 0;
}
// The caller may write through the pointer, so the bitmap's content is no longer known.
extern "C" void* FPDFBitmap_GetBuffer(FPDF_BITMAP bitmap) {
  if (bitmap == nullptr) return nullptr;
  from_handle(bitmap)->uniform.reset();
  return from_handle(bitmap)->buffer;
}
extern "C" void FPDFBitmap_Destroy(FPDF_BITMAP bitmap) { delete from_handle(bitmap); }
