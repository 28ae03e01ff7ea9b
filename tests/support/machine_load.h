// Time bounds for tests of threaded work on a shared machine.
#pragma once

#include "platform/foundation/address_space_limit.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <thread>

// How many times longer than its own CPU time a short busy loop takes now: 1 on a free
// core, more as other threads take turns on it. Unlike the load average it sees a burst of
// tests started a moment ago.
inline double contentionNow()
{
    const auto seconds = [](clockid_t clock) {
        timespec now{};
        clock_gettime(clock, &now);
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    };
    const double wallStart = seconds(CLOCK_MONOTONIC), cpuStart = seconds(CLOCK_THREAD_CPUTIME_ID);
    volatile unsigned sink = 0;
    double cpu = 0, wall = 0;
    do {
        for (unsigned i = 0; i < 100000; ++i)
            sink = sink + i;
        cpu = seconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
        wall = seconds(CLOCK_MONOTONIC) - wallStart;
    } while (cpu < 0.02 && wall < 1);
    return cpu > 0 ? wall / cpu : 1;
}

// `ms` as it holds on free cores, stretched by the other programs' threads on them: by the
// one-minute load average beyond the cores, doubled because that average lags the bursts of
// tests run side by side, or by twice the contention measured now where there is any,
// whichever is more.
inline qint64 boundOnThisMachine(qint64 ms)
{
    double load[1] = {0};
    getloadavg(load, 1);
    const double contention = contentionNow();
    const double stretch = std::max(
        {1.0, 2 * load[0] / std::thread::hardware_concurrency(), contention > 1.1 ? 2 * contention : 1});
    return qint64(double(ms) * stretch);
}

// `ms` as it holds in an optimised build on free cores, in this build on this machine: the
// sanitizers' build runs the same work up to fifty times slower where it allocates much
// (AddressSanitizer's checks, its own allocator and the whole stack it records for every
// allocation: a 900 KB style sheet takes 4 s optimised and 196 s there), and the load
// stretches it as above. There the bounds catch hangs, not slowness.
inline qint64 boundInThisBuildOnThisMachine(qint64 ms)
{
    return boundOnThisMachine(AddressSpaceLimitApplies ? ms : 50 * ms);
}
