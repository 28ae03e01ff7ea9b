// Ending a program that ran out of memory with a message, not a signal.
//
// An allocation that fails throws std::bad_alloc (operator new, Qt's containers); where no
// caller takes it, the C++ runtime ends the process with SIGABRT and a line about an
// exception, which a script or a batch sees as a crash. Code that meets a failed allocation
// without an exception (a null QImage) throws it too, rather than writing through null.
#pragma once

#include <cstddef>

// From now on an exception nothing catches (on any thread) ends the process with a message
// on standard error naming the program, and exit status 1: "out of memory" for a failed
// allocation, the exception's own text otherwise.
void endUncaughtExceptionsWithAMessage(const char *programName);

// Throws std::bad_alloc unless `bytes` more of address space can be mapped now. Called before
// work in a library that crashes, rather than fails, when an allocation fails (fontconfig
// loading a font, Qt's raster engine drawing a tile), so that a process short of memory ends
// with the message.
void requireMemoryHeadroom(size_t bytes);

// The room asked for before such work: more than a font's loading or a tile's fills take.
constexpr size_t LibraryWorkHeadroom = size_t(8) << 20;
