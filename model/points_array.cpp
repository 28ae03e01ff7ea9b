// Point lists: four-point refinement and polylines.
#include "model/points_array.h"

// New points are 9/16 (p1+p2) - 1/16 (p0+p3). For the open list 0, 1, 2, 3 on a line at i = 0, p0
// repeats p1: m = 0.5, and 0.5 + 0.125 (0.5 - 1) = 0.4375.
void PointList::refineInto(PointList &target) const
{
    // The flag is copied before the short-list exit, so a closed list of two points stays closed.
    target.m_closed = m_closed;
    const int n = int(m_points.size());
    if (n <= 2) {
        target.m_points = m_points;
        return;
    }
    std::vector<Point> &refined = target.m_points;
    refined.clear();
    refined.reserve(size_t(2 * n));
    // Wraps any index into 0 to n-1: with n = 4 and i = 3, at(5) is point 1.
    const auto at = [&](int i) { return m_points[size_t(((i % n) + n) % n)]; };
    for (int i = 0; i < n; ++i) {
        const Point p1 = m_points[size_t(i)];
        const Point p0 = i > 0 ? m_points[size_t(i - 1)] : m_closed ? at(n - 1) : p1;
        const Point p2 = i < n - 1 ? m_points[size_t(i + 1)] : m_closed ? at(0) : p1;
        // For an open list the last point still gets a following point, built from the repeated
        // end points, so the result always holds 2n points.
        const Point p3 = i < n - 2 ? m_points[size_t(i + 2)] : m_closed ? at(i + 2) : p2;
        const Point m = 0.5f * (p1 + p2);
        refined.push_back(p1);
        refined.push_back(m + 0.125f * (m - 0.5f * (p0 + p3)));
    }
}

BezierPath PointList::polyline() const
{
    BezierPath path;
    if (m_points.empty())
        return path;
    path.moveToPoint(m_points.front());
    for (size_t i = 1; i < m_points.size(); ++i)
        path.lineToPoint(m_points[i]);
    // The closing segment runs from the last point back to the first.
    if (m_closed)
        path.closePath();
    return path;
}

PointsArray PointsArray::doFourPoint() const
{
    PointsArray refined;
    // Fills the new list's points and copies its closed flag.
    refineInto(refined);
    return refined;
}

BezierPath PointsArray::createPath() const
{
    return polyline();
}

Point VekContourPoints::firstPoint() const
{
    // Answering the zero point makes an empty list indistinguishable from one whose first point is
    // the origin.
    return m_points.empty() ? Point{} : m_points.front();
}

Point VekContourPoints::lastPoint() const
{
    return m_points.empty() ? Point{} : m_points.back();
}

VekContourPoints VekContourPoints::doFourPoint() const
{
    VekContourPoints refined;
    refineInto(refined);
    return refined;
}

BezierPath VekContourPoints::getPath() const
{
    return polyline();
}
