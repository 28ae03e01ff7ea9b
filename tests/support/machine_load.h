// Time bounds for tests of threaded work on a shared machine.
#pragma once

#include "platform/foundation/address_space_limit.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <thread>

// `ms` as it holds on free cores, stretched by the other programs' threads on them: by the
// one-minute load average beyond the cores, doubled because that average lags the bursts of
// tests run side by side.
inline qint64 boundOnThisMachine(qint64 ms)
{
    double load[1] = {0};
    getloadavg(load, 1);
    return qint64(double(ms) * std::max(1.0, 2 * load[0] / std::thread::hardware_concurrency()));
}

// `ms` as it holds in an optimised build on free cores, in this build on this machine: the
// sanitizers' build runs the same work up to ten times slower (AddressSanitizer's checks and
// its own allocator), and the load stretches it as above.
inline qint64 boundInThisBuildOnThisMachine(qint64 ms)
{
    return boundOnThisMachine(AddressSpaceLimitApplies ? ms : 10 * ms);
}
