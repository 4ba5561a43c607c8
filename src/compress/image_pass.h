// Re-encoding a document's large images as JPEG.
#pragma once

#include <cstdint>
#include <optional>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "compress/compression_preset.h"

namespace folvane::compress {

struct ImagePassCounts {
  std::uint64_t total = 0;      // image streams found
  std::uint32_t processed = 0;  // decoded and re-encoded without error, replaced or not
};

// The id when `object` is a stream whose "Subtype" is the name "Image".
std::optional<QPDFObjGen> is_image_xobject(QPDFObjGen id, QPDFObjectHandle object);

// Every image stream of at least 64 x 64 pixels, of a colour space and filter the decoder
// handles, is decoded, shrunk to the preset's longest side and encoded at its quality; the JPEG
// takes the stream's place only when it is shorter. A failing image is logged and left alone.
ImagePassCounts run_image_pass(QPDF& document, const ImagePassSettings& settings);

}  // namespace folvane::compress
