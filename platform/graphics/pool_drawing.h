// Drawing pieces of one picture side by side on Qt's global thread pool.
#pragma once

#include <cstddef>
#include <functional>

// Where a lone piece is drawn: by the caller, whose large fills Qt's engine then splits among
// the pool's threads (quickest in a long-lived window, whose pool threads are already
// running), or whole on one pool thread (a conversion that draws one piece and ends would
// only pay for starting the threads its fills are split among).
enum class LonePiece { OnCaller, OnPoolThread };

// Runs work(0) .. work(count - 1), each once, on up to `threads` of Qt's pool threads (0: the
// pool's size) and returns when all are done. Pieces of drawing run there, never on a pool of
// our own: Qt's raster engine hands each large blended fill painted outside that pool to the
// pool in parts and waits for them, which would make every piece wait on the others.
// Where fewer threads can start than asked for, the running ones draw all pieces; where none
// runs and none can start, std::bad_alloc is thrown.
void runOnPoolThreads(size_t count, int threads, const std::function<void(size_t)> &work,
                      LonePiece lone = LonePiece::OnCaller);
