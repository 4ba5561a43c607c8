#include "compress/pdf_document.h"

#include <exception>

#include <qpdf/QPDFWriter.hh>

#include "support/file_io.h"

namespace folvane::compress {

std::expected<std::unique_ptr<PdfDocument>, std::string> PdfDocument::load(
    const std::string& path) {
  auto bytes = read_whole_file(path);
  if (!bytes) return std::unexpected(path + ": " + bytes.error());
  std::unique_ptr<PdfDocument> document(new PdfDocument());
  document->bytes_ = std::move(*bytes);
  try {
    QPDF& qpdf = document->qpdf_;
    qpdf.setSuppressWarnings(true);
    qpdf.processMemoryFile(path.c_str(), reinterpret_cast<const char*>(document->bytes_.data()),
                          document->bytes_.size());
    // Resolve every object now, so a document too damaged to read fails here and not halfway.
    qpdf.getAllObjects();
  } catch (const std::exception& error) {
    return std::unexpected(error.what());
  }
  return document;
}

namespace {

// The writer carries the first half of the file identifier over; a damaged one would stop it,
// so it is dropped and the writer makes a new identifier.
void drop_damaged_file_id(QPDF& qpdf) {
  QPDFObjectHandle trailer = qpdf.getTrailer();
  if (!trailer.hasKey("/ID")) return;
  QPDFObjectHandle id = trailer.getKey("/ID");
  const bool sound = id.isArray() && id.getArrayNItems() == 2 && id.getArrayItem(0).isString() &&
                     id.getArrayItem(1).isString();
  if (!sound) trailer.removeKey("/ID");
}

}  // namespace

std::expected<void, std::string> PdfDocument::save(const std::string& path) {
  try {
    drop_damaged_file_id(qpdf_);
    QPDFWriter writer(qpdf_, path.c_str());
    writer.setStreamDataMode(qpdf_s_preserve);
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.write();
  } catch (const std::exception& error) {
    return std::unexpected(error.what());
  }
  return {};
}

}  // namespace folvane::compress
