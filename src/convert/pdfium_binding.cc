/*
 * Loads PDFium at run time with dlopen, fills a PdfiumApi table of function pointers with dlsym,
 * and serialises its use with one static mutex. bind keeps the first candidate path that loads and
 * resolves every export. PdfiumLibrary owns the handle and closes it when destroyed. PdfiumSession
 * holds the lock from FPDF_InitLibrary to FPDF_DestroyLibrary and keeps a reference to the table,
 * so the PdfiumApi a session is given must outlive it.
 */
#include "convert/pdfium_binding.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <utility>
#include <string>

#include "convert/pdfium_settings.h"

namespace folvane::convert {
namespace {

// A function-local static, so it is constructed once, on first use, and is shared by every
// session.
std::mutex& pdfium_lock() {
  static std::mutex lock;
  return lock;
}

// F is deduced from the slot's function-pointer type. On failure the slot is left as it was, and
// `error` names the missing export.
template <typename F>
bool resolve(void* handle, const char* name, F& slot, std::string& error) {
  void* symbol = ::dlsym(handle, name);
  if (symbol == nullptr) {
    error = std::string("missing export ") + name;
    return false;
  }
  slot = reinterpret_cast<F>(symbol);
  return true;
}

bool resolve_all(void* h, PdfiumApi& a, std::string& e) {
  // && stops at the first missing export, so `e` names that one and the later slots keep the null
  // values from api{}.
  return resolve(h, "FPDF_InitLibrary", a.InitLibrary, e) &&
         resolve(h, "FPDF_DestroyLibrary", a.DestroyLibrary, e) &&
         resolve(h, "FPDF_GetLastError", a.GetLastError, e) &&
         resolve(h, "FPDF_LoadCustomDocument", a.LoadCustomDocument, e) &&
         resolve(h, "FPDF_CloseDocument", a.CloseDocument, e) &&
         resolve(h, "FPDF_GetPageCount", a.GetPageCount, e) &&
         resolve(h, "FPDFDOC_InitFormFillEnvironment", a.InitFormFillEnvironment, e) &&
         resolve(h, "FPDFDOC_ExitFormFillEnvironment", a.ExitFormFillEnvironment, e) &&
         resolve(h, "FPDF_GetFormType", a.GetFormType, e) &&
         resolve(h, "FPDF_LoadPage", a.LoadPage, e) &&
         resolve(h, "FPDF_ClosePage", a.ClosePage, e) &&
         resolve(h, "FPDF_GetPageWidthF", a.GetPageWidthF, e) &&
         resolve(h, "FPDF_GetPageHeightF", a.GetPageHeightF, e) &&
         resolve(h, "FPDFBitmap_CreateEx", a.BitmapCreateEx, e) &&
         resolve(h, "FPDFBitmap_FillRect", a.BitmapFillRect, e) &&
         resolve(h, "FPDFBitmap_GetWidth", a.BitmapGetWidth, e) &&
         resolve(h, "FPDFBitmap_GetHeight", a.BitmapGetHeight, e) &&
         resolve(h, "FPDFBitmap_GetFormat", a.BitmapGetFormat, e) &&
         resolve(h, "FPDFBitmap_GetStride", a.BitmapGetStride, e) &&
         resolve(h, "FPDFBitmap_GetBuffer", a.BitmapGetBuffer, e) &&
         resolve(h, "FPDFBitmap_Destroy", a.BitmapDestroy, e) &&
         resolve(h, "FPDF_RenderPageBitmap", a.RenderPageBitmap, e) &&
         resolve(h, "FPDF_FFLDraw", a.FFLDraw, e);
}

}  // namespace

std::vector<std::string> pdfium_candidates() {
  const std::string name(kPdfiumFileName);
  std::vector<std::string> candidates;
  std::error_code ec;
  // If /proc/self/exe cannot be read, the executable's folder is skipped.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    std::filesystem::path beside = exe.parent_path() / name;
    if (std::filesystem::is_regular_file(beside, ec)) candidates.push_back(beside.string());
  }
  // These three are added without any check and left for dlopen to try; the bare name at the end
  // has no slash, so the loader searches its usual path for it.
  candidates.push_back("./" + name);
  candidates.push_back("../" + std::string(kNativeProjectFolder) + "/" + name);
  candidates.push_back(name);
  return candidates;
}

std::expected<PdfiumLibrary, std::string> PdfiumLibrary::bind() {
  return bind(pdfium_candidates());
}

std::expected<PdfiumLibrary, std::string> PdfiumLibrary::bind(
    const std::vector<std::string>& candidates) {
  std::string error = "no candidate";
  for (const std::string& candidate : candidates) {
    // RTLD_NOW resolves the library's symbols at load time, so an unresolvable dependency fails
    // here rather than at the first call; RTLD_LOCAL keeps its symbols out of the global scope.
    void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* why = ::dlerror();
      // Each failure overwrites `error`, so the final message names the last candidate's failure.
      // An empty list leaves "no candidate".
      error = why ? why : "dlopen failed";
      continue;
    }
    PdfiumApi api{};
    std::string missing;
    // On success the handle passes to the PdfiumLibrary. Otherwise it is closed before the next
    // candidate is tried.
    if (resolve_all(handle, api, missing)) return PdfiumLibrary(handle, api);
    error = candidate + ": " + missing;
    ::dlclose(handle);
  }
  return std::unexpected("PDF to Image export requires the PDFium library.\n"
                         "Please download it from " + std::string(kPdfiumDownloadUrl) +
                         " and place it in the application directory.\n"
                         "Error: " + error);
}

// The source's handle is set to null, so only the new object calls dlclose; the copied pointers
// still belong to that same loaded library.
PdfiumLibrary::PdfiumLibrary(PdfiumLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), api_(other.api_) {}

PdfiumLibrary::~PdfiumLibrary() {
  if (handle_ != nullptr) ::dlclose(handle_);
}

// lock_ is declared before api_, so the mutex is held before InitLibrary runs. The destructor body
// runs DestroyLibrary before the members are destroyed, so the unlock comes after it.
PdfiumSession::PdfiumSession(const PdfiumApi& api) : lock_(pdfium_lock()), api_(api) {
  api_.InitLibrary();
}

PdfiumSession::~PdfiumSession() { api_.DestroyLibrary(); }

std::string pdfium_error_text(unsigned long code) {
  // Codes other than the six listed give "Unknown error".
  switch (code) {
    case FPDF_ERR_SUCCESS: return "Success";
    case FPDF_ERR_FILE: return "File not found or could not be opened";
    case FPDF_ERR_FORMAT: return "File not in PDF format or corrupted";
    case FPDF_ERR_PASSWORD: return "Password required or incorrect password";
    case FPDF_ERR_SECURITY: return "Unsupported security scheme";
    case FPDF_ERR_PAGE: return "Page not found or content error";
    default: return "Unknown error";
  }
}

}  // namespace folvane::convert
