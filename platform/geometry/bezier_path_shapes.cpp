// The Bezier path's ready-made outlines: rectangles, ovals, rounded rectangles, polylines
// and arcs (by angles and by tangents).
#include "platform/geometry/bezier_path.h"

#include <algorithm>
#include <cmath>

namespace {

// Control-point distance of a quarter circle of radius 1 drawn as one cubic curve.
constexpr double quarterCircleKappa = 0.55228474983079334;

double radians(double degrees)
{
    return degrees * M_PI / 180.0;
}

// Geometry here is worked out in double and narrowed to float only when a point is made, so
// rounding is not compounded along the way.
Point pointAt(double x, double y)
{
    return {float(x), float(y)};
}

}   // namespace

BezierPath BezierPath::bezierPathWithRect(const Rect &r)
{
    BezierPath path;
    path.appendBezierPathWithRect(r);
    return path;
}

BezierPath BezierPath::bezierPathWithOvalInRect(const Rect &r)
{
    BezierPath path;
    path.appendBezierPathWithOvalInRect(r);
    return path;
}

// Traces min-min, max-min, max-max, min-max and closes; corners come from minX/maxX, so a
// rectangle with a negative width or height starts at the same corner.
void BezierPath::appendBezierPathWithRect(const Rect &r)
{
    moveToPoint({r.minX(), r.minY()});
    lineToPoint({r.maxX(), r.minY()});
    lineToPoint({r.maxX(), r.maxY()});
    lineToPoint({r.minX(), r.maxY()});
    closePath();
}

// Four cubic quarter-arcs, starting at the rightmost point and passing bottom (cx, cy+ry), left
// and top before returning. Each control point lies along the tangent at kappa times the radius.
// Example: rect (0, 0, 100, 50) gives cx 50, cy 25, rx 50, ry 25, and the first arc ends at (50,
// 50) with controls (100, 38.8) and (77.6, 50).
void BezierPath::appendBezierPathWithOvalInRect(const Rect &r)
{
    const double cx = (double(r.minX()) + r.maxX()) / 2, cy = (double(r.minY()) + r.maxY()) / 2;
    const double rx = (double(r.maxX()) - r.minX()) / 2, ry = (double(r.maxY()) - r.minY()) / 2;
    const double kx = rx * quarterCircleKappa, ky = ry * quarterCircleKappa;
    moveToPoint(pointAt(cx + rx, cy));
    curveToPoint(pointAt(cx, cy + ry), pointAt(cx + rx, cy + ky), pointAt(cx + kx, cy + ry));
    curveToPoint(pointAt(cx - rx, cy), pointAt(cx - kx, cy + ry), pointAt(cx - rx, cy + ky));
    curveToPoint(pointAt(cx, cy - ry), pointAt(cx - rx, cy - ky), pointAt(cx - kx, cy - ry));
    curveToPoint(pointAt(cx + rx, cy), pointAt(cx + kx, cy - ry), pointAt(cx + rx, cy - ky));
    closePath();
}

// Only the first point of an empty path starts a subpath; otherwise every point is joined by a
// line from the current point. A count of zero or less adds nothing.
void BezierPath::appendBezierPathWithPoints(const Point *points, int count)
{
    for (int i = 0; i < count; ++i) {
        if (i == 0 && isEmpty())
            moveToPoint(points[i]);
        else
            lineToPoint(points[i]);
    }
}

// Expects the current point to be at the arc's start already and adds only curves. Sweeps that are
// not finite or pass a full turn add nothing.
void BezierPath::appendArcSegments(Point center, double radius, double startRadians, double sweepRadians)
{
    if (!std::isfinite(sweepRadians) || std::fabs(sweepRadians) > 2 * M_PI + 1e-9)
        return;
    // Quarter turns at most per segment; the 1e-9 keeps an exact quarter turn at one segment. A
    // sweep of pi gives 2, and a sweep of 0 gives 1 segment whose curve ends where it started.
    const int segments = std::max(1, int(std::ceil(std::fabs(sweepRadians) / (M_PI / 2) - 1e-9)));
    const double step = sweepRadians / segments;
    // Control distance for a circular segment of angle `step`: for pi/2, 4/3 * tan(pi/8) is about
    // 0.5523, the quarter-circle kappa.
    const double k = 4.0 / 3.0 * std::tan(step / 4) * radius;
    double a = startRadians;
    for (int i = 0; i < segments; ++i) {
        // Each end angle comes from the start and the full sweep rather than by adding `step`, so
        // the last segment ends exactly at start + sweep.
        const double b = startRadians + sweepRadians * (i + 1) / segments;
        const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
        curveToPoint(pointAt(center.x + radius * cb, center.y + radius * sb),
                     pointAt(center.x + radius * ca - k * sa, center.y + radius * sa + k * ca),
                     pointAt(center.x + radius * cb + k * sb, center.y + radius * sb - k * cb));
        a = b;
    }
}

void BezierPath::appendBezierPathWithArcWithCenter(Point center, float radius, float startAngle, float endAngle,
                                                   bool clockwise)
{
    // Angles in degrees; counterclockwise sweeps are made positive and clockwise ones negative.
    // Example: 350 to 10 counterclockwise gives -340 + 360 = 20, and 10 to 350 clockwise gives 340
    // - 360 = -20. A difference of a full turn or more draws one full circle.
    double sweep = double(endAngle) - startAngle;
    if (std::fabs(sweep) >= 360)
        sweep = clockwise ? -360 : 360;
    else if (!clockwise && sweep < 0)
        sweep += 360;
    else if (clockwise && sweep > 0)
        sweep -= 360;
    const double a0 = radians(startAngle);
    const Point start = pointAt(center.x + radius * std::cos(a0), center.y + radius * std::sin(a0));
    if (isEmpty())
        moveToPoint(start);
    else
        lineToPoint(start);
    if (sweep != 0)
        appendArcSegments(center, radius, a0, radians(sweep));
}

// Rounds the corner at point1 between the legs from the current point and towards point2, with a
// circle of radius |radius| touching both legs.
void BezierPath::appendBezierPathWithArcFromPoint(Point point1, Point point2, float radius)
{
    const Point p0 = currentPoint();
    const double v1x = double(p0.x) - point1.x, v1y = double(p0.y) - point1.y;
    const double v2x = double(point2.x) - point1.x, v2y = double(point2.y) - point1.y;
    const double l1 = std::hypot(v1x, v1y), l2 = std::hypot(v2x, v2y);
    const double r = std::fabs(double(radius));
    const double u1x = v1x / l1, u1y = v1y / l1, u2x = v2x / l2, u2y = v2y / l2;
    const double cross = u1x * u2y - u1y * u2x;
    auto joinTo = [this](Point p) {
        if (isEmpty())
            moveToPoint(p);
        else
            lineToPoint(p);
    };
    // A zero-length leg, a zero or NaN radius, or legs in one line (cross product near 0) only
    // draws a line to the corner. The negated tests also send NaN here.
    if (!(l1 > 0 && l2 > 0 && r > 0) || !(std::fabs(cross) >= 1e-9)) {
        joinTo(point1);
        return;
    }
    // theta is the angle at point1 between the two legs; the circle touches both legs at
    // distance r / tan(theta/2) from the corner and its centre lies on the bisector.
    const double theta = std::acos(std::clamp(u1x * u2x + u1y * u2y, -1.0, 1.0));
    // Example: a right angle gives theta pi/2, so the tangent points lie r from the corner and the
    // centre lies r times the square root of 2 along the bisector.
    const double tangent = r / std::tan(theta / 2);
    const double bx = u1x + u2x, by = u1y + u2y, bl = std::hypot(bx, by);
    const double toCenter = r / std::sin(theta / 2);
    const double cx = point1.x + bx / bl * toCenter, cy = point1.y + by / bl * toCenter;
    const double t1x = point1.x + u1x * tangent, t1y = point1.y + u1y * tangent;
    const double t2x = point1.x + u2x * tangent, t2y = point1.y + u2y * tangent;
    joinTo(pointAt(t1x, t1y));
    const double a = std::atan2(t1y - cy, t1x - cx);
    // Wrapped into -pi..pi, so the arc takes the shorter way between the tangent points, the side
    // that faces the corner.
    double sweep = std::atan2(t2y - cy, t2x - cx) - a;
    if (sweep > M_PI)
        sweep -= 2 * M_PI;
    else if (sweep < -M_PI)
        sweep += 2 * M_PI;
    appendArcSegments(pointAt(cx, cy), r, a, sweep);
}
