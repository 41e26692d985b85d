#include "core/platform/heap_pages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace vantrel {

bool RequestHugePagesForHeap() {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    // Room the heap takes whenever it grows, and keeps when it shrinks. Only address space: a page
    // costs memory once it is written.
    constexpr int kTopPad = 64 << 20;
    // Below the size from which the C library maps blocks of their own, so they come from the heap.
    constexpr size_t kProbeBytes = 64 * 1024;
    if (mallopt(M_TOP_PAD, kTopPad) != 1)
        return false;
    // Take blocks until the heap grows (taking the pad with it), so the room to advise is there now.
    const auto breakBefore = reinterpret_cast<uintptr_t>(sbrk(0));
    std::vector<void*> probes;
    uintptr_t breakNow = breakBefore;
    for (int i = 0; i < 16 && breakNow == breakBefore; ++i) {
        void* probe = std::malloc(kProbeBytes);
        if (!probe)
            break;
        probes.push_back(probe);
        breakNow = reinterpret_cast<uintptr_t>(sbrk(0));
    }
    bool advised = false;
    if (!probes.empty()) {
        const auto at = reinterpret_cast<uintptr_t>(probes.back());
        // A block above the program break is not from this heap (another allocator is in place).
        if (breakNow > breakBefore && at < breakNow) {
            const uintptr_t start = (at + kHugePage - 1) & ~(kHugePage - 1);
            const uintptr_t end = breakNow & ~(kHugePage - 1);
            advised = start < end && madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE) == 0;
        }
    }
    for (void* probe : probes)
        std::free(probe);
    return advised;
#else
    return false;
#endif
}

} // namespace vantrel
