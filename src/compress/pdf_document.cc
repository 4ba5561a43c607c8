#include "compress/pdf_document.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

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

// The trailer's /Size is the writer's to set; without one some writers' output lacks it too.
void set_trailer_size(QPDF& qpdf) {
  QPDFObjectHandle trailer = qpdf.getTrailer();
  if (!trailer.getKey("/Size").isInteger())
    trailer.replaceKey("/Size", QPDFObjectHandle::newInteger(qpdf.getObjectCount() + 1));
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::expected<void, std::string> PdfDocument::save(SafeOutput& output) {
  // The writer gets a stream of its own over the working file; closing it is checked, since a
  // full disk often shows only when the last buffer goes out.
  const int fd = ::dup(output.fd());
  if (fd < 0) return std::unexpected(std::strerror(errno));
  std::unique_ptr<std::FILE, FileCloser> file(::fdopen(fd, "wb"));
  if (!file) {
    ::close(fd);
    return std::unexpected(std::strerror(errno));
  }
  std::setvbuf(file.get(), nullptr, _IOFBF, 1 << 20);
  try {
    drop_damaged_file_id(qpdf_);
    set_trailer_size(qpdf_);
    QPDFWriter writer(qpdf_);
    writer.setOutputFile(output.target_path().c_str(), file.get(), false);
    writer.setStreamDataMode(qpdf_s_preserve);
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.write();
  } catch (const std::exception& error) {
    return std::unexpected(error.what());
  }
  errno = 0;
  const bool flushed = std::fflush(file.get()) == 0 && !std::ferror(file.get());
  const int flush_errno = errno;
  if (std::fclose(file.release()) != 0 || !flushed)
    return std::unexpected(std::strerror(flush_errno != 0 ? flush_errno : (errno != 0 ? errno : EIO)));
  return {};
}

}  // namespace folvane::compress
