// The most memory one image may claim while it is decoded.
#pragma once

#include <cstdint>

namespace folvane::compress {

inline constexpr std::uint64_t kMaxDecodedImageBytes = 512ull * 1024 * 1024;

}  // namespace folvane::compress
