// How finely an SVG import draws the pictures it makes (fills drawn as images, and layers:
// groups with opacity, masks, blend modes, filtered elements): in pixels per point of the
// page, as fine as the drawing is shown or exported at, so that a large export stays sharp
// and a small one makes small pictures. All of them share one budget of pixels
// (svg_import_limits.h), beyond which they come at a lower resolution.
#pragma once

#include "platform/geometry/geometry.h"

#include <QSize>

#include <functional>
#include <optional>

// A drawing opened in a window: sharp up to a zoom of 200 %.
inline constexpr double SvgWindowPicturePixelsPerPoint = 2;

// The page area one picture covers at the full resolution (square points, a page of 1,000 by
// 1,000 points); a larger picture comes at a lower resolution.
inline constexpr double SvgPictureMaximumArea = 1e6;

struct SvgPictureResolution {
    double pixelsPerPoint = SvgWindowPicturePixelsPerPoint;
    // When set, the pixels per point for the page the file gives (its size in points), in
    // place of pixelsPerPoint: a conversion into a given number of pixels knows its
    // resolution only once it knows the page.
    std::function<double(const Size &page)> forPage;

    // The pixels per point for the page, or for a file that gives none.
    double pixelsPerPointFor(const std::optional<Size> &page) const;
};

// The pixels of a picture over `area` (points) at `pixelsPerPoint`: fewer, in proportion,
// where the picture would cover more than SvgPictureMaximumArea or hold more than `allowed`
// pixels; at least one each way.
QSize svgPicturePixels(const Size &area, double pixelsPerPoint, double allowed);

// The pixels a picture over `area` would hold at `pixelsPerPoint`, within what one picture
// may cover.
double svgFullPicturePixels(const Size &area, double pixelsPerPoint);
