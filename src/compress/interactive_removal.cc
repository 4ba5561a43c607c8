/*
 * Strips /Annots from each page in the page list and /AcroForm from the catalog; a page that is
 * not a dictionary is passed over, and a /Root that is missing or direct ends the work after the
 * pages.
 */
#include "compress/interactive_removal.h"

#include "compress/page_list.h"
#include "compress/pdf_values.h"

namespace folvane::compress {

void remove_annotations_and_form(QPDF& document) {
  for (const QPDFObjGen& id : page_list(document)) {
    QPDFObjectHandle page = document.getObject(id);
    if (page.isDictionary()) page.removeKey("/Annots");
  }
  auto root = stored_entry(document.getTrailer(), "/Root");
  if (!root || !root->isIndirect()) return;
  QPDFObjectHandle catalog = document.getObject(root->getObjGen());
  if (catalog.isDictionary()) catalog.removeKey("/AcroForm");
}

}  // namespace folvane::compress
