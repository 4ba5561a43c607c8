// Large bridge buffers (a 100 MB document is a 350 MB JSON text) are written once from start
// to end. On Linux each first write to a fresh 4 KiB page costs a page fault, and in a virtual
// machine those dominate the copy itself, so such buffers ask for huge pages before use.
#pragma once

#include <cstddef>

#include "support/huge_pages.h"

namespace folvane::wire {

// Reserves room for `capacity` elements; a new allocation of a large container gets the
// advice above.
template <typename Container>
void reserve_large(Container& container, std::size_t capacity) {
  if (capacity <= container.capacity()) return;
  container.reserve(capacity);
  prefer_huge_pages(container.data(), container.capacity() * sizeof(*container.data()));
}

}  // namespace folvane::wire
