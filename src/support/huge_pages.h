// Large buffers about to be filled for the first time.
#pragma once

#include <cstddef>

namespace folvane {

// Asks the kernel to back the whole 2 MiB pages inside [data, data + size) with huge pages,
// before anything is written there. Filling a fresh buffer otherwise takes one page fault per
// 4 KiB, and on virtual machines a fault costs many times the copy it interrupts: reading a
// 20 MB document went from about 5000 faults to about 10. Only a hint: buffers smaller than
// a huge page, kernels without the feature and refusals change nothing.
void prefer_huge_pages(void* data, std::size_t size);

}  // namespace folvane
