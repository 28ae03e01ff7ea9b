// The heap of a short-lived host in huge pages. Reading a document makes many small
// allocations that touch tens of megabytes once; on a virtual machine each 4 KiB page fault
// costs far more than the work done on the page, and for a 10,000-object document the
// faults were a third of the thumbnailer's time. Huge pages (transparent, asked for with
// madvise) cut the faults 512-fold where the kernel has them, and cost nothing where it has
// not.
#pragma once

#include <cstddef>

// Reserves `bytes` of address space at the top of the heap, asks for huge pages there, and
// keeps large blocks (below 32 MiB) in the heap rather than in mappings of their own, so
// that what the process allocates next lands there. For programs that end soon after their
// work: the heap is never trimmed. Does nothing under AddressSanitizer, whose allocator is
// its own.
void reserveHeapInHugePages(size_t bytes);
