/*
 * Checks straighten, which reduces a path to lines and drops points whose heading barely changes,
 * and smoother, which replaces short legs with cubics, merges neighbouring curves and lines, and
 * keeps sub-path ends and closes. ctrlPsBtwnP1 derives the two control points between a pair of
 * points from their neighbours. Results are mostly compared as lists of element kinds, where 0 is
 * a move-to, 1 a line-to, 2 a curve-to and 3 a close-path. Local helpers build jittered lines,
 * points at an angle, and the cross and dot products used to compare tangents.
 */
#include "toolkit/path_smoothing.h"

#include "tests/support/path_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using Kinds = std::vector<int>;

namespace {

// Odd steps are shifted by +jitter and even ones by −jitter in y, and the last point gets no
// shift. For example, 6 steps of (−10,0) from (100,0) end exactly on (40,0).
BezierPath straightLine(Point from, Point step, int count, float jitter = 0)
{
    BezierPath path;
    path.moveToPoint(from);
    for (int k = 1; k <= count; ++k) {
        const float y = k == count ? 0 : (k % 2 ? jitter : -jitter);
        path.lineToPoint({from.x + k * step.x, from.y + k * step.y + y});
    }
    return path;
}

Point atDegrees(float length, float degrees)
{
    // The angle is converted to radians, and the result lies length away from the origin in that
    // direction.
    const float r = degrees * std::numbers::pi_v<float> / 180;
    return {length * std::cos(r), length * std::sin(r)};
}

// A zero cross product means the vectors are parallel, and a positive dot product then means they
// point the same way.
float cross(Point a, Point b)
{
    return a.x * b.y - a.y * b.x;
}
float dot(Point a, Point b)
{
    return a.x * b.x + a.y * b.y;
}

}   // namespace

TEST(Straighten, DropsPointsThatTurnByTenDegreesOrLess)
{
    struct Case {
        const char *name;
        BezierPath path;
        Kinds kinds;
        Point end;
    };
    // The 11- and 9-degree cases bracket the threshold; a kept middle point shows up as a second
    // line-to. The square's corners turn by 90 degrees, so all of them stay and the close-path is
    // kept.
    const Case cases[] = {
        {"collinear", polyline({{0, 0}, {10, 0}, {20, 0}}), {0, 1}, {20, 0}},
        // The next point lies 11 (or 9) degrees off the direction from the last kept point.
        {"11 degrees", polyline({{0, 0}, {50, 0}, atDegrees(100, 11)}), {0, 1, 1}, atDegrees(100, 11)},
        {"9 degrees", polyline({{0, 0}, {50, 0}, atDegrees(100, 9)}), {0, 1}, atDegrees(100, 9)},
        // Heading in -x, atan2 jumps between +pi and -pi: that is no turn.
        {"leftward with jitter", straightLine({100, 0}, {-10, 0}, 6, 0.01f), {0, 1}, {40, 0}},
        {"square", BezierPath::bezierPathWithRect({0, 0, 10, 10}), {0, 1, 1, 1, 3}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const BezierPath out = straighten(c.path);
        EXPECT_EQ(kinds(out), c.kinds);
        // The end is compared only when the result ends in a line-to, which leaves out the square.
        if (c.kinds.back() == 1) {
            EXPECT_TRUE(pointNear(out.element(out.elementCount() - 1).points[0], c.end));
        }
    }
}

TEST(Straighten, CurvesBecomeLinesAndShortPathsAreCopied)
{
    BezierPath curved = polyline({{0, 0}});
    // Only the curves' end points count. (40,0) becomes a line-to, and the second curve's end
    // (40,40) turns by 90 degrees and is kept.
    curved.curveToPoint({40, 0}, {10, 30}, {30, 30});
    curved.curveToPoint({40, 40}, {60, 10}, {60, 30});
    const BezierPath out = straighten(curved);
    EXPECT_EQ(kinds(out), (Kinds{0, 1, 1}));
    EXPECT_EQ(out.element(1).points[0], (Point{40, 0}));

    BezierPath single;
    single.moveToPoint({3, 3});
    single.setLineWidth(4);
    // A path of one element comes back as a copy, attributes such as line width included.
    const BezierPath copy = straighten(single);
    EXPECT_EQ(kinds(copy), (Kinds{0}));
    EXPECT_EQ(copy.lineWidth(), 4);
}

TEST(Smoother, StraightPolylineBecomesOneCurveEvery40)
{
    // Points every 1.0 over 120, rightwards and leftwards with a little jitter in y.
    const BezierPath right = straightLine({0, 0}, {1, 0}, 120);
    // The leftward path carries jitter, which puts its headings on either side of ±pi.
    const BezierPath left = straightLine({120, 0}, {-1, 0}, 120, 0.01f);
    for (const BezierPath *path : {&right, &left}) {
        const BezierPath out = smoother(*path);
        ASSERT_EQ(kinds(out), (Kinds{0, 2, 2, 1}));
        // sign and x0 mirror the expected positions, so for the leftward path the curves end at 80
        // and 40.
        const float sign = path == &right ? 1 : -1;
        const float x0 = path == &right ? 0 : 120;
        EXPECT_NEAR(out.element(1).points[2].x, x0 + sign * 40, 1e-3);
        EXPECT_NEAR(out.element(2).points[2].x, x0 + sign * 80, 1e-3);
        EXPECT_EQ(out.element(3).points[0], (Point{x0 + sign * 120, 0}));
    }
}

TEST(Smoother, ClosedTriangleClosesWithASmoothJoint)
{
    // This is the height of an equilateral triangle of side 50, so every side is under 100 and
    // becomes a curve.
    const float h = 50 * std::sqrt(3.0f) / 2;
    BezierPath triangle = polyline({{0, 0}, {50, 0}, {25, h}});
    triangle.closePath();
    const BezierPath out = smoother(triangle);
    ASSERT_EQ(kinds(out), (Kinds{0, 2, 2, 2}));
    // The closing curve ends exactly on the start, so the close is drawn as a curve rather than a
    // close-path.
    EXPECT_EQ(out.element(3).points[2], (Point{0, 0}));
    // The closing curve arrives at the start along the tangent the first curve leaves on.
    const Point arriving = Point{0, 0} - out.element(3).points[1];
    const Point leaving = out.element(1).points[0] - Point{0, 0};
    // A cross product near 0 makes the two tangents parallel, and a positive dot product makes
    // them point the same way.
    EXPECT_NEAR(cross(arriving, leaving), 0, 1e-2);
    EXPECT_GT(dot(arriving, leaving), 0);

    // With sides over 100 the sides stay lines, but the close still becomes a curve.
    BezierPath large = polyline({{0, 0}, {150, 0}, {75, 3 * h}});
    large.closePath();
    EXPECT_EQ(kinds(smoother(large)), (Kinds{0, 1, 1, 2}));
}

TEST(Smoother, ShortSegments)
{
    struct Case {
        const char *name;
        BezierPath path;
        Kinds kinds;
    };
    // A rise of 0.5 over 5 turns by about 5.7 degrees and is dropped. The right angle at (5,0)
    // makes the first leg a curve.
    const Case cases[] = {
        {"a slight bend is dropped", polyline({{0, 0}, {5, 0}, {10, 0.5f}}), {0, 1}},
        {"a sharp corner becomes a curve", polyline({{0, 0}, {5, 0}, {5, 5}}), {0, 2, 1}},
        {"two elements are copied", polyline({{0, 0}, {1, 0}}), {0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kinds(smoother(c.path)), c.kinds);
    }
}

TEST(Smoother, TheEndOfASubPathIsRestoredBeforeTheNextOne)
{
    struct Case {
        const char *name;
        BezierPath path;
        Kinds kinds;
        int restored;   // the element that ends at the restored point
        Point end;
    };
    // A sub-path that ends in a short curve, which is dropped, then a second sub-path.
    const auto withShortCurveAfter = [](std::initializer_list<Point> head, Point curveEnd) {
        BezierPath p = polyline(head);
        const Point from = p.currentPoint();
        p.curveToPoint(curveEnd, from + Point{1, 1}, curveEnd + Point{-1, 1});
        p.moveToPoint({0, 100});
        p.lineToPoint({50, 100});
        p.lineToPoint({100, 100});
        return p;
    };
    // The dropped curve's end must still end the first sub-path, at element restored. After a
    // curve, the curve made from the line of 50 is stretched to (55,0). After the move-to alone, a
    // line-to (5,0) appears. After a line of 150, that line stays and a line-to (155,0) follows.
    const Case cases[] = {
        {"after a curve", withShortCurveAfter({{0, 0}, {50, 0}}, {55, 0}), {0, 2, 0, 2, 1}, 1, {55, 0}},
        {"after the move-to", withShortCurveAfter({{0, 0}}, {5, 0}), {0, 1, 0, 2, 1}, 1, {5, 0}},
        {"after a line", withShortCurveAfter({{0, 0}, {150, 0}}, {155, 0}), {0, 1, 1, 0, 2, 1}, 2, {155, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const BezierPath out = smoother(c.path);
        ASSERT_EQ(kinds(out), c.kinds);
        EXPECT_EQ(out.element(c.restored).endPoint(), c.end);
    }
}

TEST(Smoother, NeighbouringCurvesAndLinesMerge)
{
    BezierPath twoCurves = polyline({{0, 0}});
    twoCurves.curveToPoint({40, 0}, {10, 20}, {30, 20});
    twoCurves.curveToPoint({80, 0}, {50, -20}, {70, -20});
    twoCurves.lineToPoint({200, 0});
    // The two curves merge into one ending at (80,0), with controls at the midpoints of each
    // curve's own controls: (10,20) and (30,20) give (20,20), and (50,−20) and (70,−20) give
    // (60,−20).
    BezierPath out = smoother(twoCurves);
    ASSERT_EQ(kinds(out), (Kinds{0, 2, 1}));
    EXPECT_EQ(out.element(1).points[0], (Point{20, 20}));
    EXPECT_EQ(out.element(1).points[1], (Point{60, -20}));
    EXPECT_EQ(out.element(1).points[2], (Point{80, 0}));

    BezierPath curveThenLine = polyline({{0, 0}});
    curveThenLine.curveToPoint({40, 0}, {10, 20}, {30, 20});
    curveThenLine.lineToPoint({60, 0});
    curveThenLine.lineToPoint({200, 0});
    // The curve and the short line merge into one curve to the line's end (60,0), keeping the
    // curve's first control (10,20). The line to 200 stays.
    out = smoother(curveThenLine);
    ASSERT_EQ(kinds(out), (Kinds{0, 2, 1}));
    EXPECT_EQ(out.element(1).points[0], (Point{10, 20}));
    EXPECT_EQ(out.element(1).points[2], (Point{60, 0}));

    // A curve longer than 100 keeps its own control points.
    BezierPath long_ = polyline({{0, 0}});
    long_.curveToPoint({120, 0}, {0, 80}, {120, 80});
    long_.lineToPoint({130, 0});
    // Its chord alone is 120, over 100, so the second control (120,80) survives.
    out = smoother(long_);
    ASSERT_EQ(kinds(out), (Kinds{0, 2, 1}));
    EXPECT_EQ(out.element(1).points[1], (Point{120, 80}));
}

TEST(Smoother, CoincidingPointsGiveNoNaN)
{
    BezierPath stuck = polyline({{0, 0}, {0, 0}, {0, 0}, {0, 0}});
    stuck.closePath();
    BezierPath doubled = polyline({{0, 0}, {50, 0}, {50, 0}, {100, 50}, {100, 50}});
    doubled.closePath();
    // Coinciding points make zero-length legs with no direction; both functions must still produce
    // only finite coordinates.
    for (const BezierPath *path : {&stuck, &doubled}) {
        EXPECT_TRUE(allFinite(smoother(*path)));
        EXPECT_TRUE(allFinite(straighten(*path)));
    }
}

TEST(CtrlPs, TangentsFollowTheNeighbouringChords)
{
    Point c1, c2;
    // The first two points are the curve's ends, the next two the points before and after. c1 =
    // (0,0) + ((10,0) − (0,−10))/4 = (2.5,2.5), and c2 = (10,0) − ((10,10) − (0,0))/4 =
    // (7.5,−2.5).
    ctrlPsBtwnP1({0, 0}, {10, 0}, {0, -10}, {10, 10}, c1, c2);
    EXPECT_TRUE(pointNear(c1, {2.5f, 2.5f}));
    EXPECT_TRUE(pointNear(c2, {7.5f, -2.5f}));

    // All points on one spot: the control points stay there.
    ctrlPsBtwnP1({3, 4}, {3, 4}, {3, 4}, {3, 4}, c1, c2);
    EXPECT_EQ(c1, (Point{3, 4}));
    EXPECT_EQ(c2, (Point{3, 4}));
    // Only the previous point differs here, and only finiteness is required.
    ctrlPsBtwnP1({3, 4}, {3, 4}, {0, 0}, {3, 4}, c1, c2);
    EXPECT_TRUE(std::isfinite(c1.x) && std::isfinite(c2.y));
}
