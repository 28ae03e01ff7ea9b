// Time bounds for tests of threaded work on a shared machine.
#pragma once

#include "platform/foundation/address_space_limit.h"

#include <QtGlobal>

#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <sched.h>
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

// The cores this process may use: those it may run on (fewer than the machine's where it is
// pinned, by taskset or a container's CPU set), fewer still where its control group's CPU
// quota allows less time than that (`cpu.max`, e.g. a container given two CPUs).
inline double usableCores()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    double cores = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? double(CPU_COUNT(&allowed))
                                                                       : double(std::thread::hardware_concurrency());
    QFile quotaFile(QStringLiteral("/sys/fs/cgroup/cpu.max"));
    if (quotaFile.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> quota = quotaFile.readAll().simplified().split(' ');
        bool limited = false, periodRead = false;
        const double perPeriod = quota.value(0).toDouble(&limited), period = quota.value(1).toDouble(&periodRead);
        if (limited && periodRead && period > 0)
            cores = std::min(cores, perPeriod / period);
    }
    return std::max(1.0, cores);
}

// The bounds are set to hold on this many free cores: work spread over the thread pool (tiles
// drawn side by side, pictures decoded in parallel, the other tests of a run) takes longer on
// fewer, up to this many times as long on one.
constexpr double BoundsHoldOnCores = 4;

// `ms` as it holds on free cores, stretched where the process may use fewer cores than the
// bounds assume, and by the other programs' threads on them: by the one-minute load average
// beyond the machine's cores, doubled because that average lags the bursts of tests run side
// by side, or by twice the contention measured now where there is any, whichever is more.
inline qint64 boundOnThisMachine(qint64 ms)
{
    double load[1] = {0};
    getloadavg(load, 1);
    const double contention = contentionNow();
    const double fewerCores = std::max(1.0, BoundsHoldOnCores / usableCores());
    const double busyCores = std::max(
        {1.0, 2 * load[0] / std::thread::hardware_concurrency(), contention > 1.1 ? 2 * contention : 1});
    return qint64(double(ms) * fewerCores * busyCores);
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
