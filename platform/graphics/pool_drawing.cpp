#include "platform/graphics/pool_drawing.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>

void runOnPoolThreads(size_t count, int threads, const std::function<void(size_t)> &work, LonePiece lone)
{
    QThreadPool &pool = *QThreadPool::globalInstance();
    const int workers = std::clamp(threads > 0 ? threads : pool.maxThreadCount(), 1, int(std::max<size_t>(count, 1)));
    std::atomic<size_t> next{0};
    const auto drawPieces = [&] {
        for (size_t i = next++; i < count; i = next++)
            work(i);
    };
    // A caller that is itself a pool thread draws pieces too, and asks only for threads that
    // are free: waiting for queued helpers could wait for itself. Any other caller waits.
    const bool callerInPool = pool.contains(QThread::currentThread());
    if (count == 0 || (count == 1 && (lone == LonePiece::OnCaller || callerInPool))) {
        drawPieces();
        return;
    }
    // Qt's pool and semaphore order the hand-over through futexes that ThreadSanitizer cannot
    // see; these two atomics state the same ordering where it can.
    std::atomic<bool> handedOver{false};
    std::atomic<int> workersDone{0};
    handedOver.store(true, std::memory_order_release);
    QSemaphore finished;
    int helpers = 0;
    for (int w = callerInPool ? 1 : 0; w < workers; ++w) {
        const auto help = [&] {
            (void)handedOver.load(std::memory_order_acquire);
            drawPieces();
            workersDone.fetch_add(1, std::memory_order_release);
            finished.release();
        };
        if (!callerInPool)
            pool.start(help);
        else if (!pool.tryStart(help))
            break;
        ++helpers;
    }
    if (callerInPool)
        drawPieces();
    finished.acquire(helpers);
    (void)workersDone.load(std::memory_order_acquire);
}
