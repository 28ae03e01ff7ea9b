// Page rectangles, zoom steps and scale, and grid spacing.
#include "canvas/page_geometry.h"

#include "document/vek_document.h"
#include "toolkit/units.h"

#include <algorithm>
#include <cmath>

Rect pageRect(VekDocument &document, int page)
{
    const Size size = document.drawAreaSizePerPage();
    // Page n starts at (n-1) x height; for example, page 3 with height 800 starts at y 1600.
    return Rect(0, float(page - 1) * size.height, size.width, size.height);
}

int pageHoldingY(VekDocument &document, float y)
{
    const float height = document.drawAreaSizePerPage().height;
    // A page height of 0 or below puts everything on page 1.
    if (height <= 0)
        return 1;
    // For example, with a height of 800, y 1600 gives floor(2) + 1 = 3, and y -5 gives 0, which
    // becomes 1.
    const float page = std::floor(y / height) + 1;
    if (!(page >= 1))   // also NaN
        return 1;
    return int(std::min(page, float(document.numberOfPages())));
}

int pageOfLocation(VekDocument &document, float y)
{
    const float height = document.drawAreaSizePerPage().height;
    // For example, with a height of 800, y 800 gives 1 and y 801 gives 2.
    return height > 0 ? int(std::ceil(y / height)) : 1;
}

Point pointRelativeToPage(VekDocument &document, Point p)
{
    const Rect page = pageRect(document, pageHoldingY(document, p.y));
    return {p.x - page.origin.x, p.y - page.origin.y};
}

Rect canvasBounds(VekDocument &document)
{
    const Size size = document.drawAreaSizePerPage();
    return Rect(0, 0, size.width, size.height * float(document.numberOfPages()));
}

int clampedZoom(int percent)
{
    return std::clamp(percent, MinimumZoom, MaximumZoom);
}

int zoomInStep(int percent)
{
    if (percent >= MaximumZoom)
        return percent;
    // For example, 50 becomes 75, 80 becomes 100, 120 becomes 150, 250 becomes 350 and 850 becomes
    // 900.
    if (percent <= 74)
        return percent + 25;
    if (percent <= 99)
        return 100;
    if (percent <= 149)
        return 150;
    if (percent <= 199)
        return 200;
    return std::min(percent + 100, MaximumZoom);
}

int zoomOutStep(int percent)
{
    if (percent <= MinimumZoom)
        return percent;
    // For example, 400 becomes 300, 250 becomes 200, 60 becomes 35 and 20 becomes 10.
    if (percent > 300)
        return percent - 100;
    if (percent > 200)
        return 200;
    if (percent > 150)
        return 150;
    if (percent > 100)
        return 100;
    return std::max(percent - 25, MinimumZoom);
}

double zoomScale(int percent, int resolution, double realWorldFactor)
{
    // The resolution is kept at 1 or more, so it is never divided by zero; 200 % at a resolution
    // of 72 gives 2.
    return percent * 0.01 * 72.0 / std::max(resolution, 1) * realWorldFactor;
}

float gridSpacingForUnit(MeasurementUnit unit, float gridScale)
{
    const float scale = gridScale > 0 ? gridScale : 1.0f;
    float spacing;
    switch (unit) {
    case MeasurementUnit::Centimetres: spacing = 0.5f * scale; break;
    case MeasurementUnit::Inches: spacing = 0.25f * scale; break;
    case MeasurementUnit::Picas: spacing = 2.0f * scale; break;
    default:
        // Pixels (and every unit the unit table treats as pixels): the scale applies as it
        // does for the other units.
        spacing = 20.0f * scale;
        break;
    }
    // The spacing is worked out in the unit, then converted; for example, inches with grid scale 2
    // give 0.5 in.
    return ConvertToPoints(unit, spacing);
}
