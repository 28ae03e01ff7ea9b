// Huge pages for the large blocks a writer fills: each fresh 4 KiB page costs the process
// a fault, and for a block of megabytes written once those faults took longer than the
// writing. Advised blocks come in 2 MiB at a fault, and their lookups miss the TLB less.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// The size of a transparent huge page on x86-64.
constexpr std::uintptr_t HugePageSize = std::uintptr_t(2) << 20;

// From this size on a block is worth advising.
constexpr std::size_t HugePagesFrom = std::size_t(8) << 20;

// Asks for huge pages over the whole 2 MiB pages inside the block. Only a hint: the kernel
// may decline. The block is then no longer one mapping to remap as a whole: grow it by
// copying, not by reallocating.
void adviseHugePages(void *block, std::size_t size);

// An allocator whose large blocks are advised before anything is written to them.
template <typename T> struct HugePageAllocator {
    using value_type = T;

    HugePageAllocator() = default;
    template <typename U> HugePageAllocator(const HugePageAllocator<U> &) {}

    T *allocate(std::size_t count)
    {
        T *const block = std::allocator<T>().allocate(count);
        if (count * sizeof(T) >= HugePagesFrom)
            adviseHugePages(block, count * sizeof(T));
        return block;
    }
    void deallocate(T *block, std::size_t count) { std::allocator<T>().deallocate(block, count); }

    template <typename U> bool operator==(const HugePageAllocator<U> &) const { return true; }
};
