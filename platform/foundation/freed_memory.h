// Giving the memory that a large piece of work freed back to the system.
//
// The C library keeps freed blocks in its heaps for later allocations, and hands back only
// what lies at a heap's top. After an import or a writer's pass has freed its scratch data
// (a parsed file, an operator list), most of that stays counted against the process although
// nothing uses it, and a drawing step on other threads grows new heaps beside it.
#pragma once

// Returns the free pages of every heap to the system; a few milliseconds after large work.
void releaseFreedMemory();

// From now on every block of 128 KB or more is mapped on its own and unmapped when freed.
// The C library otherwise raises that bound to the largest block freed so far (Qt's PDF
// writer frees 16 MB buffers), and later scratch blocks of hundreds of kilobytes come from
// the heap, where they stay resident once freed. The free top of the heap is no longer given
// back at every free (a writer takes it again for the next page): `releaseFreedMemory` gives
// it back after the work. For short-lived programs that write a file.
void mapLargeBlocksApart();

// While it lives, blocks mapped apart (after `mapLargeBlocksApart`) come from the heap, and
// stay there for reuse once freed: around a step that takes and frees the same large buffers
// every time (Qt's PDF writer, two of 16 MB for every page), which otherwise map, fault in
// and unmap them anew each time. Elsewhere it changes nothing.
class LargeBlocksReused {
public:
    LargeBlocksReused();
    ~LargeBlocksReused();
    LargeBlocksReused(const LargeBlocksReused &) = delete;
    LargeBlocksReused &operator=(const LargeBlocksReused &) = delete;
};
