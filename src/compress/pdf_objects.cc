#include "compress/pdf_objects.h"

#include <algorithm>

namespace folvane {

std::vector<QPDFObjectHandle> objects_in_id_order(QPDF& document) {
  std::vector<QPDFObjectHandle> objects = document.getAllObjects();
  std::stable_sort(objects.begin(), objects.end(),
                   [](const QPDFObjectHandle& a, const QPDFObjectHandle& b) {
                     return a.getObjGen() < b.getObjGen();
                   });
  return objects;
}

}  // namespace folvane
