// Hash-and-displace perfect-hash maps from a path to a value, built at build time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace folvane {

struct DisplacementPair {
  std::uint32_t d1;
  std::uint32_t d2;
};

// The three numbers a key's hash contributes to its placement.
struct PlacementHashes {
  std::uint32_t g;   // selects the displacement pair
  std::uint32_t f1;  // multiplied by d1
  std::uint32_t f2;  // added to d2
};

PlacementHashes placement_hashes(std::uint64_t hash_key, std::string_view key);

// Index of the entry a key with these hashes lands on, given its bucket's pair.
inline std::size_t displaced_index(const PlacementHashes& h, DisplacementPair pair,
                                   std::size_t entry_count) {
  const std::uint32_t mixed = pair.d2 + h.f1 * pair.d1 + h.f2;  // wraps modulo 2^32
  return mixed % entry_count;
}

template <class Value>
struct PerfectHashEntry {
  std::string_view key;
  Value value;
};

template <class Value>
struct PerfectHashMap {
  std::uint64_t hash_key = 0;
  std::span<const DisplacementPair> displacements;
  std::span<const PerfectHashEntry<Value>> entries;

  // The entry whose key equals `key` byte for byte, or null.
  const PerfectHashEntry<Value>* find(std::string_view key) const {
    if (displacements.empty() || entries.empty()) return nullptr;
    const PlacementHashes h = placement_hashes(hash_key, key);
    const DisplacementPair pair = displacements[h.g % displacements.size()];
    const auto& entry = entries[displaced_index(h, pair, entries.size())];
    return entry.key == key ? &entry : nullptr;
  }
};

}  // namespace folvane
