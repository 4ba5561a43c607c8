#include "compress/stream_deflate_pass.h"

#include <exception>
#include <optional>
#include <string>
#include <zlib.h>

#include "compress/pdf_objects.h"
#include "compress/pdf_values.h"

namespace folvane {
namespace {

// What a filtered stream costs beyond its data: "/Filter /FlateDecode" in its dictionary.
constexpr std::size_t kFilterEntryCost = 19;

std::optional<std::string> deflate_level9(const unsigned char* data, std::size_t size) {
  std::string out;
  bool ok = false;
  out.resize_and_overwrite(compressBound(static_cast<uLong>(size)),
                           [&](char* buffer, std::size_t capacity) {
                             uLongf length = capacity;
                             ok = compress2(reinterpret_cast<Bytef*>(buffer), &length, data,
                                            static_cast<uLong>(size), 9) == Z_OK;
                             return ok ? static_cast<std::size_t>(length) : 0;
                           });
  if (!ok) return std::nullopt;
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
      const std::string stored = stored_stream_bytes(object);
      auto deflated = deflate_level9(reinterpret_cast<const unsigned char*>(stored.data()),
                                     stored.size());
      if (!deflated || deflated->size() + kFilterEntryCost >= stored.size()) continue;
      object.replaceStreamData(*deflated, QPDFObjectHandle::newName("/FlateDecode"),
                               QPDFObjectHandle::newNull());
    } catch (const std::exception&) {
      // Stream data that cannot be read stays as it is; the writer copies what it can.
    }
  }
}

}  // namespace folvane
