// Freed memory goes back to the system even where live blocks lie above it in the heap.
#include "platform/foundation/address_space_limit.h"
#include "platform/foundation/freed_memory.h"
#include "tests/support/resident_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

TEST(FreedMemory, FreedBlocksBelowLiveOnesLeaveTheResidentSet)
{
    if (!AddressSpaceLimitApplies)
        GTEST_SKIP() << "AddressSanitizer's own allocator keeps freed blocks in quarantine";
    constexpr size_t blockSize = 1000, blocks = 32 * 1000;   // 32 MB, each below the mmap threshold
    std::vector<std::unique_ptr<char[]>> heap(blocks);
    for (auto &block : heap) {
        block.reset(new char[blockSize]);
        std::fill_n(block.get(), blockSize, char(1));
    }
    // Every block but the last: the heap's top stays in use, so only a release of the free
    // pages inside the heap gives this memory back.
    for (size_t i = 0; i + 1 < blocks; ++i)
        heap[i].reset();
    const qint64 before = residentBytes();
    releaseFreedMemory();
    EXPECT_LT(residentBytes(), before - 24 * 1000 * 1000);
}

TEST(FreedMemory, LargeBlocksLeaveTheResidentSetWhenFreedAfterAHugeOne)
{
    if (!AddressSpaceLimitApplies)
        GTEST_SKIP() << "AddressSanitizer's own allocator keeps freed blocks in quarantine";
    mapLargeBlocksApart();
    // A huge block freed would otherwise make the heap the home of every smaller block.
    std::unique_ptr<char[]> huge(new char[16 << 20]);
    huge[0] = 1;
    huge.reset();
    const qint64 before = residentBytes();
    std::unique_ptr<char[]> large(new char[4 << 20]);
    std::fill_n(large.get(), 4 << 20, char(1));
    large.reset();
    EXPECT_LT(residentBytes(), before + (1 << 20));
}
