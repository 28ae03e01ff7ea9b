#include "platform/graphics/pool_drawing.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <vector>

namespace {

// Qt's pool hands a task to a thread it has just started and does not notice when the thread
// could not start (no memory for its stack, no processes left): the task is lost, and whoever
// waits for it, these pieces or the parts Qt's raster engine splits a large fill into, waits
// forever. So before asking for threads that are not running yet, we find out how many can
// start, and the pool is never let grow past those and the ones running.

// Pool threads that have drawn pieces, counted while they run.
std::atomic<int> runningPoolThreads{0};

struct RunningMark {
    bool counted = false;
    ~RunningMark()
    {
        if (counted)
            --runningPoolThreads;
    }
};
thread_local RunningMark runningMark;

void markAsRunning()
{
    if (!runningMark.counted) {
        runningMark.counted = true;
        ++runningPoolThreads;
    }
}

void *doNothing(void *)
{
    return nullptr;
}

// How many of `wanted` threads with `stackSize` bytes of stack (0: the default, as Qt's
// threads have) can run side by side now. Each holds its stack until it is joined.
int startableThreads(int wanted, unsigned stackSize)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (stackSize > 0)
        pthread_attr_setstacksize(&attributes, stackSize);
    std::vector<pthread_t> started;
    started.reserve(size_t(wanted));
    for (pthread_t thread; int(started.size()) < wanted; started.push_back(thread))
        if (pthread_create(&thread, &attributes, doNothing, nullptr) != 0)
            break;
    for (const pthread_t thread : started)
        pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    return int(started.size());
}

// The pool's size as the program set it, and whether it was made smaller.
std::mutex sizing;
int fullPoolSize = 0;

// How many of `wanted` pool threads the pieces may use: those running and as many more as can
// start. The pool is made as small, or given its full size back when all its threads can run.
// None at all throws std::bad_alloc: nothing could draw, not even the caller, whose fills Qt
// would hand to threads that never start.
int usablePoolThreads(QThreadPool &pool, int wanted)
{
    const std::lock_guard lock(sizing);
    if (fullPoolSize == 0)
        fullPoolSize = pool.maxThreadCount();
    const bool shrunk = pool.maxThreadCount() < fullPoolSize;
    const int running = runningPoolThreads.load();
    const int asked = shrunk ? fullPoolSize : std::min(wanted, fullPoolSize);
    if (asked <= running)
        return wanted;
    const int startable = startableThreads(asked - running, pool.stackSize());
    const int usable = running + startable;
    if (usable == 0)
        throw std::bad_alloc();
    if (usable < asked || shrunk)
        pool.setMaxThreadCount(usable < asked ? usable : fullPoolSize);
    return std::min(wanted, usable);
}

}   // namespace

void runOnPoolThreads(size_t count, int threads, const std::function<void(size_t)> &work, LonePiece lone)
{
    QThreadPool &pool = *QThreadPool::globalInstance();
    std::atomic<size_t> next{0};
    const auto drawPieces = [&] {
        for (size_t i = next++; i < count; i = next++)
            work(i);
    };
    // A caller that is itself a pool thread draws pieces too, and asks only for threads that
    // are free: waiting for queued helpers could wait for itself. Any other caller waits.
    const bool callerInPool = pool.contains(QThread::currentThread());
    if (callerInPool)
        markAsRunning();
    if (count == 0 || (count == 1 && (lone == LonePiece::OnCaller || callerInPool))) {
        drawPieces();
        return;
    }
    const int wanted = std::clamp(threads > 0 ? threads : pool.maxThreadCount(), 1, int(std::max<size_t>(count, 1)));
    const int workers = usablePoolThreads(pool, wanted);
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
            markAsRunning();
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
