// Every filter type, run as the panel runs it over a large picture, stops soon after it is
// asked to and gives nothing. The runs are threaded: each is stopped several times, at
// different points.
#include "panels/filters/filter_runner.h"
#include "panels/filters/filter_types.h"
#include "platform/graphics/parallel_rows.h"
#include "tests/support/machine_load.h"
#include "tests/support/widget_app.h"

#include "tests/support/photo_picture.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPainter>

#include <chrono>
#include <limits>
#include <thread>

TEST(FilterRunnerStop, EveryTypeStopsWithinATenthOfASecondAndGivesNothing)
{
    ensureWidgetApp();
    // A picture as the panel keeps it, and one with straight alpha as a file gives it (the
    // filters convert it first, which is a pass of its own).
    const QImage premultiplied = photoLikePicture(2400, 1800);
    const QImage straightAlpha = premultiplied.convertToFormat(QImage::Format_ARGB32);
    const struct {
        const QImage &input;
        int delayMs;
    } stops[] = {{straightAlpha, 2}, {straightAlpha, 30}, {premultiplied, 15}, {premultiplied, 60}};
    // The shading image and the engine start once a process, not in a run.
    for (int type = 0; type < filterTypeCount; ++type)
        outputImageOf(photoLikePicture(16, 16), {type, sliderValuesFor(type, {}), Point(8, 8)});
    for (int type = 0; type < filterTypeCount; ++type)
        for (const auto &stop : stops) {
            SCOPED_TRACE(std::string(filterTypeAt(type)->filterName) + " stopped after " + std::to_string(stop.delayMs)
                         + " ms, format " + std::to_string(stop.input.format()));
            // A filter that does not look for the stop runs on every time; a stop delayed by
            // other programs taking the cores is not: the quickest of five stops counts.
            qint64 quickest = std::numeric_limits<qint64>::max();
            for (int attempt = 0; attempt < 5 && quickest >= boundInThisBuildOnThisMachine(100); ++attempt) {
                RowWork work;
                std::vector<std::optional<FilterOutput>> outputs;
                std::thread runner([&] {
                    outputs = runFilterSteps(stop.input, {{type, sliderValuesFor(type, {}), Point(1200, 900)}}, work);
                });
                std::this_thread::sleep_for(std::chrono::milliseconds(stop.delayMs));
                // A run whose last pass had not ended when asked to stop must give nothing.
                const bool lastPassEnded = work.passesMade() >= work.passesExpected();
                QElapsedTimer stopping;
                stopping.start();
                work.requestStop();
                runner.join();
                quickest = std::min(quickest, stopping.elapsed());
                ASSERT_EQ(outputs.size(), 1u);
                EXPECT_TRUE(!outputs[0] || lastPassEnded);
            }
            EXPECT_LT(quickest, boundInThisBuildOnThisMachine(100));
        }
}
