// The timed tests' bounds stretch where the process may use fewer cores than they assume.
#include "tests/support/machine_load.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <thread>

namespace {

// Runs `check` on a thread pinned to the first core this process may use (a thread's
// affinity is what sched_getaffinity(0) reads), as `taskset -c N` would pin a test.
template <typename Check> void onOneCore(Check check)
{
    std::thread pinned([&] {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
        int first = 0;
        while (!CPU_ISSET(first, &allowed))
            ++first;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        check();
    });
    pinned.join();
}

}   // namespace

TEST(MachineLoad, BoundsStretchOnFewerCoresThanTheyAssume)
{
    onOneCore([] {
        EXPECT_EQ(usableCores(), 1);
        EXPECT_GE(boundOnThisMachine(1000), qint64(1000 * BoundsHoldOnCores));
    });
    // With every core the machine lends this process, the bound stretches only by the
    // cores it lacks.
    const double cores = usableCores();
    EXPECT_GE(cores, 1);
    EXPECT_LE(cores, std::thread::hardware_concurrency());
    EXPECT_GE(boundOnThisMachine(1000), qint64(1000 * std::max(1.0, BoundsHoldOnCores / cores)));
}
