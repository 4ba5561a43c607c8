// Classifying an image's /ColorSpace into the few kinds the re-encoder can handle.
#pragma once

#include <cstdint>
#include <optional>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "compress/image_stream_info.h"

namespace folvane::compress {

// `value` is the "ColorSpace" entry as stored, or nothing when the entry is absent. A reference
// is followed once, in `document`; a reference to a missing object counts as an unknown value.
PixelColorSpace classify_color_space(const std::optional<QPDFObjectHandle>& value,
                                     QPDF& document);

// The "N" of an ICC profile stream's dictionary: an integer as it is, a real truncated.
std::optional<std::int64_t> icc_component_count(QPDFObjectHandle profile_dict);

}  // namespace folvane::compress
