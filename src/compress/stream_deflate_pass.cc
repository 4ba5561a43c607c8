#include "compress/stream_deflate_pass.h"

#include <exception>
#include <optional>
#include <string>
#include <zlib.h>

#include <qpdf/Buffer.hh>

#include "compress/pdf_objects.h"
#include "compress/pdf_values.h"

namespace folvane {
namespace {

// What a filtered stream costs beyond its data: "/Filter /FlateDecode" in its dictionary.
constexpr std::size_t kFilterEntryCost = 19;

std::optional<std::string> deflate_level9(const unsigned char* data, std::size_t size) {
  uLongf bound = compressBound(static_cast<uLong>(size));
  std::string out(bound, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &bound, data, static_cast<uLong>(size),
                9) != Z_OK) {
    return std::nullopt;
  }
  out.resize(bound);
  return out;
}

bool is_left_out(QPDFObjectHandle dict) {
  auto type = stored_name(dict.getKey("/Type"));
  return type == "XRef" || type == "ObjStm" || type == "Metadata";
}

}  // namespace

void deflate_unfiltered_streams(QPDF& document) {
  for (QPDFObjectHandle& object : objects_in_id_order(document)) {
    if (!object.isStream()) continue;
    QPDFObjectHandle dict = object.getDict();
    if (dict.hasKey("/Filter") || is_left_out(dict)) continue;
    try {
      std::shared_ptr<Buffer> stored = object.getRawStreamData();
      auto deflated = deflate_level9(stored->getBuffer(), stored->getSize());
      if (!deflated || deflated->size() + kFilterEntryCost >= stored->getSize()) continue;
      object.replaceStreamData(*deflated, QPDFObjectHandle::newName("/FlateDecode"),
                               QPDFObjectHandle::newNull());
    } catch (const std::exception&) {
      // Stream data that cannot be read stays as it is; the writer copies what it can.
    }
  }
}

}  // namespace folvane
