// Element editing of Bezier paths: deletion, insertion, joining, placing.
#include "toolkit/path_editing.h"

#include "platform/geometry/affine_transform.h"
#include "toolkit/path_measure.h"

#include <algorithm>
#include <cmath>

namespace {

// An empty path that carries the line attributes of `path`.
BezierPath emptyLike(const BezierPath &path)
{
    // A copy emptied of points keeps the line attributes of path while holding no elements.
    BezierPath out = path;
    out.removeAllPoints();
    return out;
}

void appendElements(BezierPath &out, const BezierPath &from, int begin, int end)
{
    // Copies elements begin up to but not including end.
    for (int i = begin; i < end; ++i)
        appendElement(out, from.element(i));
}

// Replaces every point of every element (control points included) by f(point).
template <typename F> void mapPoints(BezierPath &path, F f)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        // Each element is copied, its points are mapped, and they are written back with
        // setAssociatedPoints.
        PathElement e = path.element(i);
        for (int j = 0; j < e.pointCount(); ++j)
            e.points[j] = f(e.points[j], e.kind);
        // f also receives the element kind, so a caller can treat curve points differently
        // (setAllPointsToPositive does).
        path.setAssociatedPoints(e.points, i);
    }
}

void translatePath(BezierPath &path, float dx, float dy)
{
    AffineTransform t;
    t.translateXBy(dx, dy);
    path.transformUsingAffineTransform(t);
}

}   // namespace

void appendElement(BezierPath &path, const PathElement &element)
{
    switch (element.kind) {
    case MoveToBezierPathElement: path.moveToPoint(element.points[0]); break;
    case LineToBezierPathElement: path.lineToPoint(element.points[0]); break;
    // A curve element stores its first control point, second control point and end point in that
    // order, while curveToPoint takes the end point first.
    case CurveToBezierPathElement: path.curveToPoint(element.points[2], element.points[0], element.points[1]); break;
    case ClosePathBezierPathElement: path.closePath(); break;
    }
}

void appendBezierPathRemovingInitialMove(BezierPath &path, const BezierPath &other)
{
    // Dropping only the leading move-to makes the first segment of other continue from path's
    // current point.
    const bool skipFirst = !other.isEmpty() && other.element(0).kind == MoveToBezierPathElement;
    appendElements(path, other, skipFirst ? 1 : 0, other.elementCount());
}

std::optional<BezierPath> deleteElement(const BezierPath &path, int k)
{
    const int count = path.elementCount();
    if (count == 1)
        return std::nullopt;
    // An empty path lands here for any k, so it comes back as an empty copy.
    if (k < 0 || k >= count)
        return path;
    BezierPath out = emptyLike(path);
    if (k == 0) {
        // A close-path behind the deleted start closed a sub-path of one point: it goes too.
        if (path.element(1).kind != ClosePathBezierPathElement)
            out.moveToPoint(path.element(1).endPoint());
        appendElements(out, path, 2, count);
        return out;
    }
    // Element 0 is written back as a move-to to its point, whatever kind it had.
    out.moveToPoint(path.element(0).endPoint());
    appendElements(out, path, 1, k);
    // Skipping k joins its neighbours; for example, deleting element 1 of M(0,0) L(5,0) L(10,0)
    // gives M(0,0) L(10,0).
    appendElements(out, path, k + 1, count);
    return out;
}

int addPointAt(BezierPath &path, Point p, int e, int kind, Point a)
{
    const int count = path.elementCount();
    int match = -1;
    // A close-path has no point of its own, so its point is taken as the last move-to seen.
    Point subPathStart{};
    for (int i = 0; i < count && match < 0; ++i) {
        const PathElement &el = path.element(i);
        if (el.kind == MoveToBezierPathElement)
            subPathStart = el.points[0];
        const Point point = el.kind == ClosePathBezierPathElement ? subPathStart : el.endPoint();
        // The match uses exact float equality; with e given, only element e - 1 is ever compared.
        if ((e == -1 || i == e - 1) && point == a)
            match = i;
    }
    if (match < 0)
        return -1;

    BezierPath out = emptyLike(path);
    appendElements(out, path, 0, match);
    // A new sub-path inserted at the very start replaces the original starting move-to instead of
    // following it.
    const bool replacesStart = kind == 2 && match == 0 && path.element(0).kind == MoveToBezierPathElement;
    if (!replacesStart)
        appendElement(out, path.element(match));
    int rest = match + 1;
    if (kind == 1) {
        // The control points lie 30% and 60% of the way from a to p, so the new curve starts out
        // straight; for a = (0,0) and p = (10,0) they are (3,0) and (6,0).
        out.curveToPoint(p, 0.7f * a + 0.3f * p, 0.4f * a + 0.6f * p);
    } else if (kind == 2) {
        out.moveToPoint(p);
        if (e == -1) {
            // A short mark at p keeps the new sub-path visible, and the old path carries on from a.
            out.lineToPoint({p.x + 0.1f, p.y + 0.1f});
            out.moveToPoint(a);
        } else if (rest < count && path.element(rest).kind == ClosePathBezierPathElement) {
            ++rest;
        }
    } else {
        out.lineToPoint(p);
    }
    // With e = -1 and a new sub-path, the elements added last are the move-to p, the mark and the
    // move-to a, so the index answered is that of the mark.
    const int result = kind == 2 && e == -1 ? out.elementCount() - 2 : out.elementCount() - 1;
    appendElements(out, path, rest, count);
    path = out;
    return result;
}

BezierPath connectTo(BezierPath &path, const BezierPath &other, float /*errval*/)
{
    if (other.isEmpty())
        return other;
    // An empty path, or one whose last sub-path is closed, has no open end, so other is appended
    // as it stands.
    if (path.isEmpty() || path.element(path.elementCount() - 1).kind == ClosePathBezierPathElement) {
        path.appendBezierPath(other);
        return other;
    }
    const Point end = path.element(path.elementCount() - 1).endPoint();
    const Rect b = path.bounds();
    const float side = std::max(b.width(), b.height());
    // For example, bounds 250 on their longer side give floor(2.5) + 2 = 4; anything up to 100
    // gives 2.
    const float tolerance = side <= 100.0f ? 2.0f : std::floor(side / 100.0f) + 2.0f;
    const auto fits = [&](const BezierPath &candidate) {
        const Point first = firstPoint(candidate);
        return std::fabs(first.x - end.x) < tolerance && std::fabs(first.y - end.y) < tolerance;
    };

    BezierPath joined = other;
    if (!fits(joined)) {
        // The reverse is tried so that a path drawn in the opposite direction can still join at
        // its last point.
        joined = other.bezierPathByReversingPath();
        if (!fits(joined)) {
            // Neither direction fits: other is appended as a separate sub-path and returned
            // unchanged.
            path.appendBezierPath(other);
            return other;
        }
    }
    appendBezierPathRemovingInitialMove(path, joined);
    // path already received the elements without the move-to; moving the copy's first point onto
    // end lets the returned path start exactly where path now continues.
    if (joined.element(0).kind == MoveToBezierPathElement && joined.element(0).points[0] != end)
        joined.setAssociatedPoints(&end, 0);
    return joined;
}

BezierPath &keepAtBase(BezierPath &path)
{
    const Rect c = path.controlPointBounds();
    const Rect b = path.bounds();
    // Either condition moves both axes. For example, control-point bounds starting at (3, 4) shift
    // the path by (-2.5, -3.5).
    if ((c.origin.x != 0 && c.width() >= b.width()) || (c.origin.y != 0 && c.height() >= b.height()))
        translatePath(path, 0.5f - c.origin.x, 0.5f - c.origin.y);
    return path;
}

BezierPath &setBoundsAtX(BezierPath &path, float x, float y)
{
    const Rect b = path.bounds();
    // Only the bounds' origin is used, so the size of the path does not change.
    translatePath(path, x - b.origin.x, y - b.origin.y);
    return path;
}

BezierPath adjustToHalfPosition(const BezierPath &path, bool eachPoint)
{
    BezierPath out = path;
    if (path.isEmpty())
        return out;
    if (eachPoint) {
        // For example, (2.7, -0.2) becomes (2.5, -0.5).
        mapPoints(out, [](Point q, BezierPathElement) { return HalfPosition(q); });
        return out;
    }
    // One offset is applied to the whole path, so its shape does not change; it starts as the move
    // that puts the first point on its pixel centre.
    const Point p0 = path.element(0).endPoint();
    const Point h0 = HalfPosition(p0);
    Point offset = h0 - p0;
    for (int i = 1; i < path.elementCount(); ++i) {
        const PathElement &el = path.element(i);
        if (el.kind == ClosePathBezierPathElement)
            continue;
        // For a curve this reads its first control point, not its end point.
        const Point q = el.points[0];
        const Point h = HalfPosition(q);
        // Later points that meet a condition overwrite the offset on that axis, so the last such
        // point decides it.
        if (h.x < h0.x)
            offset.x = h.x - q.x;
        if (h.y > h0.y)
            offset.y = h.y - q.y;
    }
    translatePath(out, offset.x, offset.y);
    return out;
}

BezierPath setAllPointsToPositive(const BezierPath &path)
{
    // Both minima start at 0, so only negative coordinates produce a shift.
    float minX = 0, minY = 0;
    for (const PathElement &el : path.elements()) {
        for (int j = 0; j < el.pointCount(); ++j) {
            minX = std::min(minX, el.points[j].x);
            minY = std::min(minY, el.points[j].y);
        }
    }
    BezierPath out = path;
    if (minX == 0 && minY == 0)
        return out;
    const Point shift{-minX, -minY};
    mapPoints(out, [shift](Point q, BezierPathElement kind) {
        const Point moved = q + shift;
        // After the shift, curve points (controls included) are also snapped; for example, a curve
        // point shifted to 0.7 ends at 0.5, while line and move points keep exactly the shifted
        // value.
        return kind == CurveToBezierPathElement ? HalfPosition(moved) : moved;
    });
    return out;
}

Point HalfPosition(Point p)
{
    // floor rounds down for negative values too: -0.2 becomes -0.5.
    return {std::floor(p.x) + 0.5f, std::floor(p.y) + 0.5f};
}
