// Test documents built in memory with qpdf, and images made with libvips.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <vips/vips8>

#include "compress/compress_log.h"
#include "support/vips_call.h"

namespace folvane::compress::test {

// A document under construction: pages, images drawn on them, metadata, a form.
class PdfFixture {
 public:
  PdfFixture();

  QPDF& qpdf() { return qpdf_; }

  // A new US-letter page drawing `content` (stored without a filter).
  QPDFObjectHandle add_page(const std::string& content = "0 0 m 10 10 l S\n");

  // An image stream with the dictionary entries of `dict` (PDF syntax, "<< ... >>", to which
  // /Type /XObject and /Subtype /Image are added unless `plain_stream`) and `data` as its
  // stored bytes, drawn on `page`.
  QPDFObjectHandle add_image(QPDFObjectHandle page, const std::string& dict,
                             const std::string& data, bool plain_stream = false);

  // The trailer's "Info", as an indirect object or written directly into the trailer.
  void set_info(const std::string& dict, bool indirect = true);

  // A text field on `page`: a widget annotation in "Annots" and the catalog's "AcroForm".
  void add_form_field(QPDFObjectHandle page);

  // Writes the document with its streams as they are, without object streams.
  void write(const std::filesystem::path& path);

 private:
  QPDF qpdf_;
  int image_count_ = 0;
};

// Smooth pseudo-random RGB (or `bands`-band) pixels, like a photograph: JPEG shrinks them well,
// deflate does not.
vips::VImage photo_like(int width, int height, int bands = 3, int seed = 1);

std::string pixels_of(const vips::VImage& image);

// The engine's handle on a fixture image, and a fixture image of the engine's result: both
// name the same image of the one library in the process.
VipsImageRef ref_of(const vips::VImage& image);
vips::VImage vimage_of(const VipsImageRef& image);
// `tight`: no metadata, optimised Huffman tables.
std::string jpeg_of(const vips::VImage& image, int quality, bool tight = false);
std::string zlib_of(const std::string& data);

// A folder of its own under the build's temporary directory, removed at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& data);

// The resource name add_image gives its `index`-th image: "/Im000", "/Im001"... (padded, so
// the writer, which numbers objects in the order of these names, keeps them in that order).
std::string image_name(int index);

// `qpdf --check` finds no error or warning.
bool qpdf_check_clean(const std::filesystem::path& path);
std::string qpdf_check_report(const std::filesystem::path& path);
std::size_t page_count(const std::filesystem::path& path);

// A re-opened written document.
struct OpenedPdf {
  explicit OpenedPdf(const std::filesystem::path& path);
  QPDF qpdf;
  QPDFObjectHandle object(QPDFObjectHandle original) {
    return qpdf.getObject(original.getObjGen());
  }
};

// Records of the compressor's log while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  std::vector<std::pair<LogLevel, std::string>> records();

 private:
  std::mutex mutex_;
  std::vector<std::pair<LogLevel, std::string>> records_;
};

}  // namespace folvane::compress::test

namespace folvane::compress::test {

// The image named `name` ("/Im0") on page `page_index` of a written document.
QPDFObjectHandle page_image(QPDF& pdf, std::size_t page_index, const std::string& name);

// The stored (still encoded) bytes of a stream.
std::string raw_bytes(QPDFObjectHandle stream);

// A one-page PDF as small as a hand-written file gets, with a cross-reference table.
std::string minimal_pdf();

}  // namespace folvane::compress::test
