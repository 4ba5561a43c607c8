/*
 * Computes SipHash-c-d with 128-bit output. The keys are mixed into four state words, and the
 * input is absorbed in 8-byte little-endian blocks of c rounds each. Then d finalisation rounds
 * run twice, once for each 64-bit half.
 */
#include "context/siphash.h"

#include <bit>
#include <cstring>

namespace folvane {
namespace {

struct State {
  std::uint64_t v0, v1, v2, v3;

  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }

  void rounds(int n) {
    for (int i = 0; i < n; ++i) round();
  }

  void absorb(std::uint64_t m, int n) {
    v3 ^= m;
    rounds(n);
    v0 ^= m;
  }

  std::uint64_t fold() const { return v0 ^ v1 ^ v2 ^ v3; }
};

std::uint64_t load_le64(const char* p) {
  std::uint64_t v = 0;
  // Builds the word from the highest byte down, so bytes are read little-endian whatever the
  // host's byte order.
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}

}  // namespace

Hash128 siphash128(int c, int d, std::uint64_t k0, std::uint64_t k1, std::string_view bytes) {
  State s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
          k1 ^ 0x7465646279746573ULL};
  s.v1 ^= 0xee;  // marks the 128-bit variant

  const std::size_t len = bytes.size();
  const std::size_t whole = len - len % 8;
  for (std::size_t i = 0; i < whole; i += 8) s.absorb(load_le64(bytes.data() + i), c);

  // Example: 11 bytes absorb one whole block; the last word holds bytes 8 to 10 in its low bytes
  // and 11 in its top byte.
  std::uint64_t last = static_cast<std::uint64_t>(len & 0xff) << 56;
  for (std::size_t i = whole; i < len; ++i)
    last |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * (i - whole));
  s.absorb(last, c);

  s.v2 ^= 0xee;
  s.rounds(d);
  const std::uint64_t h1 = s.fold();
  s.v1 ^= 0xdd;
  s.rounds(d);
  return {h1, s.fold()};
}

}  // namespace folvane
