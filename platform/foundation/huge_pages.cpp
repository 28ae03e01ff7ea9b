// Advising the kernel to back large blocks with huge pages.
#include "platform/foundation/huge_pages.h"

#include <sys/mman.h>

void adviseHugePages(void *block, std::size_t size)
{
    const std::uintptr_t begin = (std::uintptr_t(block) + HugePageSize - 1) & ~(HugePageSize - 1);
    const std::uintptr_t end = (std::uintptr_t(block) + size) & ~(HugePageSize - 1);
    if (begin < end)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}
