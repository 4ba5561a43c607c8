/*
 * Renders each page of a PDF to a PNG or JPEG file through PDFium bound at run time.
 * render_pdf_pages binds the library, opens a session, and loads the document through InputFile's
 * block reader. It wraps the document in OpenDocument together with any form handle, checks the
 * page count and creates the output folder. It then calls export_page for each page with an Export
 * of shared settings, reporting progress first. export_page renders the page onto white, checks
 * the bitmap layout and encodes into a SafeOutput that it commits. The first failure stops the
 * run.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <filesystem>
#include <string>

#include "convert/convert.h"
#include "convert/export_naming.h"
#include "convert/page_encoders.h"
#include "convert/pdfium_binding.h"
#include "convert/png_file_encoder.h"
#include "support/file_io.h"
#include "support/regular_file.h"
#include "support/safe_output.h"

namespace folvane {

using convert::export_base_name;
using convert::is_png_format;
using convert::page_file_name;
using convert::page_pixels;
using convert::pdfium_error_text;
using convert::PdfiumApi;
using convert::PdfiumLibrary;
using convert::PdfiumSession;
using convert::PngEncoder;
using convert::RgbaPixels;
using convert::save_jpeg;
using convert::save_png;
namespace {

// FPDF_ANNOT also draws annotations. FPDF_REVERSE_BYTE_ORDER makes PDFium lay out the BGRA bitmap
// as R, G, B, A, the order that RgbaPixels and both encoders take.
constexpr int kRenderFlags = FPDF_ANNOT | FPDF_REVERSE_BYTE_ORDER;
constexpr FPDF_DWORD kOpaqueWhite = 0xFFFFFFFF;

// PDFium reads the document through this, a block at a time, from the open file.
class InputFile {
 public:
  // The size comes from the stat made when the file is opened, and reads never go past it. release
  // hands the descriptor over to InputFile.
  static std::expected<InputFile, std::string> open(const std::string& path) {
    struct stat st {};
    auto opened = open_regular_file(path, &st);
    if (!opened) return std::unexpected(opened.error());
    return InputFile(opened->release(), static_cast<unsigned long>(st.st_size));
  }
  InputFile(InputFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}
  InputFile& operator=(InputFile&&) = delete;
  ~InputFile() {
    if (fd_ >= 0) ::close(fd_);
  }

  // Must stay at one address while PDFium holds the access record.
  FPDF_FILEACCESS access() {
    return FPDF_FILEACCESS{size_, &InputFile::get_block, this};
  }

 private:
  InputFile(int fd, unsigned long size) : fd_(fd), size_(size) {}

  // PDFium's block callback returns 1 for success and 0 for failure. The range test avoids
  // overflow: with size_ 1000, position 900 and size 200, the test 200 > 100 refuses the read. A
  // pread of 0 at end of file fails rather than looping.
  static int get_block(void* param, unsigned long position, unsigned char* buffer,
                       unsigned long size) {
    auto* self = static_cast<InputFile*>(param);
    if (position > self->size_ || size > self->size_ - position) return 0;
    unsigned long done = 0;
    while (done < size) {
      ssize_t got = ::pread(self->fd_, buffer + done, size - done,
                            static_cast<off_t>(position + done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return 0;
      done += static_cast<unsigned long>(got);
    }
    return 1;
  }

  int fd_;
  unsigned long size_;
};

// The document and, when it has forms, its form-fill handle, closed in that order.
class OpenDocument {
 public:
  OpenDocument(const PdfiumApi& api, FPDF_DOCUMENT doc) : api_(api), doc_(doc) {}
  OpenDocument(const OpenDocument&) = delete;
  OpenDocument& operator=(const OpenDocument&) = delete;
  // The form environment is ended before the document it was made on is closed.
  ~OpenDocument() {
    if (form_ != nullptr) api_.ExitFormFillEnvironment(form_);
    api_.CloseDocument(doc_);
  }

  // The handle is kept only for AcroForm or XFA documents. For any other form type it is ended at
  // once, so form() stays null.
  void open_forms() {
    info_ = FPDF_FORMFILLINFO{};
    info_.version = 2;
    form_ = api_.InitFormFillEnvironment(doc_, &info_);
    const int type = api_.GetFormType(doc_);
    if (form_ != nullptr && type != FORMTYPE_ACRO_FORM && type != FORMTYPE_XFA_FULL &&
        type != FORMTYPE_XFA_FOREGROUND) {
      api_.ExitFormFillEnvironment(form_);
      form_ = nullptr;
    }
  }

  FPDF_DOCUMENT get() const { return doc_; }
  FPDF_FORMHANDLE form() const { return form_; }

 private:
  const PdfiumApi& api_;
  FPDF_DOCUMENT doc_;
  FPDF_FORMFILLINFO info_{};  // PDFium keeps a pointer to it while the handle is open
  FPDF_FORMHANDLE form_ = nullptr;
};

// The deleters carry the API table because ClosePage and BitmapDestroy are reached through the
// bound PdfiumApi.
struct PageCloser {
  const PdfiumApi* api;
  void operator()(FPDF_PAGE page) const { api->ClosePage(page); }
};
struct BitmapDestroyer {
  const PdfiumApi* api;
  void operator()(FPDF_BITMAP bitmap) const { api->BitmapDestroy(bitmap); }
};
using PagePtr = std::unique_ptr<std::remove_pointer_t<FPDF_PAGE>, PageCloser>;
using BitmapPtr = std::unique_ptr<std::remove_pointer_t<FPDF_BITMAP>, BitmapDestroyer>;

// Settings shared by every page of one run; `api` and `document` refer to objects that outlive the
// page loop.
struct Export {
  const PdfiumApi& api;
  OpenDocument& document;
  std::string base;
  bool png;
  std::uint32_t dpi;
  std::string output_dir;
  PngEncoder* png_encoder;  // shared by the pages, one after the other
};

std::expected<PageImage, std::string> export_page(const Export& ex, std::uint32_t index) {
  // PDFium counts pages from 0; file names and messages use `p`, which counts from 1.
  const std::uint32_t p = index + 1;
  PagePtr page(ex.api.LoadPage(ex.document.get(), static_cast<int>(index)), PageCloser{&ex.api});
  if (!page)
    return std::unexpected(
        "Failed to get page " + std::to_string(p) + ": " + pdfium_error_text(ex.api.GetLastError()));

  const std::int32_t w = page_pixels(ex.api.GetPageWidthF(page.get()), ex.dpi);
  const std::int32_t h = page_pixels(ex.api.GetPageHeightF(page.get()), ex.dpi);
  // The refusal comes before any bitmap is made, so an oversized page is never allocated.
  if (auto refusal = convert::oversized_page(w, h))
    return std::unexpected("Failed to render page " + std::to_string(p) + ": " + *refusal);
  if (ex.png) ex.png_encoder->make_room_for(w, h);
  // A null buffer and a stride of 0 let PDFium allocate the pixels and choose the stride.
  BitmapPtr bitmap(ex.api.BitmapCreateEx(w, h, FPDFBitmap_BGRA, nullptr, 0),
                   BitmapDestroyer{&ex.api});
  if (!bitmap)
    return std::unexpected(
        "Failed to render page " + std::to_string(p) + ": could not create a " + std::to_string(w) +
        "x" + std::to_string(h) + " bitmap");
  // Rendering paints over this background, so any part the page leaves unpainted comes out opaque
  // white.
  ex.api.BitmapFillRect(bitmap.get(), 0, 0, w, h, kOpaqueWhite);
  ex.api.RenderPageBitmap(bitmap.get(), page.get(), 0, 0, w, h, 0, kRenderFlags);
  // Form fields are drawn after the page, on top of it, and only when open_forms kept a handle.
  if (ex.document.form() != nullptr)
    ex.api.FFLDraw(ex.document.form(), bitmap.get(), page.get(), 0, 0, w, h, 0, kRenderFlags);

  // Width, height and stride are read back from the bitmap rather than taken from w and h.
  RgbaPixels pixels{static_cast<const std::uint8_t*>(ex.api.BitmapGetBuffer(bitmap.get())),
                    ex.api.BitmapGetWidth(bitmap.get()), ex.api.BitmapGetHeight(bitmap.get()),
                    ex.api.BitmapGetStride(bitmap.get())};
  // Each row needs 4 bytes a pixel: a width of 1000 needs a stride of at least 4000.
  if (pixels.data == nullptr || ex.api.BitmapGetFormat(bitmap.get()) != FPDFBitmap_BGRA ||
      pixels.width <= 0 || pixels.height <= 0 || pixels.stride < pixels.width * 4)
    return std::unexpected("Failed to render page " + std::to_string(p) + ": unexpected bitmap layout");

  const std::string name = page_file_name(ex.base, p, ex.png);
  const std::string path = (std::filesystem::path(ex.output_dir) / name).string();
  // The encoders write into a SafeOutput: a failed page leaves no partial image, and an earlier
  // image of that name stays as it was.
  const std::string png_failed = "Failed to save page " + std::to_string(p) + " as PNG: ";
  const std::string jpeg_failed = "Failed to encode page " + std::to_string(p) + " as JPEG: ";
  auto output = SafeOutput::create(path);
  if (!output)
    return std::unexpected(ex.png ? png_failed + output.error() : "Failed to create file: " + output.error());
  auto saved = ex.png ? save_png(pixels, output->fd(), *ex.png_encoder)
                      : save_jpeg(pixels, output->fd());
  if (!saved) return std::unexpected((ex.png ? png_failed : jpeg_failed) + saved.error());
  if (auto committed = output->commit(); !committed)
    return std::unexpected((ex.png ? png_failed : jpeg_failed) + committed.error());
  return PageImage{p, path, name, static_cast<std::uint32_t>(pixels.width),
                   static_cast<std::uint32_t>(pixels.height), file_size_or_zero(path)};
}

}  // namespace

std::expected<std::vector<PageImage>, std::string> render_pdf_pages(
    ProgressSink& sink, const std::string& input_path, const std::string& output_dir,
    const std::string& format, std::uint32_t dpi, std::optional<std::string> name_prefix) {
  // Declared first, so it is unloaded last: after the session has destroyed the library.
  auto library = PdfiumLibrary::bind();
  if (!library) return std::unexpected(library.error());
  const PdfiumApi& api = library->api();
  PdfiumSession session(api);

  auto input = InputFile::open(input_path);
  if (!input) return std::unexpected("Failed to load PDF: " + input.error());
  // `input` and `access` are declared before `document`, so they are destroyed after it and the
  // file stays readable while PDFium has the document open.
  FPDF_FILEACCESS access = input->access();
  FPDF_DOCUMENT handle = api.LoadCustomDocument(&access, nullptr);
  if (handle == nullptr)
    return std::unexpected("Failed to load PDF: " + pdfium_error_text(api.GetLastError()));
  OpenDocument document(api, handle);
  // Forms are opened before any page is loaded, so each page can be drawn with its fields.
  document.open_forms();
  // Nothing to export is a failure, not an empty success: a damaged file, or a page tree whose
  // count names pages that are not there.
  if (api.GetPageCount(document.get()) <= 0)
    return std::unexpected(std::string("Failed to load PDF: the document has no readable pages"));

  std::error_code ec;
  std::filesystem::create_directories(output_dir, ec);
  if (ec) return std::unexpected("Failed to create output directory: " + ec.message());

  const int count = api.GetPageCount(document.get());
  // The count is read again here; the check above already rules out a count of 0 or less.
  const std::uint32_t pages = count > 0 ? static_cast<std::uint32_t>(count) : 0;
  PngEncoder png_encoder;
  const Export ex{api, document, export_base_name(input_path, name_prefix),
                  is_png_format(format), dpi, output_dir, &png_encoder};
  std::vector<PageImage> images;
  images.reserve(pages);
  for (std::uint32_t index = 0; index < pages; ++index) {
    // Progress is reported before each page and counts from 1: the first of 12 pages reports 1 of
    // 12.
    sink.convert_progress(ConvertProgress{index + 1, pages});
    auto image = export_page(ex, index);
    // The first failure ends the run; images already committed stay on disk.
    if (!image) return std::unexpected(image.error());
    images.push_back(std::move(*image));
  }
  return images;
}

}  // namespace folvane
