/*
 * Finds every image stream in the document, selects those worth re-encoding, and hands their
 * stored bytes to a ReencodeQueue whose callback writes results back. All ids are collected first,
 * in id order. Each selected image is then described, its stored bytes are read into a buffer the
 * queue offers, and it is submitted with a ticket carrying its id, stored length, colour and
 * estimated working memory. In this file only the callback changes the document or the counts.
 * queue.finish() runs before the final counts are logged and returned.
 */
#include "compress/image_pass.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "compress/compress_log.h"
#include "compress/image_stream_description.h"
#include "compress/pdf_objects.h"
#include "compress/pdf_values.h"
#include "compress/reencode_queue.h"

namespace folvane::compress {
namespace {

constexpr std::uint32_t kMinSide = 64;

// True only for exactly two bounds per component alternating 0 and 1; for four components that is
// [0 1 0 1 0 1 0 1]. A non-number, another length or another value counts as a remap.
bool is_default_decode(QPDFObjectHandle decode, std::uint32_t components) {
  if (!decode.isArray() || decode.getArrayNItems() != static_cast<int>(components * 2)) {
    return false;
  }
  for (int i = 0; i < decode.getArrayNItems(); ++i) {
    QPDFObjectHandle value = decode.getArrayItem(i);
    if (!value.isNumber() || value.getNumericValue() != (i % 2 == 0 ? 0.0 : 1.0)) return false;
  }
  return true;
}

// Entries a lossy RGB replacement could not honour. A colour-key "Mask" array names exact
// sample values, which JPEG does not keep, so transparent areas would show or vanish. A CMYK
// "Decode" that remaps zlib samples would be lost when they are converted to RGB as they stand.
// (JPEG data needs no such care: the decoder already undoes the Adobe inversion those arrays
// are written for.)
bool replacement_would_render_wrongly(QPDFObjectHandle dict, const ImageStreamInfo& info) {
  if (dict.hasKey("/Mask") && dict.getKey("/Mask").isArray()) return true;
  if (info.color == PixelColorSpace::Cmyk && info.filter == "FlateDecode" &&
      dict.hasKey("/Decode") && !is_default_decode(dict.getKey("/Decode"), 4)) {
    return true;
  }
  return false;
}

// Skips images under 64 pixels on either side, and those with no filter name, a filter other than
// DCTDecode or FlateDecode, or an unsupported colour space.
bool is_selected(QPDFObjectHandle dict, const ImageStreamInfo& info) {
  return info.width >= kMinSide && info.height >= kMinSide &&
         info.color != PixelColorSpace::Unsupported && info.filter &&
         (*info.filter == "DCTDecode" || *info.filter == "FlateDecode") &&
         !replacement_would_render_wrongly(dict, info);
}

std::string id_text(QPDFObjGen id) {
  return "(" + std::to_string(id.getObj()) + ", " + std::to_string(id.getGen()) + ")";
}

// Swaps in the JPEG bytes with DCTDecode and null decode parameters, then sets the encoded size. A
// CMYK source was encoded from its RGB conversion, so its colour space must become DeviceRGB.
void replace_with_jpeg(QPDFObjectHandle stream, const Reencoded& image, PixelColorSpace color) {
  stream.replaceStreamData(image.jpeg, QPDFObjectHandle::newName("/DCTDecode"),
                           QPDFObjectHandle::newNull());
  QPDFObjectHandle dict = stream.getDict();
  dict.replaceKey("/Width", QPDFObjectHandle::newInteger(image.size.width));
  dict.replaceKey("/Height", QPDFObjectHandle::newInteger(image.size.height));
  if (color == PixelColorSpace::Cmyk) {
    dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
    // Four pairs of decode bounds on a three-component image would not render.
    dict.removeKey("/Decode");
  }
}

}  // namespace

std::optional<QPDFObjGen> is_image_xobject(QPDFObjGen id, QPDFObjectHandle object) {
  if (!object.isStream()) return std::nullopt;
  if (stored_name(object.getDict().getKey("/Subtype")) != "Image") return std::nullopt;
  return id;
}

ImagePassCounts run_image_pass(QPDF& document, const ImagePassSettings& settings) {
  std::vector<QPDFObjGen> ids;
  for (QPDFObjectHandle& object : objects_in_id_order(document)) {
    if (auto id = is_image_xobject(object.getObjGen(), object)) ids.push_back(*id);
  }
  // total counts every image stream found, selected or not, so the final line can show fewer
  // processed than total.
  ImagePassCounts counts{ids.size(), 0};
  ReencodeQueue queue(settings, [&](const ReencodeTicket& ticket, ReencodeOutcome& outcome) {
    const QPDFObjGen id(static_cast<int>(ticket.id_number), static_cast<int>(ticket.id_generation));
    if (!outcome) {
      log_record(LogLevel::Warning,
                 [&] { return "Skipping image " + id_text(id) + ": " + outcome.error(); });
      return;
    }
    ++counts.processed;
    // A JPEG that is not shorter than the stored bytes still counts as processed but leaves the
    // stream as it was.
    if (outcome->jpeg.size() < ticket.stored_length) {
      replace_with_jpeg(document.getObject(id), *outcome, ticket.color);
    }
    if (counts.processed % 10 == 0) {
      log_record(LogLevel::Info, [&] {
        return "Processed " + std::to_string(counts.processed) + "/" +
               std::to_string(counts.total) + " images";
      });
    }
  });
  for (const QPDFObjGen& id : ids) {
    QPDFObjectHandle object = document.getObject(id);
    if (!object.isStream()) continue;
    QPDFObjectHandle dict = object.getDict();
    ImageStreamInfo info = describe_image(document, dict);
    if (!is_selected(dict, info)) continue;
    ReencodeTicket ticket{static_cast<std::uint64_t>(id.getObj()),
                          static_cast<std::uint64_t>(id.getGen()), 0, info.color, 0};
    try {
      // The buffer comes from the queue so its storage can be reused. A failed read is handed to
      // the queue as a failure instead of being dropped.
      info.content = queue.spare_buffer();
      read_stored_stream_bytes(object, info.content);
    } catch (const std::exception& error) {
      queue.submit_failure(ticket, error.what());
      continue;
    }
    ticket.stored_length = info.content.size();
    // The estimate needs the stored bytes, so it is taken only after they are read.
    ticket.work_bytes = reencode_work_bytes(info, settings.max_side);
    queue.submit(ticket, std::move(info));
  }
  queue.finish();
  log_record(LogLevel::Info, [&] {
    return "Image processing complete: " + std::to_string(counts.processed) + "/" +
           std::to_string(counts.total) + " images";
  });
  return counts;
}

}  // namespace folvane::compress
