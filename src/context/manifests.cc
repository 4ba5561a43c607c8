/*
 * Looks up manifests by key with a linear scan, and looks up permissions and sets inside a
 * manifest by binary search on their identifier.
 */
#include "context/manifests.h"

#include <algorithm>

namespace folvane {
namespace {

template <typename T>
const T* find_sorted(std::span<const T> items, std::string_view identifier) {
  // lower_bound needs items sorted by identifier in string_view order; an identifier that is not
  // found gives nullptr.
  auto it = std::lower_bound(items.begin(), items.end(), identifier,
                             [](const T& item, std::string_view id) { return item.identifier < id; });
  return it != items.end() && it->identifier == identifier ? &*it : nullptr;
}

}  // namespace

const PermissionManifest* find_manifest(std::string_view key) {
  // The first manifest with an equal key is returned.
  for (const PermissionManifest& manifest : permission_manifests())
    if (manifest.key == key) return &manifest;
  return nullptr;
}

const PermissionEntry* find_permission(const PermissionManifest& manifest,
                                       std::string_view identifier) {
  return find_sorted(manifest.permissions, identifier);
}

const PermissionSet* find_permission_set(const PermissionManifest& manifest,
                                         std::string_view identifier) {
  return find_sorted(manifest.sets, identifier);
}

}  // namespace folvane
