#include "plugins/hosts/huge_page_heap.h"

#include "platform/foundation/address_space_limit.h"
#include "platform/foundation/huge_pages.h"

#include <cstdint>
#include <cstdlib>

#include <malloc.h>
#include <unistd.h>

void reserveHeapInHugePages(size_t bytes)
{
    if constexpr (!AddressSpaceLimitApplies)
        return;                                  // the sanitizer's allocator ignores the settings below
    constexpr int largestHeapBlock = 32 << 20;   // glibc's upper bound for the threshold
    mallopt(M_MMAP_THRESHOLD, largestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, int(2 * bytes));
    // The next growth of the heap takes `bytes` more than it needs; a block larger than the
    // free top of the heap forces that growth now.
    mallopt(M_TOP_PAD, int(bytes));
    void *grow = std::malloc(HugePageSize);
    if (!grow)
        return;
    const uintptr_t free = reinterpret_cast<uintptr_t>(grow);
    std::free(grow);
    const uintptr_t start = (free + HugePageSize - 1) & ~(HugePageSize - 1);
    const uintptr_t top = reinterpret_cast<uintptr_t>(sbrk(0));
    if (top < start + HugePageSize)
        return;
    // Only whole huge pages can be backed by one, and the first lies at `start`.
    adviseHugePages(reinterpret_cast<void *>(start), top - start);
    // The free heap below the first huge page would be handed out first, in small pages: a
    // block that is never freed nor touched holds it (address space only).
    constexpr uintptr_t chunkHeader = 2 * sizeof(size_t);
    if (start - free > chunkHeader) {
        [[maybe_unused]] void *held = std::malloc(start - free - chunkHeader);
    }
}
