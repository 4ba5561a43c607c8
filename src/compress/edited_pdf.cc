#include "compress/edited_pdf.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFWriter.hh>

#include "support/file_io.h"

namespace folvane::compress {

std::expected<std::unique_ptr<EditedPdf>, std::string> EditedPdf::load(
    const std::string& path) {
  auto bytes = read_whole_file(path);
  if (!bytes) return std::unexpected(path + ": " + bytes.error());
  std::unique_ptr<EditedPdf> document(new EditedPdf());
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

// Hands the writer's bytes to the output in large blocks. The first failed write throws, which
// stops the writer with the system's text; finish() only records a failure, since the writer
// may call it while it is being destroyed. Whatever comes after a failure is dropped.
class OutputPipeline final : public Pipeline {
 public:
  explicit OutputPipeline(SafeOutput& output) : Pipeline("output", nullptr), output_(output) {
    buffer_.reserve(kBlock);
  }
  void write(unsigned char const* data, size_t len) override {
    while (len > 0 && error_.empty()) {
      const std::size_t n = std::min(len, kBlock - buffer_.size());
      buffer_.insert(buffer_.end(), data, data + n);
      data += n;
      len -= n;
      if (buffer_.size() == kBlock && !flush()) throw std::runtime_error(error_);
    }
  }
  void finish() override { flush(); }

  // Empty when every byte reached the output.
  const std::string& error() const { return error_; }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 20;

  bool flush() {
    if (!error_.empty()) return false;
    auto written = output_.write(buffer_);
    buffer_.clear();
    if (!written) error_ = written.error();
    return error_.empty();
  }

  SafeOutput& output_;
  ByteBuffer buffer_;
  std::string error_;
};

}  // namespace

std::expected<void, std::string> EditedPdf::save(SafeOutput& output) {
  try {
    drop_damaged_file_id(qpdf_);
    set_trailer_size(qpdf_);
    OutputPipeline pipeline(output);
    QPDFWriter writer(qpdf_);
    writer.setOutputPipeline(&pipeline);
    writer.setStreamDataMode(qpdf_s_preserve);
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.write();
    pipeline.finish();
    if (!pipeline.error().empty()) return std::unexpected(pipeline.error());
  } catch (const std::exception& error) {
    return std::unexpected(error.what());
  }
  return {};
}

}  // namespace folvane::compress
