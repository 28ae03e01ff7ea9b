/*
 * Runs a chain of filter steps on a picture. For each step, outputImageOf builds a filter from the
 * settings, takes its output image and margin, and records a filter-stack entry. runFilterSteps
 * first runs the chain on a 16 by 16 copy under a separate RowWork, only to count the passes so
 * that progress has a total. It then runs the real steps under the caller's RowWork, feeding each
 * output into the next step.
 */
#include "panels/filters/filter_runner.h"

#include "panels/filters/filter_stack.h"
#include "panels/filters/filter_types.h"
#include "platform/graphics/parallel_rows.h"

std::optional<FilterOutput> outputImageOf(const QImage &image, const FilterSettings &settings)
{
    if (image.isNull())
        return std::nullopt;
    std::optional<ImageFilter> recorded;
    // filterForType also fills `recorded`, and the stack entry is made from that.
    const std::optional<ImageFilter> filter = filterForType(settings.type, image, settings.sliders, settings.center,
                                                            lightballImage(), &recorded);
    if (!filter)
        return std::nullopt;
    QImage output = filter->outputImage();
    if (output.isNull())
        return std::nullopt;
    return FilterOutput{std::move(output), filter->outputMargin(), filterStackEntry(*recorded)};
}

std::vector<std::optional<FilterOutput>> runFilterSteps(const QImage &image, const std::vector<FilterSettings> &steps,
                                                        RowWork &work)
{
    {
        // The passes the steps make do not depend on the picture's size: count them on a
        // small one, for the share of the whole that each pass stands for.
        RowWork dry;
        const RowWorkScope counting(dry);
        // The small copy still passes through every step, so the dry run counts the same passes
        // that the full run will make.
        QImage small = image.isNull() ? QImage() : image.scaled(16, 16);
        for (const FilterSettings &step : steps)
            if (auto output = outputImageOf(small, step))
                small = output->image;
        // The caller's work is told the pass total before any real pass runs.
        work.expectPasses(dry.passesMade());
    }
    const RowWorkScope running(work);
    std::vector<std::optional<FilterOutput>> outputs;
    QImage current = image;
    for (const FilterSettings &step : steps) {
        // Once a stop is asked for, each remaining step gets an absent output, so the result
        // always has one entry per step.
        outputs.push_back(work.stopRequested() ? std::nullopt : outputImageOf(current, step));
        // A step without output leaves `current` unchanged, so the next step works on the last
        // good image.
        if (outputs.back())
            current = outputs.back()->image;
    }
    return outputs;
}

const QImage &lightballImage()
{
    // The light ball is loaded and converted once, then shared by every call.
    static const QImage ball =
        QImage(QStringLiteral(":/images/lightball.png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return ball;
}
