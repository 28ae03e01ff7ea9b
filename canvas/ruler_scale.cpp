// The rulers' scale: major steps, subdivisions and labels by unit and zoom.
#include "canvas/ruler_scale.h"

#include "toolkit/units.h"

#include <cmath>
#include <cstdlib>

namespace {

// A subdivision tick between two major steps, at a fraction of the base.
struct Subdivision {
    double fraction;
    int length;
};

std::vector<Subdivision> subdivisions(MeasurementUnit unit, double z)
{
    std::vector<Subdivision> out;
    switch (unit) {
    case MeasurementUnit::Centimetres:
        if (z >= 0.5)
            out.push_back({0.25, 3});
        out.push_back({0.5, 5});
        if (z >= 0.5)
            out.push_back({0.75, 3});
        break;
    case MeasurementUnit::Inches:
        for (int eighth = 1; eighth < 8; ++eighth) {
            if (eighth == 4)
                out.push_back({0.5, 5});
            else if (eighth % 2 == 0 && z >= 0.5)
                out.push_back({eighth / 8.0, 3});
            else if (eighth % 2 == 1 && z >= 0.75)
                out.push_back({eighth / 8.0, 2});
        }
        break;
    case MeasurementUnit::Picas: {
        // The fractions are summed step by step, as the scale has always placed them: the
        // small drift decides some floor() results.
        double fraction = 0;
        for (int k = 1; k <= 19; ++k) {
            fraction += 0.05;
            if (k % 2 == 1) {
                if (z >= 1.0)
                    out.push_back({fraction, 2});
            } else if (z >= 0.5) {
                out.push_back({fraction, k % 4 == 0 && z >= 1.0 ? 5 : 3});
            }
        }
        break;
    }
    default:
        if (z >= 0.5) {
            double fraction = 0;
            for (int k = 1; k <= 9; ++k) {
                fraction += 0.1;
                out.push_back({fraction, 5});
            }
        }
        break;
    }
    return out;
}

bool divides(long long divisor, long long value)
{
    return std::llabs(value) % divisor == 0;
}

}   // namespace

// The length, in points, that rulerBase scales by the zoom factor to get one major step on screen.
double rulerBaseFactor(MeasurementUnit unit)
{
    switch (unit) {
    case MeasurementUnit::Centimetres: return 56.7;
    case MeasurementUnit::Inches: return 72;
    case MeasurementUnit::Picas: return 120;
    default: return 100;
    }
}

int rulerLabelStep(MeasurementUnit unit)
{
    switch (unit) {
    case MeasurementUnit::Centimetres: return 2;
    case MeasurementUnit::Inches: return 1;
    case MeasurementUnit::Picas: return 10;
    default: return 100;
    }
}

// Skipping the multiply at 72 changes nothing, since 72/72 is 1. Example: zoom 1, a 96 dpi screen
// and a 300 dpi document give 1 × 96/72 × 300/72 ≈ 5.56.
double rulerZoomFactor(double canvasZoomFactor, bool realWorld, double screenResolution, int documentResolution)
{
    double z = canvasZoomFactor;
    if (realWorld) {
        z *= screenResolution / 72.0;
        if (documentResolution != 72)
            z *= documentResolution / 72.0;
    }
    return z;
}

double rulerStepInCanvasUnits(MeasurementUnit unit, bool realWorld, int documentResolution)
{
    const double step = rulerBaseFactor(unit);
    // A document resolution of 0 or below falls back to plain points. Example: inches at 300 dpi
    // give 72 × 300/72 = 300 canvas units.
    return realWorld && documentResolution > 0 ? step * documentResolution / 72.0 : step;
}

double rulerBase(double zoomFactor, MeasurementUnit unit)
{
    const double base = zoomFactor * rulerBaseFactor(unit);
    // The floor keeps rulerTicks' loop moving forward, since rulerTicks refuses a base below 1.0.
    return base < 1.0 ? 1.0 : base;
}

// The value is the label number, not the step index: for centimetres step i carries 2i.
bool isLabelledStep(MeasurementUnit unit, double z, long long value)
{
    if (z >= 1.0)
        return true;
    const bool inUnitTable = int(unit) >= 0 && int(unit) <= 4;
    if (!inUnitTable)
        return false;
    // Example: centimetres at zoom 0.6 label values divisible by 5, that is 0, 10, 20, so every
    // fifth step. Inches below 0.75 label every second step.
    if (z >= 0.5) {
        if (unit == MeasurementUnit::Centimetres)
            return divides(5, value);
        if (unit == MeasurementUnit::Inches && z < 0.75)
            return divides(2, value);
        return true;
    }
    // Below 50 % centimetres, picas and pixels label every fifth, tenth and tenth step, and inches
    // every fourth.
    switch (unit) {
    case MeasurementUnit::Centimetres: return divides(10, value);
    case MeasurementUnit::Inches: return divides(4, value);
    case MeasurementUnit::Picas: return divides(100, value);
    default: return divides(1000, value);
    }
}

std::vector<RulerTick> rulerTicks(MeasurementUnit unit, double z, double base, double origin, double from, double to)
{
    std::vector<RulerTick> ticks;
    // These checks make the loop below finite. !(z > 0) also rejects NaN.
    if (!(z > 0) || !(base >= 1.0) || !std::isfinite(base) || !std::isfinite(origin) || !std::isfinite(from)
        || !std::isfinite(to) || to <= from)
        return ticks;
    const std::vector<Subdivision> marks = subdivisions(unit, z);
    // Centimetre marks are rounded to the nearest pixel, all others floored.
    const bool centimetres = unit == MeasurementUnit::Centimetres;
    // The +0.5 puts a one-pixel line on a pixel centre.
    const auto snap = [centimetres](double p) { return (centimetres ? std::round(p) : std::floor(p)) + 0.5; };
    const auto keep = [&](const RulerTick &tick) {
        if (tick.position >= from && tick.position < to)
            ticks.push_back(tick);
    };
    // The loop starts at the last major step at or before `from`, so its subdivisions inside the
    // range are still drawn. Example: origin 10, base 72 and from 100 give i = floor(90/72) = 1
    // and p = 82. The major tick at 82 is dropped by keep, but the half mark at 118 is kept.
    for (long long i = (long long)std::floor((from - origin) / base); origin + double(i) * base < to; ++i) {
        const double p = origin + double(i) * base;
        const long long value = i * rulerLabelStep(unit);
        const bool labelled = isLabelledStep(unit, z, value);
        // Major ticks are always rounded, whatever the unit. A labelled tick is 10 long, an
        // unlabelled one 5.
        keep({std::round(p) + 0.5, labelled ? 10 : 5, true, labelled, int(value)});
        for (const Subdivision &mark : marks)
            keep({snap(p + mark.fraction * base), mark.length, false, false, 0});
    }
    return ticks;
}

double rulerLineLocation(double location)
{
    // Example: a location of 12.7 puts the line at 12.5.
    return std::floor(location) + 0.5;
}
