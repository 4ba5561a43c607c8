#include "compress/pdf_objects.h"

#include <algorithm>
#include <stdexcept>

#include <qpdf/Pl_String.hh>

#include "compress/pdf_values.h"
#include "support/huge_pages.h"

namespace folvane::compress {

std::vector<QPDFObjectHandle> objects_in_id_order(QPDF& document) {
  std::vector<QPDFObjectHandle> objects = document.getAllObjects();
  std::stable_sort(objects.begin(), objects.end(),
                   [](const QPDFObjectHandle& a, const QPDFObjectHandle& b) {
                     return a.getObjGen() < b.getObjGen();
                   });
  return objects;
}

std::string stored_stream_bytes(QPDFObjectHandle stream) {
  std::string bytes;
  read_stored_stream_bytes(stream, bytes);
  return bytes;
}

void read_stored_stream_bytes(QPDFObjectHandle stream, std::string& bytes) {
  // The declared length saves the string from growing step by step; it is only a hint from
  // the file, so what it may reserve is bounded.
  constexpr std::int64_t kMostReserved = 64 << 20;
  // Rounded up, so that a buffer used again for an image of about the same size still fits.
  constexpr std::int64_t kReserveStep = 1 << 20;
  bytes.clear();
  if (auto length = stored_entry(stream.getDict(), "/Length")) {
    if (auto declared = stored_integer(*length); declared && *declared > 0) {
      const std::int64_t wanted = std::min(*declared, kMostReserved);
      const auto rounded = static_cast<std::size_t>(
          wanted < kReserveStep ? wanted : (wanted + kReserveStep - 1) / kReserveStep * kReserveStep);
      if (rounded > bytes.capacity()) {
        bytes.reserve(rounded);
        prefer_huge_pages(bytes.data(), bytes.capacity());
      }
    }
  }
  Pl_String sink("stream bytes", nullptr, bytes);
  bool filtered = false;
  if (!stream.pipeStreamData(&sink, &filtered, 0, qpdf_dl_none, true, false)) {
    throw std::runtime_error("stream data could not be read");
  }
}

}  // namespace folvane::compress
