// Advising the kernel to back large blocks with huge pages.
#include "platform/foundation/huge_pages.h"

#include <cstdint>

#include <sys/mman.h>

void adviseHugePages(void *block, std::size_t size)
{
    constexpr std::uintptr_t HugePage = std::uintptr_t(2) << 20;
    const std::uintptr_t begin = (std::uintptr_t(block) + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t end = (std::uintptr_t(block) + size) & ~(HugePage - 1);
    if (begin < end)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}
