// A PDF held whole in memory while it is edited, then written out.
#pragma once

#include <expected>
#include <memory>
#include <string>

#include <qpdf/QPDF.hh>

#include "support/byte_buffer.h"
#include "support/safe_output.h"

namespace folvane::compress {

class EditedPdf {
 public:
  // Reads the whole file and parses every object. Fails with the reader's or parser's text.
  static std::expected<std::unique_ptr<EditedPdf>, std::string> load(const std::string& path);

  QPDF& qpdf() { return qpdf_; }

  // Writes the document into `output`'s working file as it stands: stream data exactly as
  // stored or as set by the passes, objects packed into compressed object streams. Every write
  // is checked. Fails with the writer's or the system's text; committing is the caller's.
  std::expected<void, std::string> save(SafeOutput& output);

 private:
  EditedPdf() = default;

  ByteBuffer bytes_;  // qpdf reads from here until it is gone, so it is declared first
  QPDF qpdf_;
};

}  // namespace folvane::compress
