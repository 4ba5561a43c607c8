/*
 * Clears the authorship, title, subject, keyword and date entries from the document information
 * dictionary that the trailer's /Info refers to; a missing or direct /Info, or one that is not a
 * dictionary, is left alone.
 */
#include "compress/info_stripping.h"

#include <array>

#include "compress/pdf_values.h"

namespace folvane::compress {
namespace {

constexpr std::array<const char*, 8> kStrippedInfoKeys = {
    "/Author", "/Creator", "/Producer", "/CreationDate",
    "/ModDate", "/Title",  "/Subject",  "/Keywords"};

}  // namespace

void strip_document_info(QPDF& document) {
  auto info = stored_entry(document.getTrailer(), "/Info");
  if (!info || !info->isIndirect()) return;
  QPDFObjectHandle dict = document.getObject(info->getObjGen());
  if (!dict.isDictionary()) return;
  for (const char* key : kStrippedInfoKeys) dict.removeKey(key);
}

}  // namespace folvane::compress
