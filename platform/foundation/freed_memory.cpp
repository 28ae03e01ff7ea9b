#include "platform/foundation/freed_memory.h"

#include <cstdlib>   // names the C library: __GLIBC__ is defined only once one of its headers is in

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

namespace {
constexpr int LargeBlockSize = 128 * 1024;
// Whether large blocks are mapped apart, the bound no longer moving by itself.
bool largeBlocksApart = false;
}   // namespace

void mapLargeBlocksApart()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, LargeBlockSize);
    // The top of the heap stays the process's when freed: a writer frees and takes again the
    // same few hundred kilobytes there for every page, and giving them back each time costs a
    // system call and fresh pages. `releaseFreedMemory` gives them back once the work ends.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    largeBlocksApart = true;
#endif
}

LargeBlocksReused::LargeBlocksReused()
{
#if defined(__GLIBC__)
    // The C library maps no block below this bound apart (the most it allows).
    if (largeBlocksApart)
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

LargeBlocksReused::~LargeBlocksReused()
{
#if defined(__GLIBC__)
    if (largeBlocksApart)
        mallopt(M_MMAP_THRESHOLD, LargeBlockSize);
#endif
}
