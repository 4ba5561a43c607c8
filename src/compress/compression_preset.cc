/*
 * Maximum: 800 pixels at quality 40, annotations and forms removed; balanced: 1240 at 75; else
 * neither.
 */
#include "compress/compression_preset.h"

namespace folvane::compress {

CompressionPreset compression_preset(std::string_view preset) {
  if (preset == "maximum") return {ImagePassSettings{800, 40}, true};
  if (preset == "balanced") return {ImagePassSettings{1240, 75}, false};
  return {std::nullopt, false};
}

}  // namespace folvane::compress
