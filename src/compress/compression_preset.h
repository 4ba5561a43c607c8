// The compression presets: what each preset text asks of the image pass and the page pass.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace folvane::compress {

struct ImagePassSettings {
  std::uint32_t max_side;  // longest side of a re-encoded image, in pixels
  std::uint8_t quality;    // JPEG quality, 1 to 100
};

struct CompressionPreset {
  std::optional<ImagePassSettings> images;  // none: images are left as stored
  bool remove_annotations_and_form;
};

// Matched byte for byte: "maximum" and "balanced"; every other text (including "lossless" and
// "Maximum") gets neither the image pass nor the page pass.
CompressionPreset compression_preset(std::string_view preset);

}  // namespace folvane::compress
