#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <utility>

#include "handles.h"

namespace folvane::pdfium {
namespace {

// The pixel memory of the last destroyed bitmap, kept for the next one: an export makes a
// bitmap of about the same size for every page, and fresh memory costs a page fault for every
// 4 KiB on first touch. At most one is kept; released with the library.
struct SparePixels {
  std::mutex lock;
  std::uint8_t* data = nullptr;
  std::size_t size = 0;
  ~SparePixels() { std::free(data); }
};

SparePixels& spare() {
  static SparePixels kept;
  return kept;
}

// A kept block of at least `size` bytes, or null. A smaller one is freed: the new bitmap takes
// its place when destroyed anyway, and a large page's bitmap is not to be held beside it.
std::uint8_t* take_spare(std::size_t size, std::size_t& capacity) {
  SparePixels& s = spare();
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.data == nullptr) return nullptr;
  if (s.size < size) {
    std::free(std::exchange(s.data, nullptr));
    s.size = 0;
    return nullptr;
  }
  capacity = s.size;
  s.size = 0;
  return std::exchange(s.data, nullptr);
}

void keep_spare(std::uint8_t* data, std::size_t size) {
  SparePixels& s = spare();
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.data != nullptr && s.size >= size) {
    std::free(data);
    return;
  }
  std::free(s.data);
  s.data = data;
  s.size = size;
}

}  // namespace

void release_spare_pixels() {
  SparePixels& s = spare();
  std::lock_guard<std::mutex> hold(s.lock);
  std::free(s.data);
  s.data = nullptr;
  s.size = 0;
}

std::uint8_t* pixels(Bitmap& b) {
  if (b.zero_pending) {
    std::memset(b.buffer, 0, static_cast<std::size_t>(b.stride) * static_cast<std::size_t>(b.height));
    b.zero_pending = false;
  }
  return b.buffer;
}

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
  if (owns_buffer) keep_spare(buffer, capacity);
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
    std::size_t capacity = 0;
    bitmap->buffer = folvane::pdfium::take_spare(size, capacity);
    bitmap->zero_pending = bitmap->buffer != nullptr;
    if (bitmap->buffer == nullptr) {
      bitmap->buffer = static_cast<std::uint8_t*>(std::calloc(1, size));
      capacity = size;
    }
    if (bitmap->buffer == nullptr) {
      delete bitmap;
      return nullptr;
    }
    bitmap->owns_buffer = true;
    bitmap->capacity = capacity;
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
  const int bpp = bytes_per_pixel(b->format);
  const std::size_t stride = static_cast<std::size_t>(b->stride);
  const std::size_t span = static_cast<std::size_t>(x1 - x0) * bpp;
  const bool whole = x0 == 0 && y0 == 0 && x1 == b->width && y1 == b->height;
  if (whole) b->uniform = color & 0xFFFFFFFFu;
  else b->uniform.reset();
  // A fill of every byte makes the pixels real by itself.
  if (whole && span == stride) b->zero_pending = false;
  std::uint8_t* const buffer = folvane::pdfium::pixels(*b);
  const std::uint8_t a = (color >> 24) & 0xff, r = (color >> 16) & 0xff, g = (color >> 8) & 0xff,
                     bl = color & 0xff;
  const std::uint8_t grey = static_cast<std::uint8_t>((r * 299 + g * 587 + bl * 114) / 1000);
  std::uint8_t pixel[4] = {bl, g, r, a};
  switch (b->format) {
    case FPDFBitmap_Gray: pixel[0] = grey; break;
    case FPDFBitmap_BGRx: pixel[3] = 0xff; break;
    default: break;
  }
  // The first row pixel by pixel, the others copied from it; one pass when the rows are
  // contiguous and the pixel's bytes are all the same (white, black, clear).
  std::uint8_t* const first = buffer + y0 * stride + x0 * bpp;
  const bool one_byte =
      std::all_of(pixel + 1, pixel + bpp, [&](std::uint8_t v) { return v == pixel[0]; });
  if (one_byte && span == stride) {
    std::memset(first, pixel[0], span * static_cast<std::size_t>(y1 - y0));
    return 1;
  }
  for (long x = 0; x < x1 - x0; ++x) std::memcpy(first + x * bpp, pixel, bpp);
  for (long y = y0 + 1; y < y1; ++y) std::memcpy(buffer + y * stride + x0 * bpp, first, span);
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
  return folvane::pdfium::pixels(*from_handle(bitmap));
}
extern "C" void FPDFBitmap_Destroy(FPDF_BITMAP bitmap) { delete from_handle(bitmap); }
