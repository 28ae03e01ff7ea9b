// The heap of a conversion of a big file, in huge pages.
//
// Converting a file of tens of megabytes makes millions of small allocations that touch a
// heap of many times the file's size once; on a virtual machine the 4 KiB page faults and
// TLB misses of that heap cost a third of the work. The C library lays its heaps out in
// transparent huge pages when its tunable asks for it (every heap, the threads' too, with
// no more memory than in small pages), but reads its tunables only as the process starts.
#pragma once

// When the command line names an existing file of 8 MiB or more, starts the program again
// with the huge-page tunable added to the environment; returns when there is no such file,
// the tunable is already set (by the user or by the first start), or the start fails.
void restartWithHugePagesForBigInputs(char *argv[]);
