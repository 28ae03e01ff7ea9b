/*
 * Tests BezierPath: building elements and reading them back, the standard shapes (rectangle, oval,
 * arc and tangent arc) with their element order and end points, geometry (tight and control-point
 * bounds, containment under both winding rules, flattening, reversal, transforms) and the stroke
 * attributes. The helpers compare element kinds and end points, or rectangle edges, within a
 * tolerance. The one-letter constants shorten the element kinds in expected lists. Two tests check
 * that bounds saved by keepBounds are dropped by every change of points, and that for line-only
 * paths they match the computed bounds bit for bit.
 */
#include "platform/geometry/affine_transform.h"
#include "platform/geometry/bezier_path.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace {

struct Expected {
    BezierPathElement kind;
    Point end;
};

// Checks the count first, so a length mismatch stops before any index runs past the path.
// Close-path entries have only their kind compared, and their expected end is left empty.
void expectElements(const BezierPath &path, const std::vector<Expected> &expected, float tolerance = 1e-4f)
{
    ASSERT_EQ(path.elementCount(), int(expected.size()));
    for (int i = 0; i < path.elementCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(path.element(i).kind, expected[size_t(i)].kind);
        if (expected[size_t(i)].kind != ClosePathBezierPathElement) {
            EXPECT_NEAR(path.element(i).endPoint().x, expected[size_t(i)].end.x, tolerance);
            EXPECT_NEAR(path.element(i).endPoint().y, expected[size_t(i)].end.y, tolerance);
        }
    }
}

// Compares the four edges, with a default tolerance of 1e-3, looser than the 1e-4 used for
// elements.
void expectRectNear(const Rect &r, const Rect &expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(r.minX(), expected.minX(), tolerance);
    EXPECT_NEAR(r.minY(), expected.minY(), tolerance);
    EXPECT_NEAR(r.maxX(), expected.maxX(), tolerance);
    EXPECT_NEAR(r.maxY(), expected.maxY(), tolerance);
}

constexpr auto M = MoveToBezierPathElement;
constexpr auto L = LineToBezierPathElement;
constexpr auto C = CurveToBezierPathElement;
constexpr auto Z = ClosePathBezierPathElement;

}   // namespace

TEST(BezierPathElements, ConstructionAndAccess)
{
    BezierPath p;
    EXPECT_TRUE(p.isEmpty());
    EXPECT_EQ(p.currentPoint(), (Point{0, 0}));
    p.moveToPoint({1, 2});
    // A relative line from (1, 2) by (10, 0) ends at (11, 2).
    p.relativeLineToPoint({10, 0});
    // The end point comes first and the two control points after it, so element 2 ends at (11,
    // 12).
    p.curveToPoint({11, 12}, {16, 2}, {16, 7});
    p.closePath();
    expectElements(p, {{M, {1, 2}}, {L, {11, 2}}, {C, {11, 12}}, {Z, {}}});
    Point pts[3];
    // elementAtIndex fills pts with the control points first and the end point last.
    EXPECT_EQ(p.elementAtIndex(2, pts), C);
    EXPECT_EQ(pts[0], (Point{16, 2}));
    EXPECT_EQ(pts[1], (Point{16, 7}));
    EXPECT_EQ(pts[2], (Point{11, 12}));
    // Index 4 is one past the four elements, so it throws.
    EXPECT_THROW(p.elementAtIndex(4), std::out_of_range);
    // After a close-path the current point is the sub-path start.
    EXPECT_EQ(p.currentPoint(), (Point{1, 2}));

    const Point moved[3] = {{0, 0}, {1, 1}, {2, 2}};
    // Replaces element 2's points in the same order as points[], so points[1] becomes (1, 1).
    p.setAssociatedPoints(moved, 2);
    EXPECT_EQ(p.element(2).points[1], (Point{1, 1}));
    // A line element takes only the first of the given points.
    p.setAssociatedPoints(moved, 1);
    EXPECT_EQ(p.element(1).points[0], (Point{0, 0}));

    BezierPath q;
    q.appendBezierPath(p);
    q.appendBezierPath(p);
    // Appending copies every element as is, so two copies of four elements give 8.
    EXPECT_EQ(q.elementCount(), 8);
    q.removeAllPoints();
    EXPECT_TRUE(q.isEmpty());
}

TEST(BezierPathElements, PointsJoinTheExistingPath)
{
    const Point pts[] = {{0, 0}, {10, 0}, {10, 10}};
    BezierPath p;
    p.appendBezierPathWithPoints(pts, 3);
    expectElements(p, {{M, {0, 0}}, {L, {10, 0}}, {L, {10, 10}}});
    // On a path that is not empty, even the first point becomes a line-to, not a move-to.
    p.appendBezierPathWithPoints(pts, 1);
    EXPECT_EQ(p.element(3).kind, L);
}

TEST(BezierPathShapes, RectangleNumbering)
{
    // Negative sizes are normalised: the start is always the minimum corner.
    for (const Rect &r : {Rect{10, 20, 30, 40}, Rect{40, 60, -30, -40}}) {
        // The second rectangle, at (40, 60) with size (-30, -40), covers x 10..40 and y 20..60,
        // the same as the first.
        expectElements(BezierPath::bezierPathWithRect(r),
                       {{M, {10, 20}}, {L, {40, 20}}, {L, {40, 60}}, {L, {10, 60}}, {Z, {}}});
    }
}

TEST(BezierPathShapes, OvalNumbering)
{
    const BezierPath oval = BezierPath::bezierPathWithOvalInRect({0, 0, 20, 10});
    // The oval starts at the right middle and passes through top, left and bottom as four curves
    // before closing.
    expectElements(oval, {{M, {20, 5}}, {C, {10, 10}}, {C, {0, 5}}, {C, {10, 0}}, {C, {20, 5}}, {Z, {}}});
    // The quarter curves meet the ellipse at 45 degrees within a tiny error.
    const PathElement &q = oval.element(1);
    // Evaluates the first quarter cubic at t = 0.5 with u = 1 - t. The start is (20, 5) and the
    // end is (10, 10), and the weights are 1/8, 3/8, 3/8, 1/8. The point should lie at 45 degrees
    // on the ellipse, about (17.07, 8.54).
    const float t = 0.5f, u = 0.5f;
    const float x = u * u * u * 20 + 3 * t * u * u * q.points[0].x + 3 * t * t * u * q.points[1].x + t * t * t * 10;
    const float y = u * u * u * 5 + 3 * t * u * u * q.points[0].y + 3 * t * t * u * q.points[1].y + t * t * t * 10;
    EXPECT_NEAR(x, 10 + 10 * std::sqrt(0.5f), 0.01f);
    EXPECT_NEAR(y, 5 + 5 * std::sqrt(0.5f), 0.01f);
    expectRectNear(oval.bounds(), {0, 0, 20, 10});
}

TEST(BezierPathShapes, ArcNumberingAndDirection)
{
    struct Case {
        float start, end;
        bool clockwise;
        int curves;
        Point last;
    };
    // Each row gives start and end angles in degrees, the direction, the number of curves and the
    // end point, for a radius of 100 about the origin. Each curve spans at most 90 degrees, so 0
    // to 100 needs two. Going 90 to 0 counterclockwise covers 270 degrees in three curves. 0 to
    // 720 stops after one full turn, and equal angles give only the move-to.
    const Case cases[] = {
        {0, 90, false, 1, {0, 100}},
        {0, 180, false, 2, {-100, 0}},
        {0, 100, false, 2, {100 * std::cos(1.7453293f), 100 * std::sin(1.7453293f)}},
        {90, 0, false, 3, {100, 0}},   // the long way round
        {90, 0, true, 1, {100, 0}},
        {0, 360, false, 4, {100, 0}},
        {0, 720, false, 4, {100, 0}},
        {45, 45, false, 0, {100 * std::sqrt(0.5f), 100 * std::sqrt(0.5f)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.end);
        BezierPath p;
        p.appendBezierPathWithArcWithCenter({0, 0}, 100, c.start, c.end, c.clockwise);
        ASSERT_EQ(p.elementCount(), 1 + c.curves);
        EXPECT_EQ(p.element(0).kind, M);
        EXPECT_NEAR(p.currentPoint().x, c.last.x, 1e-3);
        EXPECT_NEAR(p.currentPoint().y, c.last.y, 1e-3);
    }

    // A second arc joins with a line-to.
    BezierPath fan;
    fan.moveToPoint({50, 50});
    // The arc starts at (85.36, 85.36), not at the current point (50, 50), so a line joins them.
    fan.appendBezierPathWithArcWithCenter({50, 50}, 50, 45, 135);
    EXPECT_EQ(fan.element(1).kind, L);
    EXPECT_NEAR(fan.element(1).points[0].x, 50 + 50 * std::sqrt(0.5f), 1e-3);
    EXPECT_EQ(fan.element(2).kind, C);
    // The quarter arc bulges to the far side (y grows on the way from 45 to 135 degrees).
    expectRectNear(fan.bounds(), {50 - 50 * std::sqrt(0.5f), 50, 100 * std::sqrt(0.5f), 50});
}

TEST(BezierPathShapes, TangentArcFollowsArct)
{
    // Current point (100, 50), corner (100, 100), towards (50, 100), radius 10: a line to
    // (100, 90), then a quarter circle about (90, 90) ending at (90, 100).
    BezierPath p;
    p.moveToPoint({100, 50});
    p.appendBezierPathWithArcFromPoint({100, 100}, {50, 100}, 10);
    expectElements(p, {{M, {100, 50}}, {L, {100, 90}}, {C, {90, 100}}});
    // The bounds run from the start (100, 50) to the arc's far corner, x 90..100 and y 50..100.
    expectRectNear(p.bounds(), {90, 50, 10, 50});
    const PathElement &arc = p.element(2);
    EXPECT_NEAR(arc.points[0].x, 100, 1e-4);   // tangent to the first leg
    EXPECT_NEAR(arc.points[1].y, 100, 1e-4);   // tangent to the second leg

    // An acute corner: the tangent points lie r / tan(30 deg) from the corner.
    BezierPath acute;
    acute.moveToPoint({0, 0});
    // 1.0471976 is 60 degrees in radians, so the legs meet at 60 degrees. Half of that is 30, and
    // 10 / tan(30 deg) = 10·√3 ≈ 17.32, so the line stops at x ≈ 82.68.
    acute.appendBezierPathWithArcFromPoint({100, 0}, {100 - 100 * std::cos(1.0471976f), 100 * std::sin(1.0471976f)},
                                           10);
    EXPECT_NEAR(acute.element(1).points[0].x, 100 - 10 * std::sqrt(3.0f), 1e-3);
    const Point end = acute.currentPoint();
    EXPECT_NEAR(std::hypot(end.x - 100, end.y), 10 * std::sqrt(3.0f), 1e-3);

    // Collinear points give a line to the corner.
    BezierPath straight;
    straight.moveToPoint({0, 0});
    straight.appendBezierPathWithArcFromPoint({10, 0}, {20, 0}, 5);
    // With no corner to round, only a line to (10, 0) is added and the third point adds nothing.
    expectElements(straight, {{M, {0, 0}}, {L, {10, 0}}});
}

TEST(BezierPathGeometry, TightBoundsOfACurve)
{
    BezierPath p;
    p.moveToPoint({0, 0});
    // The end is (100, 0) and the controls are (0, 100) and (100, 100). Here y(t) = 300·t·(1 - t),
    // which is 75 at t = 0.5, while the control points reach y = 100.
    p.curveToPoint({100, 0}, {0, 100}, {100, 100});
    // y peaks at t = 0.5: 3/4 of the control height.
    expectRectNear(p.bounds(), {0, 0, 100, 75});
    expectRectNear(p.controlPointBounds(), {0, 0, 100, 100});
    // An empty path's bounds are the default Rect.
    EXPECT_EQ(BezierPath().bounds(), Rect());

    BezierPath s;
    s.moveToPoint({0, 0});
    // The end is (30, 0) and the controls lie at x = -10 and x = 40. The curve passes beyond both
    // ends in x but stays inside the control points.
    s.curveToPoint({30, 0}, {-10, 20}, {40, -20});
    // x extremes of an S curve lie outside the end points.
    const Rect b = s.bounds();
    EXPECT_LT(b.minX(), 0);
    EXPECT_GT(b.maxX(), 30);
    EXPECT_LT(b.maxX(), 40);
}

TEST(BezierPathGeometry, ContainsPointWithBothWindingRules)
{
    // Outer square and an inner square running the same way: the hole is filled under the
    // non-zero rule and empty under even-odd. Reversing the inner one empties it for both.
    BezierPath sameWay = BezierPath::bezierPathWithRect({0, 0, 100, 100});
    sameWay.appendBezierPathWithRect({25, 25, 50, 50});
    BezierPath opposite = BezierPath::bezierPathWithRect({0, 0, 100, 100});
    opposite.appendBezierPath(BezierPath::bezierPathWithRect({25, 25, 50, 50}).bezierPathByReversingPath());

    struct Case {
        const BezierPath *path;
        WindingRule rule;
        bool inHole;
    };
    // Each case gives a path, a winding rule and whether the centre of the hole (50, 50) counts as
    // inside.
    for (const Case &c : {Case{&sameWay, NonZeroWindingRule, true}, Case{&sameWay, EvenOddWindingRule, false},
                          Case{&opposite, NonZeroWindingRule, false}, Case{&opposite, EvenOddWindingRule, false}}) {
        BezierPath p = *c.path;
        p.setWindingRule(c.rule);
        EXPECT_EQ(p.containsPoint({50, 50}), c.inHole);
        // (10, 50) lies in the ring between the squares, inside under every rule; (150, 50) and
        // (-1, 50) lie outside both squares.
        EXPECT_TRUE(p.containsPoint({10, 50}));
        EXPECT_FALSE(p.containsPoint({150, 50}));
        EXPECT_FALSE(p.containsPoint({-1, 50}));
    }

    // Curves count by their outline, not their control polygon; open paths are closed.
    const BezierPath circle = BezierPath::bezierPathWithOvalInRect({0, 0, 100, 100});
    EXPECT_TRUE(circle.containsPoint({50, 50}));
    EXPECT_TRUE(circle.containsPoint({50, 1}));
    // (3, 3) is inside the control-point square but about 66.5 from the centre of a circle of
    // radius 50.
    EXPECT_FALSE(circle.containsPoint({3, 3}));
    BezierPath open;
    open.moveToPoint({0, 0});
    open.lineToPoint({10, 0});
    open.lineToPoint({10, 10});
    // The open path is closed from (10, 10) back to (0, 0). (8, 2) lies below that diagonal,
    // inside, and (2, 8) lies above it, outside.
    EXPECT_TRUE(open.containsPoint({8, 2}));
    EXPECT_FALSE(open.containsPoint({2, 8}));
}

TEST(BezierPathGeometry, FlatteningKeepsWithinFlatness)
{
    BezierPath circle = BezierPath::bezierPathWithOvalInRect({-100, -100, 200, 200});
    for (float flatness : {0.6f, 0.05f}) {
        circle.setFlatness(flatness);
        const BezierPath flat = circle.bezierPathByFlatteningPath();
        // The flattened path keeps the flatness it was made with.
        EXPECT_EQ(flat.flatness(), flatness);
        EXPECT_EQ(flat.element(0).kind, M);
        EXPECT_EQ(flat.element(flat.elementCount() - 1).kind, Z);
        // Every element between the move-to and the close must be a line. The midpoint of each
        // chord must stay within flatness plus 0.03 of the radius of 100.
        for (int i = 1; i < flat.elementCount() - 1; ++i) {
            ASSERT_EQ(flat.element(i).kind, L);
            const Point a = flat.element(i - 1).endPoint(), b = flat.element(i).endPoint();
            const Point m{(a.x + b.x) / 2, (a.y + b.y) / 2};
            EXPECT_NEAR(std::hypot(m.x, m.y), 100, flatness + 0.03f);
        }
    }
}

TEST(BezierPathGeometry, ReversalOfOpenAndClosedSubpaths)
{
    BezierPath p;
    p.moveToPoint({0, 0});
    p.lineToPoint({10, 0});
    p.curveToPoint({20, 10}, {12, 0}, {20, 8});
    p.appendBezierPathWithRect({100, 100, 10, 10});
    p.setLineWidth(3);

    const BezierPath r = p.bezierPathByReversingPath();
    EXPECT_EQ(r.lineWidth(), 3);
    expectElements(r, {{M, {100, 100}},
                       {L, {100, 110}},
                       {L, {110, 110}},
                       {L, {110, 100}},
                       {Z, {}},
                       {M, {20, 10}},
                       {C, {10, 0}},
                       {L, {0, 0}}});
    EXPECT_EQ(r.element(6).points[0], (Point{20, 8}));
    EXPECT_EQ(r.element(6).points[1], (Point{12, 0}));

    // Reversing twice restores an open path exactly.
    BezierPath open;
    open.moveToPoint({0, 0});
    open.lineToPoint({10, 0});
    open.curveToPoint({20, 10}, {12, 0}, {20, 8});
    const BezierPath twice = open.bezierPathByReversingPath().bezierPathByReversingPath();
    ASSERT_EQ(twice.elementCount(), open.elementCount());
    for (int i = 0; i < open.elementCount(); ++i)
        for (int k = 0; k < open.element(i).pointCount(); ++k)
            EXPECT_EQ(twice.element(i).points[k], open.element(i).points[k]);

    // A closed sub-path whose first segment is a curve keeps that curve; one whose last
    // point is its start gets no extra line.
    expectElements(BezierPath::bezierPathWithOvalInRect({0, 0, 20, 10}).bezierPathByReversingPath(),
                   {{M, {20, 5}}, {C, {10, 0}}, {C, {0, 5}}, {C, {10, 10}}, {C, {20, 5}}, {Z, {}}});
    // A close-path followed by a line starts an implicit sub-path at the old start.
    BezierPath implicit;
    implicit.moveToPoint({0, 0});
    implicit.lineToPoint({5, 0});
    implicit.closePath();
    implicit.lineToPoint({0, 5});
    expectElements(implicit.bezierPathByReversingPath(), {{M, {0, 5}}, {L, {0, 0}}, {M, {0, 0}}, {L, {5, 0}}, {Z, {}}});
    EXPECT_TRUE(BezierPath().bezierPathByReversingPath().isEmpty());
}

// Translating by (10, 0), then rotating 90 degrees, maps (1, 0) to (0, 1), then to (10, 1). The
// curve's end (0, 1), stored last, maps to (-1, 0), then to (9, 0).
TEST(BezierPathGeometry, TransformMovesEveryPoint)
{
    BezierPath p;
    p.moveToPoint({1, 0});
    p.curveToPoint({0, 1}, {1, 1}, {1, 1});
    p.setLineWidth(2);
    AffineTransform t;
    t.translateXBy(10, 0);
    t.rotateByDegrees(90);
    const BezierPath q = t.transformBezierPath(p);
    EXPECT_NEAR(q.element(0).points[0].x, 10, 1e-6);
    EXPECT_NEAR(q.element(0).points[0].y, 1, 1e-6);
    EXPECT_NEAR(q.element(1).points[2].x, 9, 1e-6);
    EXPECT_NEAR(q.element(1).points[2].y, 0, 1e-6);
    EXPECT_EQ(q.lineWidth(), 2);
}

// Every way of changing the points drops the bounds a path keeps: afterwards both bounds
// are those of a path that never kept any.
TEST(BezierPathGeometry, KeptBoundsFollowEveryChangeOfThePoints)
{
    // Each change starts from a curve whose bounds were saved with keepBounds.
    const auto curved = [] {
        BezierPath p;
        p.moveToPoint({0, 0});
        p.curveToPoint({10, 0}, {0, 20}, {10, 20});
        p.keepBounds();
        return p;
    };
    // Used on element 1, a curve, so all three of its points are replaced.
    const Point movedPoints[3] = {{-5, 40}, {0, 50}, {30, -7}};
    const Point linePoints[2] = {{50, 60}, {70, -30}};
    const struct {
        const char *name;
        std::function<BezierPath(BezierPath)> change;
    } ways[] = {
        {"move-to",
         [](BezierPath p) {
             p.moveToPoint({-40, 3});
             return p;
         }},
        {"line-to",
         [](BezierPath p) {
             p.lineToPoint({30, 90});
             return p;
         }},
        {"curve-to",
         [](BezierPath p) {
             p.curveToPoint({0, 0}, {40, -40}, {-40, 40});
             return p;
         }},
        {"relative line-to",
         [](BezierPath p) {
             p.relativeLineToPoint({-60, 5});
             return p;
         }},
        {"remove all",
         [](BezierPath p) {
             p.removeAllPoints();
             return p;
         }},
        {"append path",
         [](BezierPath p) {
             p.appendBezierPath(BezierPath::bezierPathWithRect({50, 50, 5, 5}));
             return p;
         }},
        {"append rect",
         [](BezierPath p) {
             p.appendBezierPathWithRect({-9, -9, 1, 1});
             return p;
         }},
        {"append oval",
         [](BezierPath p) {
             p.appendBezierPathWithOvalInRect({20, 20, 30, 10});
             return p;
         }},
        {"append points",
         [&](BezierPath p) {
             p.appendBezierPathWithPoints(linePoints, 2);
             return p;
         }},
        {"append arc",
         [](BezierPath p) {
             p.appendBezierPathWithArcWithCenter({40, 40}, 10, 0, 180);
             return p;
         }},
        {"append tangent arc",
         [](BezierPath p) {
             p.appendBezierPathWithArcFromPoint({40, 0}, {40, 40}, 5);
             return p;
         }},
        {"set points",
         [&](BezierPath p) {
             p.setAssociatedPoints(movedPoints, 1);
             return p;
         }},
        {"transform",
         [](BezierPath p) {
             AffineTransform t;
             t.scaleXBy(2, 3);
             p.transformUsingAffineTransform(t);
             return p;
         }},
        {"flatten", [](BezierPath p) { return p.bezierPathByFlatteningPath(); }},
        {"reverse", [](BezierPath p) { return p.bezierPathByReversingPath(); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        // Each way gets a fresh copy from curved(), so changes never stack.
        const BezierPath changed = way.change(curved());
        BezierPath fresh;
        // fresh never called keepBounds, so its bounds are worked out from its points. This is the
        // reference that any stale saved bounds would fail to match.
        fresh.appendBezierPath(changed);
        EXPECT_EQ(changed.bounds(), fresh.bounds());
        EXPECT_EQ(changed.controlPointBounds(), fresh.controlPointBounds());
        // Kept again, the bounds are the same as worked out.
        BezierPath kept = changed;
        kept.keepBounds();
        EXPECT_EQ(kept.bounds(), fresh.bounds());
        EXPECT_EQ(kept.controlPointBounds(), fresh.controlPointBounds());
    }
}

// Paths of lines keep both bounds from one walk over their points: bit for bit what
// working them out gives (tight bounds in doubles, control-point bounds in floats).
TEST(BezierPathGeometry, KeptBoundsOfLinesAreThoseWorkedOut)
{
    // The first point becomes a move-to and the rest become line-tos, with a close added on
    // request.
    const auto lines = [](std::initializer_list<Point> points, bool close) {
        BezierPath p;
        for (const Point &point : points)
            p.isEmpty() ? p.moveToPoint(point) : p.lineToPoint(point);
        if (close)
            p.closePath();
        return p;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    BezierPath closeOnly;
    closeOnly.closePath();
    BezierPath twoMoves = lines({{3, 4}}, false);
    twoMoves.moveToPoint({-8, 9});
    const struct {
        const char *name;
        BezierPath path;
    } cases[] = {
        {"empty", BezierPath()},
        {"close only", closeOnly},
        {"lone move-to", lines({{7, -2}}, false)},
        {"two move-tos", twoMoves},
        {"rectangle", BezierPath::bezierPathWithRect({-3.25f, 8, 40.5f, 0.125f})},
        // A size whose subtraction rounds differently in floats and in doubles.
        {"far apart", lines({{1e30f, 3}, {-1e-10f, -2.5e-9f}, {0.1f, 7e20f}}, true)},
        {"not a number", lines({{nan, 1}, {2, nan}, {5, 6}}, false)},
    };
    // Compares raw bytes, because NaN never equals itself under ==, and the "not a number" case
    // must still match.
    const auto bits = [](const Rect &r) {
        std::array<unsigned char, sizeof(Rect)> b{};
        std::memcpy(b.data(), &r, sizeof r);
        return b;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BezierPath kept = c.path;
        kept.keepBounds();
        EXPECT_EQ(bits(kept.bounds()), bits(c.path.bounds()));
        EXPECT_EQ(bits(kept.controlPointBounds()), bits(c.path.controlPointBounds()));
    }
}

TEST(BezierPathAttributes, DefaultsAndDash)
{
    BezierPath p;
    // The defaults are width 1, butt caps, miter joins, a miter limit of 10 and the non-zero
    // winding rule.
    EXPECT_EQ(p.lineWidth(), 1.0f);
    EXPECT_EQ(p.lineCapStyle(), ButtLineCapStyle);
    EXPECT_EQ(p.lineJoinStyle(), MiterLineJoinStyle);
    EXPECT_EQ(p.miterLimit(), 10.0f);
    EXPECT_EQ(p.windingRule(), NonZeroWindingRule);
    const float dash[] = {6, 3};
    p.setLineDash(dash, 2, 1.5f);
    EXPECT_EQ(p.lineDash(), (std::vector<float>{6, 3}));
    EXPECT_EQ(p.lineDashPhase(), 1.5f);
    // A null pattern with a count of 0 clears the dash.
    p.setLineDash(nullptr, 0, 0);
    EXPECT_TRUE(p.lineDash().empty());
}
