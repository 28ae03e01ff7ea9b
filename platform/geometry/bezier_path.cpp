// Element storage, construction, attributes and transforms of the Bezier path.
#include "platform/geometry/bezier_path.h"

#include "platform/geometry/affine_transform.h"

#include <algorithm>
#include <stdexcept>

BezierPath::BezierPath() = default;

void BezierPath::moveToPoint(Point p)
{
    // Going through changedElements drops any kept bounds before the element is added. Unused
    // point slots stay at their defaults.
    changedElements().push_back({MoveToBezierPathElement, {p, {}, {}}});
}

void BezierPath::lineToPoint(Point p)
{
    changedElements().push_back({LineToBezierPathElement, {p, {}, {}}});
}

void BezierPath::curveToPoint(Point end, Point controlPoint1, Point controlPoint2)
{
    // Stored as control 1, control 2, end, which is not the argument order, so that endPoint()
    // finds the end in points[2].
    changedElements().push_back({CurveToBezierPathElement, {controlPoint1, controlPoint2, end}});
}

void BezierPath::closePath()
{
    changedElements().push_back({ClosePathBezierPathElement, {}});
}

void BezierPath::relativeLineToPoint(Point d)
{
    // On an empty path the offset counts from (0, 0). After a close-path it counts from the
    // sub-path's start.
    lineToPoint(currentPoint() + d);
}

void BezierPath::removeAllPoints()
{
    changedElements().clear();
}

void BezierPath::appendBezierPath(const BezierPath &other)
{
    // Only the elements are copied: this path keeps its own width, dash and other attributes.
    changedElements().insert(m_elements.end(), other.m_elements.begin(), other.m_elements.end());
}

BezierPathElement BezierPath::elementAtIndex(int index, Point *points) const
{
    if (index < 0 || index >= elementCount())
        throw std::out_of_range("BezierPath::elementAtIndex: no such element");
    const PathElement &e = m_elements[size_t(index)];
    // A null `points` gives the kind alone. Otherwise the buffer gets pointCount() points: up to
    // 3, none for a close-path.
    if (points)
        std::copy_n(e.points, e.pointCount(), points);
    return e.kind;
}

void BezierPath::setAssociatedPoints(const Point *points, int index)
{
    if (index < 0 || index >= elementCount())
        throw std::out_of_range("BezierPath::setAssociatedPoints: no such element");
    PathElement &e = changedElements()[size_t(index)];
    // Reads as many points as the element's kind has, and the kind itself stays unchanged.
    std::copy_n(points, e.pointCount(), e.points);
}

Point BezierPath::currentPoint() const
{
    if (m_elements.empty())
        return {};
    const PathElement &last = m_elements.back();
    // After move (0, 0), line (5, 0), close, the answer is (0, 0): the backward search finds the
    // latest move-to.
    if (last.kind != ClosePathBezierPathElement)
        return last.endPoint();
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it) {
        if (it->kind == MoveToBezierPathElement)
            return it->points[0];
    }
    return {};
}

std::vector<PathElement> &BezierPath::changedElements()
{
    // Every write to the elements goes through here, so kept bounds are dropped before the points
    // change.
    m_boundsKept = false;
    return m_elements;
}

Rect BezierPath::bounds() const
{
    // Unless keepBounds ran since the last change, each call walks the elements again, because
    // this const question stores nothing.
    return m_boundsKept ? m_keptBounds : workOutBounds();
}

Rect BezierPath::controlPointBounds() const
{
    return m_boundsKept ? m_keptControlPointBounds : workOutControlPointBounds();
}

void BezierPath::transformUsingAffineTransform(const AffineTransform &t)
{
    // changedElements runs once before the loop, so the kept bounds are dropped. Close-paths have
    // no points to map.
    for (PathElement &e : changedElements()) {
        for (int i = 0; i < e.pointCount(); ++i)
            e.points[i] = t.transformPoint(e.points[i]);
    }
}

void BezierPath::setLineDash(const float *pattern, int count, float phase)
{
    // A null pattern or a count of zero or less gives a solid line, and the phase is stored either
    // way.
    if (pattern && count > 0)
        m_dash.assign(pattern, pattern + count);
    else
        m_dash.clear();
    m_dashPhase = phase;
}
