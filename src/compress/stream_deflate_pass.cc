#include "compress/stream_deflate_pass.h"

#include <exception>
#include <optional>
#include <climits>
#include <string>
#include <string_view>
#include <zlib.h>

#include "compress/pdf_objects.h"
#include "compress/pdf_values.h"

namespace folvane::compress {
namespace {

// What a filtered stream costs beyond its data: "/Filter /FlateDecode" in its dictionary.
constexpr std::size_t kFilterEntryCost = 19;

// One compressor for the whole pass: setting one up costs a few hundred kilobytes of tables,
// which is more than most content streams are worth.
class Deflater {
 public:
  Deflater() { ready_ = deflateInit(&stream_, 9) == Z_OK; }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
  ~Deflater() {
    if (ready_) deflateEnd(&stream_);
  }

  // zlib format, level 9; nothing when it fails.
  std::optional<std::string> deflate(std::string_view data) {
    if (!ready_ || deflateReset(&stream_) != Z_OK) return std::nullopt;
    std::string out;
    bool ok = false;
    out.resize_and_overwrite(deflateBound(&stream_, data.size()), [&](char* buffer,
                                                                        std::size_t size) {
      stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
      stream_.avail_in = static_cast<uInt>(data.size());
      stream_.next_out = reinterpret_cast<Bytef*>(buffer);
      stream_.avail_out = static_cast<uInt>(size);
      ok = data.size() <= UINT_MAX && size <= UINT_MAX && ::deflate(&stream_, Z_FINISH) == Z_STREAM_END;
      return ok ? size - stream_.avail_out : 0;
    });
    if (!ok) return std::nullopt;
    return out;
  }

 private:
  z_stream stream_{};
  bool ready_ = false;
};

bool is_left_out(QPDFObjectHandle dict) {
  auto type = stored_name(dict.getKey("/Type"));
  return type == "XRef" || type == "ObjStm" || type == "Metadata";
}

}  // namespace

void deflate_unfiltered_streams(QPDF& document) {
  Deflater deflater;
  for (QPDFObjectHandle& object : objects_in_id_order(document)) {
    if (!object.isStream()) continue;
    QPDFObjectHandle dict = object.getDict();
    if (dict.hasKey("/Filter") || is_left_out(dict)) continue;
    try {
      const std::string stored = stored_stream_bytes(object);
      auto deflated = deflater.deflate(stored);
      if (!deflated || deflated->size() + kFilterEntryCost >= stored.size()) continue;
      object.replaceStreamData(*deflated, QPDFObjectHandle::newName("/FlateDecode"),
                               QPDFObjectHandle::newNull());
    } catch (const std::exception&) {
      // Stream data that cannot be read stays as it is; the writer copies what it can.
    }
  }
}

}  // namespace folvane::compress
