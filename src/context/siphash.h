// SipHash with 128-bit output, over a byte string with two 64-bit keys.
#pragma once

#include <cstdint>
#include <string_view>

namespace folvane {

struct Hash128 {
  std::uint64_t h1;  // first 64-bit half of the output
  std::uint64_t h2;  // second half
};

// compression_rounds / finalisation_rounds: 1/3 for the asset map, 2/4 is the reference variant.
Hash128 siphash128(int compression_rounds, int finalisation_rounds, std::uint64_t k0,
                   std::uint64_t k1, std::string_view bytes);

inline Hash128 siphash13_128(std::uint64_t k0, std::uint64_t k1, std::string_view bytes) {
  return siphash128(1, 3, k0, k1, bytes);
}

}  // namespace folvane
