#include "support/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace folvane {
namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

}  // namespace

void prefer_huge_pages(void* data, std::size_t size) {
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  if (data == nullptr || size < kHugePage || start > UINTPTR_MAX - size) return;
  const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (start + size) & ~(kHugePage - 1);
  if (last <= first) return;
  // Only whole huge pages inside the buffer: the pages at its edges may be shared with other
  // allocations, which a hint on them would not hurt but could not help either.
  ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace folvane
