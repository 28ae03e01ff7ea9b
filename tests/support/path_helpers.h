// Test helpers for Bezier paths: building polylines and looking at element kinds and points.
#pragma once

#include "platform/geometry/affine_transform.h"
#include "platform/geometry/bezier_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

inline BezierPath polyline(std::initializer_list<Point> points)
{
    BezierPath path;
    // The path is empty only until the first point, so that point makes a move-to and each later
    // one a line-to: three points give kinds 0, 1, 1, and an empty list gives an empty path.
    for (Point p : points)
        path.isEmpty() ? path.moveToPoint(p) : path.lineToPoint(p);
    return path;
}

// The path scaled and moved so that its bounds fill `r`.
inline BezierPath fittedInto(BezierPath path, const Rect &r)
{
    const Rect from = path.bounds();
    // Read from the last call back, a point is moved so the bounds start at the origin, scaled to
    // r's size, then moved to r's corner: bounds (2, 2, 4, 4) into (0, 0, 8, 8) take x = 6 to 4,
    // then 8, then 8. The bounds need a nonzero width and height.
    AffineTransform fit;
    fit.translateXBy(r.minX(), r.minY());
    fit.scaleXBy(r.width() / from.width(), r.height() / from.height());
    fit.translateXBy(-from.minX(), -from.minY());
    path.transformUsingAffineTransform(fit);
    return path;
}

// The element kinds, 0 move-to, 1 line-to, 2 curve-to, 3 close-path.
inline std::vector<int> kinds(const BezierPath &path)
{
    std::vector<int> out;
    for (const PathElement &e : path.elements())
        out.push_back(int(e.kind));
    return out;
}

inline ::testing::AssertionResult pointNear(Point actual, Point expected, float tolerance = 1e-4f)
{
    // Each axis is checked on its own, with the tolerance included, so this bounds a square around
    // the expected point rather than a distance.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not near (" << expected.x
                                         << ", " << expected.y << ")";
}

inline bool allFinite(const BezierPath &path)
{
    for (const PathElement &e : path.elements()) {
        // Only the element's own points are read, pointCount of them, so a close-path has nothing
        // checked.
        for (int i = 0; i < e.pointCount(); ++i) {
            if (!std::isfinite(e.points[i].x) || !std::isfinite(e.points[i].y))
                return false;
        }
    }
    return true;
}
