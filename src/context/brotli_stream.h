// Decoding of one complete Brotli stream.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace folvane {

// Decodes the whole stream into a new buffer whose first capacity is the stream's own length.
// Absent when the stream is damaged, truncated or followed by stray bytes.
std::optional<std::vector<std::uint8_t>> decode_brotli_stream(std::span<const std::uint8_t> stream);

}  // namespace folvane
