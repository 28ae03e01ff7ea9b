// Bezier paths and their line attributes turned into Qt's paths and pens for painting.
//
// Qt's pen conventions differ from the path's, so the pen is converted here:
//   - dash lengths are in user units on the path and in pen widths in Qt: each length and
//     the phase are divided by the line width;
//   - an odd-length pattern repeats with on and off swapped ([3 1 2] draws 3 on, 1 off,
//     2 on, 3 off, 1 on, 2 off), so it is written out twice; Qt would pad it instead;
//   - a pattern with a negative length or no positive length draws solid;
//   - butt caps and miter joins are the path's defaults; miter joins use Qt's SVG miter,
//     whose limit, like the path's, is the ratio of miter length to line width beyond which
//     the join is bevelled (Qt's plain miter join measures from the join point);
//   - line width 0 is the thinnest line the device can show: Qt's cosmetic pen (one device
//     pixel, "0 w" in PDF); its dash lengths are converted to device pixels with the scale
//     of the current transform, since a cosmetic pen dashes in pixels.
// Flatness has no counterpart in Qt (curves are flattened by the device) and is ignored.
#pragma once

#include "platform/geometry/bezier_path.h"

#include <QPainterPath>
#include <QPen>

// The outline with the path's winding rule as the fill rule.
QPainterPath toQPainterPath(const BezierPath &path);

// A Qt path as a Bezier path: quadratic curves become the cubic curves they are, and a
// sub-path that returns to its start is closed; the fill rule becomes the winding rule.
BezierPath fromQPainterPath(const QPainterPath &path);

// Qt's dash pattern and offset for a pattern in user units at line width `width`;
// `deviceScale` is user units to device pixels. A pattern that repeats within less than
// `minimumPeriod` device pixels comes back solid (an empty pattern) with `coverage`, the
// share of the line its dashes cover, including a cap of `capLength` user units per dash:
// the device cannot show dashes that fine, only their average, and a raster device would
// otherwise draw millions of them one by one. An empty pattern with full coverage means a
// solid line.
struct QtDash {
    QList<qreal> pattern;
    qreal offset = 0;
    qreal coverage = 1;
    bool finerThanDevice = false;   // the pattern came back solid with its coverage
};
QtDash toQtDash(const std::vector<float> &pattern, float phase, float width, qreal deviceScale = 1.0,
                qreal minimumPeriod = 0, qreal capLength = 0);

// A pen with the path's width, cap, join, miter limit and dash, painting with `brush`; a
// dash too fine for the device (see toQtDash) draws a solid line with `brush` faded to the
// dashes' coverage, and `dashesFinerThanDevice` (when given) says so. A width above
// `widestLine` (user units; 0: no bound), which the device cannot tell from a wider one,
// is drawn at that width, the dashes keeping their lengths.
QPen penForPath(const BezierPath &path, const QBrush &brush, qreal deviceScale = 1.0, qreal minimumDashPeriod = 0,
                bool *dashesFinerThanDevice = nullptr, qreal widestLine = 0);
