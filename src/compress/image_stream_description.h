// Reading an image stream's dictionary into the values the decoder needs.
#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "compress/image_stream_info.h"

namespace folvane::compress {

// Filter (the name, or the last name of an array), size, bits per component, colour class
// and predictor, each with its default when the entry is absent or of another kind. Leaves
// `content` empty: the stored bytes are read only for an image that is taken.
ImageStreamInfo describe_image(QPDF& document, QPDFObjectHandle dict);

}  // namespace folvane::compress
