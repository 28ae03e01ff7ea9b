#include "platform/foundation/interrupted_writes.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>

#include <unistd.h>

namespace {

// Files written at once: a batch export writes one per worker thread.
constexpr int SlotCount = 64;
constexpr int Free = 0, Filling = 1, Kept = 2;

struct Slot {
    std::atomic<int> state{Free};
    char path[PATH_MAX];
};

Slot keptFiles[SlotCount];

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void removeKeptFiles(int signalNumber)
{
    const int savedErrno = errno;
    for (Slot &slot : keptFiles)
        if (slot.state.load(std::memory_order_acquire) == Kept)
            ::unlink(slot.path);
    // Ended as the signal says, so that the parent sees the signal and not an exit code.
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
    errno = savedErrno;
}

// The handler is set for the signals that would end the program as they are; one that the
// program handles (or ignores) itself is left to it.
void installHandlerOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int signalNumber : EndingSignals) {
            struct sigaction current {};
            if (::sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler != SIG_DFL
                || (current.sa_flags & SA_SIGINFO))
                continue;
            struct sigaction handler {};
            handler.sa_handler = removeKeptFiles;
            sigemptyset(&handler.sa_mask);
            for (const int other : EndingSignals)
                sigaddset(&handler.sa_mask, other);
            ::sigaction(signalNumber, &handler, nullptr);
        }
    });
}

}   // namespace

RemovedOnInterrupt::RemovedOnInterrupt(const QByteArray &path)
{
    if (path.size() >= PATH_MAX)
        return;
    installHandlerOnce();
    for (int i = 0; i < SlotCount; ++i) {
        int expected = Free;
        if (!keptFiles[i].state.compare_exchange_strong(expected, Filling, std::memory_order_acquire))
            continue;
        std::memcpy(keptFiles[i].path, path.constData(), size_t(path.size()) + 1);
        keptFiles[i].state.store(Kept, std::memory_order_release);
        m_slot = i;
        return;
    }
}

RemovedOnInterrupt::~RemovedOnInterrupt()
{
    if (m_slot >= 0)
        keptFiles[m_slot].state.store(Free, std::memory_order_release);
}
