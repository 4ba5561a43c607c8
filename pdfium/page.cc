/*
 * Opens one page of a loaded document as a Page that owns its PopplerPage reference and caches its
 * displayed size. FPDF_ClosePage deletes it, and the size getters read that cache.
 */
#include <new>

#include "handles.h"

using folvane::pdfium::Document;
using folvane::pdfium::from_handle;
using folvane::pdfium::Page;
using folvane::pdfium::set_last_error;

extern "C" FPDF_PAGE FPDF_LoadPage(FPDF_DOCUMENT document, int page_index) {
  Document* d = from_handle(document);
  // The index is checked against the page count before Poppler is asked for the page, so a null
  // document or out-of-range index fails with FPDF_ERR_PAGE.
  if (d == nullptr || page_index < 0 || page_index >= poppler_document_get_n_pages(d->doc.get())) {
    set_last_error(FPDF_ERR_PAGE);
    return nullptr;
  }
  PopplerPage* page = poppler_document_get_page(d->doc.get(), page_index);
  if (page == nullptr) {
    set_last_error(FPDF_ERR_PAGE);
    return nullptr;
  }
  auto* p = new (std::nothrow) Page{{page, {}}, 0, 0};
  if (p == nullptr) {
    // No Page owns the reference yet, so it is dropped by hand.
    g_object_unref(page);
    set_last_error(FPDF_ERR_UNKNOWN);
    return nullptr;
  }
  // Poppler reports the crop box already turned by /Rotate, as PDFium does.
  poppler_page_get_size(page, &p->width, &p->height);
  return reinterpret_cast<FPDF_PAGE>(p);
}

extern "C" void FPDF_ClosePage(FPDF_PAGE page) { delete from_handle(page); }

extern "C" float FPDF_GetPageWidthF(FPDF_PAGE page) {
  Page* p = from_handle(page);
  // A null page reads as width 0.
  return p ? static_cast<float>(p->width) : 0.0f;
}

extern "C" float FPDF_GetPageHeightF(FPDF_PAGE page) {
  Page* p = from_handle(page);
  return p ? static_cast<float>(p->height) : 0.0f;
}
