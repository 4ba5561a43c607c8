#include <new>

#include "handles.h"

using folvane::pdfium::Document;
using folvane::pdfium::FormHandle;
using folvane::pdfium::from_handle;
using folvane::pdfium::set_last_error;

namespace {

struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};

unsigned long error_code(const GError* error) {
  if (error == nullptr || error->domain != POPPLER_ERROR) return FPDF_ERR_UNKNOWN;
  switch (error->code) {
    case POPPLER_ERROR_ENCRYPTED: return FPDF_ERR_PASSWORD;
    case POPPLER_ERROR_OPEN_FILE: return FPDF_ERR_FILE;
    default: return FPDF_ERR_FORMAT;
  }
}

}  // namespace

// The document's bytes are pulled through the caller's block reader once, in pieces; Poppler
// then parses them from memory.
extern "C" FPDF_DOCUMENT FPDF_LoadCustomDocument(FPDF_FILEACCESS* file_access,
                                                 FPDF_BYTESTRING password) {
  if (file_access == nullptr || file_access->m_GetBlock == nullptr) {
    set_last_error(FPDF_ERR_FILE);
    return nullptr;
  }
  const unsigned long length = file_access->m_FileLen;
  auto* data = static_cast<unsigned char*>(g_try_malloc(length > 0 ? length : 1));
  if (data == nullptr) {
    set_last_error(FPDF_ERR_FILE);
    return nullptr;
  }
  constexpr unsigned long kBlock = 1 << 20;
  for (unsigned long at = 0; at < length; at += kBlock) {
    const unsigned long size = std::min(kBlock, length - at);
    if (!file_access->m_GetBlock(file_access->m_Param, at, data + at, size)) {
      g_free(data);
      set_last_error(FPDF_ERR_FILE);
      return nullptr;
    }
  }
  GBytes* bytes = g_bytes_new_take(data, length);
  GError* raw_error = nullptr;
  PopplerDocument* doc = poppler_document_new_from_bytes(bytes, password, &raw_error);
  g_bytes_unref(bytes);  // the document keeps its own reference
  std::unique_ptr<GError, GErrorFree> error(raw_error);
  if (doc == nullptr) {
    set_last_error(error_code(error.get()));
    return nullptr;
  }
  auto* document = new (std::nothrow) Document{{doc, {}}};
  if (document == nullptr) {
    g_object_unref(doc);
    set_last_error(FPDF_ERR_UNKNOWN);
    return nullptr;
  }
  set_last_error(FPDF_ERR_SUCCESS);
  return reinterpret_cast<FPDF_DOCUMENT>(document);
}

extern "C" void FPDF_CloseDocument(FPDF_DOCUMENT document) { delete from_handle(document); }

extern "C" int FPDF_GetPageCount(FPDF_DOCUMENT document) {
  Document* d = from_handle(document);
  return d ? poppler_document_get_n_pages(d->doc.get()) : 0;
}

extern "C" FPDF_FORMHANDLE FPDFDOC_InitFormFillEnvironment(FPDF_DOCUMENT document,
                                                           FPDF_FORMFILLINFO* form_info) {
  if (document == nullptr || form_info == nullptr || form_info->version < 1 ||
      form_info->version > 2)
    return nullptr;
  auto* form = new (std::nothrow) FormHandle{from_handle(document)};
  return reinterpret_cast<FPDF_FORMHANDLE>(form);
}

extern "C" void FPDFDOC_ExitFormFillEnvironment(FPDF_FORMHANDLE form) {
  delete from_handle(form);
}

// Poppler draws form fields from their widget appearances in the same pass as the page and its
// other annotations (FPDF_RenderPageBitmap), so the document offers no separate form layer.
// Reporting none keeps callers from drawing the fields a second time.
extern "C" int FPDF_GetFormType(FPDF_DOCUMENT) { return FORMTYPE_NONE; }
