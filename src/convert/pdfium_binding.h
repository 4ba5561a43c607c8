// Run-time binding of libpdfium.so: the file is looked for in a fixed order, every export is
// resolved by name, and PDFium is used under one process-wide lock.
#pragma once

#include <expected>
#include <mutex>
#include <string>
#include <vector>

#include "pdfium_c_api.h"

namespace folvane::convert {

struct PdfiumApi {
  decltype(&FPDF_InitLibrary) InitLibrary;
  decltype(&FPDF_DestroyLibrary) DestroyLibrary;
  decltype(&FPDF_GetLastError) GetLastError;
  decltype(&FPDF_LoadCustomDocument) LoadCustomDocument;
  decltype(&FPDF_CloseDocument) CloseDocument;
  decltype(&FPDF_GetPageCount) GetPageCount;
  decltype(&FPDFDOC_InitFormFillEnvironment) InitFormFillEnvironment;
  decltype(&FPDFDOC_ExitFormFillEnvironment) ExitFormFillEnvironment;
  decltype(&FPDF_GetFormType) GetFormType;
  decltype(&FPDF_LoadPage) LoadPage;
  decltype(&FPDF_ClosePage) ClosePage;
  decltype(&FPDF_GetPageWidthF) GetPageWidthF;
  decltype(&FPDF_GetPageHeightF) GetPageHeightF;
  decltype(&FPDFBitmap_CreateEx) BitmapCreateEx;
  decltype(&FPDFBitmap_FillRect) BitmapFillRect;
  decltype(&FPDFBitmap_GetWidth) BitmapGetWidth;
  decltype(&FPDFBitmap_GetHeight) BitmapGetHeight;
  decltype(&FPDFBitmap_GetFormat) BitmapGetFormat;
  decltype(&FPDFBitmap_GetStride) BitmapGetStride;
  decltype(&FPDFBitmap_GetBuffer) BitmapGetBuffer;
  decltype(&FPDFBitmap_Destroy) BitmapDestroy;
  decltype(&FPDF_RenderPageBitmap) RenderPageBitmap;
  decltype(&FPDF_FFLDraw) FFLDraw;
};

// The places tried, in order: the executable's folder (only when the file is there), the
// working directory, the development build one level above it, and the library search path.
std::vector<std::string> pdfium_candidates();

// A loaded libpdfium.so with all exports resolved; unloaded when destroyed.
class PdfiumLibrary {
 public:
  // Binds the first candidate that loads with every export. When none does, the error is the
  // user-facing three-line message naming the last candidate's failure.
  static std::expected<PdfiumLibrary, std::string> bind();
  static std::expected<PdfiumLibrary, std::string> bind(const std::vector<std::string>& candidates);

  PdfiumLibrary(PdfiumLibrary&& other) noexcept;
  PdfiumLibrary& operator=(PdfiumLibrary&&) = delete;
  ~PdfiumLibrary();

  const PdfiumApi& api() const { return api_; }

 private:
  PdfiumLibrary(void* handle, const PdfiumApi& api) : handle_(handle), api_(api) {}
  void* handle_;
  PdfiumApi api_;
};

// FPDF_InitLibrary to FPDF_DestroyLibrary under the process-wide lock; a second session waits
// in the constructor until the first has ended.
class PdfiumSession {
 public:
  explicit PdfiumSession(const PdfiumApi& api);
  PdfiumSession(const PdfiumSession&) = delete;
  PdfiumSession& operator=(const PdfiumSession&) = delete;
  ~PdfiumSession();

 private:
  std::unique_lock<std::mutex> lock_;
  const PdfiumApi& api_;
};

// PDFium's description of an FPDF_GetLastError code.
std::string pdfium_error_text(unsigned long code);

}  // namespace folvane::convert
