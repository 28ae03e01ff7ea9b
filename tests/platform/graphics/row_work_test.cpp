// A run's progress as another thread watches it: passes start and end on the run's thread
// while the watcher reads, and what it reads never goes back.
#include "platform/graphics/parallel_rows.h"

#include <gtest/gtest.h>

#include <thread>

TEST(RowWork, FractionNeverGoesBackWhilePassesStartAndEnd)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        RowWork work;
        constexpr int passes = 20000;
        work.expectPasses(passes);
        std::atomic<bool> ended{false};
        std::thread runner([&] {
            const RowWorkScope scope(work);
            for (int pass = 0; pass < passes; ++pass)
                serialRows(16, 1, [](int, int) {});
            ended = true;
        });
        double last = 0;
        bool wentBack = false;
        while (!ended) {
            const double now = work.fractionDone();
            wentBack = wentBack || now < last;
            last = now;
        }
        runner.join();
        ASSERT_FALSE(wentBack) << "attempt " << attempt;
        EXPECT_DOUBLE_EQ(work.fractionDone(), 1.0);
    }
}
