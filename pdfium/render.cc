#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include <cairo.h>

#include "handles.h"

namespace {

using folvane::pdfium::Bitmap;
using folvane::pdfium::Page;

// Cairo surfaces are limited in size, so a large bitmap is drawn tile by tile; each tile views
// the bitmap's own memory, or a small scratch buffer for formats cairo cannot draw into.
constexpr long kDirectTile = 8192;
constexpr long kScratchTile = 2048;

struct Rect {
  long x0, y0, x1, y1;
  long width() const { return x1 - x0; }
  long height() const { return y1 - y0; }
};

// PDFium's BGRA is straight alpha; cairo's ARGB32 is premultiplied. Opaque pixels are the same.
void premultiply(std::uint8_t* px) {
  const unsigned a = px[3];
  if (a == 255) return;
  for (int c = 0; c < 3; ++c) px[c] = static_cast<std::uint8_t>((px[c] * a + 127) / 255);
}

void unpremultiply(std::uint8_t* px) {
  const unsigned a = px[3];
  if (a == 255 || a == 0) return;
  for (int c = 0; c < 3; ++c)
    px[c] = static_cast<std::uint8_t>(std::min(255u, (px[c] * 255 + a / 2) / a));
}

void set_page_transform(cairo_t* cr, const Page& page, int start_x, int start_y, int size_x,
                        int size_y, int rotate) {
  const double w = page.width, h = page.height;
  switch (rotate & 3) {
    case 1:
      cairo_translate(cr, start_x + static_cast<double>(size_x), start_y);
      cairo_rotate(cr, M_PI / 2);
      cairo_scale(cr, size_y / w, size_x / h);
      break;
    case 2:
      cairo_translate(cr, start_x + static_cast<double>(size_x),
                      start_y + static_cast<double>(size_y));
      cairo_rotate(cr, M_PI);
      cairo_scale(cr, size_x / w, size_y / h);
      break;
    case 3:
      cairo_translate(cr, start_x, start_y + static_cast<double>(size_y));
      cairo_rotate(cr, -M_PI / 2);
      cairo_scale(cr, size_y / w, size_x / h);
      break;
    default:
      cairo_translate(cr, start_x, start_y);
      cairo_scale(cr, size_x / w, size_y / h);
      break;
  }
}

struct DrawRequest {
  const Page* page;
  int start_x, start_y, size_x, size_y, rotate;
  bool annotations;
};

// Draws the page into an ARGB32/RGB24 surface whose pixel (0, 0) is bitmap pixel `origin`.
bool draw_tile(const DrawRequest& r, std::uint8_t* data, cairo_format_t format, long width,
               long height, long stride, long origin_x, long origin_y) {
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      data, format, static_cast<int>(width), static_cast<int>(height), static_cast<int>(stride));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return false;
  }
  cairo_t* cr = cairo_create(surface);
  cairo_translate(cr, -static_cast<double>(origin_x), -static_cast<double>(origin_y));
  cairo_rectangle(cr, r.start_x, r.start_y, r.size_x, r.size_y);
  cairo_clip(cr);
  set_page_transform(cr, *r.page, r.start_x, r.start_y, r.size_x, r.size_y, r.rotate);
  if (r.annotations)
    poppler_page_render(r.page->page.get(), cr);
  else
    poppler_page_render_for_printing_with_options(r.page->page.get(), cr, POPPLER_PRINT_DOCUMENT);
  const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  return ok;
}

// Swaps bytes 0 and 2 of every 4-byte pixel in `v`.
template <typename Word>
Word swap_red_blue(Word v) {
  constexpr Word kKeep = static_cast<Word>(0xFF00FF00FF00FF00ull);
  constexpr Word kLow = static_cast<Word>(0x000000FF000000FFull);
  return (v & kKeep) | ((v & kLow) << 16) | ((v >> 16) & kLow);
}

// Prepares one row for cairo (or back for the caller): swaps red and blue when asked, and
// reports whether every pixel is opaque; two pixels at a time.
template <bool kReverse>
bool swap_row_as(std::uint8_t* row, long count) {
  std::uint64_t all = ~std::uint64_t{0};
  long x = 0;
  for (; x + 2 <= count; x += 2) {
    std::uint64_t v;
    std::memcpy(&v, row + 4 * x, 8);
    all &= v;
    if constexpr (kReverse) {
      v = swap_red_blue(v);
      std::memcpy(row + 4 * x, &v, 8);
    }
  }
  bool opaque = (all >> 24 & 0xFF) == 0xFF && (all >> 56) == 0xFF;
  if (x < count) {
    std::uint32_t v;
    std::memcpy(&v, row + 4 * x, 4);
    opaque = opaque && (v >> 24) == 0xFF;
    if constexpr (kReverse) {
      v = swap_red_blue(v);
      std::memcpy(row + 4 * x, &v, 4);
    }
  }
  return opaque;
}

bool swap_row(std::uint8_t* row, long count, bool reverse) {
  return reverse ? swap_row_as<true>(row, count) : swap_row_as<false>(row, count);
}

// 4-byte formats: cairo draws straight into the bitmap. With FPDF_REVERSE_BYTE_ORDER the
// bitmap holds R, G, B, A; cairo works in B, G, R, A. `uniform` is the bitmap's one colour when
// known, 0xAARRGGBB.
void draw_direct(const DrawRequest& r, Bitmap& b, const Rect& tile, bool reverse,
                 std::optional<std::uint32_t> uniform) {
  const bool alpha = b.format == FPDFBitmap_BGRA;
  std::uint8_t* origin = b.buffer + tile.y0 * static_cast<std::size_t>(b.stride) + tile.x0 * 4;
  auto row_at = [&](long y) { return origin + y * static_cast<std::size_t>(b.stride); };
  // An opaque fill whose red equals its blue reads the same in either byte order and needs no
  // premultiplying: the common white page skips this pass.
  const bool ready = uniform && (*uniform >> 24) == 0xFF &&
                     ((*uniform >> 16) & 0xFF) == (*uniform & 0xFF);
  bool opaque = true;
  if (!ready) {
    for (long y = 0; y < tile.height(); ++y) {
      std::uint8_t* row = row_at(y);
      if (!swap_row(row, tile.width(), reverse) && alpha) {
        opaque = false;
        for (long x = 0; x < tile.width(); ++x) premultiply(row + 4 * x);
      }
    }
  }
  draw_tile(r, origin, alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, tile.width(),
            tile.height(), b.stride, tile.x0, tile.y0);
  // Drawing over opaque pixels leaves them opaque.
  for (long y = 0; y < tile.height(); ++y) {
    std::uint8_t* row = row_at(y);
    if (!alpha) {
      for (long x = 0; x < tile.width(); ++x) row[4 * x + 3] = 0xff;
    } else if (!opaque) {
      for (long x = 0; x < tile.width(); ++x) unpremultiply(row + 4 * x);
    }
    if (reverse) swap_row(row, tile.width(), true);
  }
}

// Grey and 3-byte formats go through an opaque scratch tile.
void draw_scratch(const DrawRequest& r, Bitmap& b, const Rect& tile, bool reverse) {
  const int bpp = folvane::pdfium::bytes_per_pixel(b.format);
  std::vector<std::uint8_t> scratch(static_cast<std::size_t>(tile.width()) * tile.height() * 4);
  for (long y = 0; y < tile.height(); ++y) {
    const std::uint8_t* src = b.buffer + (tile.y0 + y) * static_cast<std::size_t>(b.stride) +
                              tile.x0 * bpp;
    std::uint8_t* dst = scratch.data() + y * tile.width() * 4;
    for (long x = 0; x < tile.width(); ++x, src += bpp, dst += 4) {
      if (bpp == 1) {
        dst[0] = dst[1] = dst[2] = src[0];
      } else {
        dst[0] = reverse ? src[2] : src[0];
        dst[1] = src[1];
        dst[2] = reverse ? src[0] : src[2];
      }
      dst[3] = 0xff;
    }
  }
  draw_tile(r, scratch.data(), CAIRO_FORMAT_RGB24, tile.width(), tile.height(), tile.width() * 4,
            tile.x0, tile.y0);
  for (long y = 0; y < tile.height(); ++y) {
    const std::uint8_t* src = scratch.data() + y * tile.width() * 4;
    std::uint8_t* dst = b.buffer + (tile.y0 + y) * static_cast<std::size_t>(b.stride) +
                        tile.x0 * bpp;
    for (long x = 0; x < tile.width(); ++x, src += 4, dst += bpp) {
      if (bpp == 1) {
        dst[0] = static_cast<std::uint8_t>((src[2] * 299 + src[1] * 587 + src[0] * 114) / 1000);
      } else {
        dst[0] = reverse ? src[2] : src[0];
        dst[1] = src[1];
        dst[2] = reverse ? src[0] : src[2];
      }
    }
  }
}

}  // namespace

using folvane::pdfium::from_handle;

// Draws the page scaled to size_x × size_y at (start_x, start_y) over what the bitmap holds,
// clipped to the bitmap. With FPDF_ANNOT the page's annotations are drawn too, form-field
// widgets included (Poppler draws them in the same pass); without it, only the page content and
// its form fields, as Poppler prints a document.
extern "C" void FPDF_RenderPageBitmap(FPDF_BITMAP bitmap, FPDF_PAGE page, int start_x,
                                      int start_y, int size_x, int size_y, int rotate,
                                      int flags) {
  Bitmap* b = from_handle(bitmap);
  Page* p = from_handle(page);
  if (b == nullptr || p == nullptr || size_x <= 0 || size_y <= 0) return;
  if (!(p->width > 0) || !(p->height > 0)) return;
  folvane::pdfium::pixels(*b);
  const Rect clip{std::max<long>(0, start_x), std::max<long>(0, start_y),
                  std::min<long>(b->width, static_cast<long>(start_x) + size_x),
                  std::min<long>(b->height, static_cast<long>(start_y) + size_y)};
  if (clip.x0 >= clip.x1 || clip.y0 >= clip.y1) return;

  const DrawRequest request{p, start_x, start_y, size_x, size_y, rotate,
                            (flags & FPDF_ANNOT) != 0};
  const bool reverse = (flags & FPDF_REVERSE_BYTE_ORDER) != 0;
  const bool direct = (b->format == FPDFBitmap_BGRA || b->format == FPDFBitmap_BGRx) &&
                      b->stride % 4 == 0;
  const long step = direct ? kDirectTile : kScratchTile;
  const std::optional<std::uint32_t> uniform = b->uniform;
  b->uniform.reset();
  for (long y = clip.y0; y < clip.y1; y += step) {
    for (long x = clip.x0; x < clip.x1; x += step) {
      const Rect tile{x, y, std::min(x + step, clip.x1), std::min(y + step, clip.y1)};
      if (direct) draw_direct(request, *b, tile, reverse, uniform);
      else draw_scratch(request, *b, tile, reverse);
    }
  }
}

// Form fields were drawn with their page by FPDF_RenderPageBitmap (see FPDF_GetFormType), so
// there is nothing left to draw here.
extern "C" void FPDF_FFLDraw(FPDF_FORMHANDLE, FPDF_BITMAP, FPDF_PAGE, int, int, int, int, int,
                             int) {}
