// The most memory one image may claim while it is decoded.
#pragma once

#include <cstdint>

namespace folvane::compress {

inline constexpr std::uint64_t kMaxDecodedImageBytes = 512ull * 1024 * 1024;

// The most memory the images at work at once may claim together, each counted by everything
// its re-encoding holds at once (stored, inflated, predicted and shrunk bytes). An image that
// needs more runs alone.
inline constexpr std::uint64_t kMaxReencodeBytesAtOnce = 1024ull * 1024 * 1024;

}  // namespace folvane::compress
