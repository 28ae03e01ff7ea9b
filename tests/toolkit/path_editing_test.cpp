/*
 * Checks the path editing helpers on small BezierPath values made with polyline. kinds lists
 * element kinds, and these expectations read 0 as a move, 1 as a line, 2 as a curve and 3 as a
 * close. addPointAt takes its own kind argument, where 0 gives a line, 1 a curve and 2 a new
 * sub-path, separate from the element kinds. Each test builds its path fresh or copies a const
 * base, so edits in one case never reach the next.
 */
#include "toolkit/path_editing.h"

#include "tests/support/path_helpers.h"

#include <gtest/gtest.h>

#include <cmath>

using Kinds = std::vector<int>;

TEST(AppendPath, DropsTheInitialMove)
{
    BezierPath path = polyline({{0, 0}, {10, 0}});
    BezierPath other = polyline({{10, 0}, {20, 0}});
    other.moveToPoint({30, 0});
    other.lineToPoint({40, 0});
    // other starts at (10, 0), the end of path, and only its first move is dropped, so its line
    // joins at index 2 and its later move to (30, 0) stays a move.
    appendBezierPathRemovingInitialMove(path, other);
    EXPECT_EQ(kinds(path), (Kinds{0, 1, 1, 0, 1}));
    EXPECT_EQ(path.element(2).points[0], (Point{20, 0}));
    EXPECT_EQ(path.element(3).points[0], (Point{30, 0}));
}

TEST(DeleteElement, Cases)
{
    BezierPath single;
    single.moveToPoint({1, 1});
    // A path of a single move has nothing left after deletion and returns no value.
    EXPECT_FALSE(deleteElement(single, 0).has_value());

    BezierPath line = polyline({{0, 0}, {10, 0}, {20, 5}});
    line.setLineWidth(3);
    // Deleting the start turns the next point into a move at (10, 0) and carries the line width
    // over to the new path.
    const auto first = deleteElement(line, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(kinds(*first), (Kinds{0, 1}));
    EXPECT_EQ(first->element(0).points[0], (Point{10, 0}));
    EXPECT_EQ(first->lineWidth(), 3);

    // Deleting a middle point joins its neighbours with one line, from (0, 0) to (20, 5).
    const auto middle = deleteElement(line, 1);
    ASSERT_TRUE(middle);
    EXPECT_EQ(kinds(*middle), (Kinds{0, 1}));
    EXPECT_EQ(middle->element(1).points[0], (Point{20, 5}));

    // Deleting the start before a curve starts the path at the curve's end, not its control point.
    BezierPath curved = polyline({{0, 0}});
    curved.curveToPoint({30, 0}, {10, 10}, {20, 10});
    curved.lineToPoint({40, 0});
    const auto fromCurve = deleteElement(curved, 0);
    ASSERT_TRUE(fromCurve);
    EXPECT_EQ(kinds(*fromCurve), (Kinds{0, 1}));
    EXPECT_EQ(fromCurve->element(0).points[0], (Point{30, 0}));

    // A one-point sub-path that was closed goes away with its point.
    BezierPath lone = polyline({{0, 0}});
    lone.closePath();
    lone.moveToPoint({5, 5});
    lone.lineToPoint({9, 9});
    const auto withoutLone = deleteElement(lone, 0);
    ASSERT_TRUE(withoutLone);
    EXPECT_EQ(kinds(*withoutLone), (Kinds{0, 1}));
    EXPECT_EQ(withoutLone->element(0).points[0], (Point{5, 5}));

    // An index past the end returns a path with the same three elements rather than no value.
    const auto outOfRange = deleteElement(line, 7);
    ASSERT_TRUE(outOfRange);
    EXPECT_EQ(outOfRange->elements().size(), 3u);
}

TEST(AddPoint, InsertsBehindTheMatchingPoint)
{
    const BezierPath base = polyline({{0, 0}, {20, 0}, {20, 20}});
    struct Case {
        const char *name;
        int e, kind;
        Point a, p;
        int result;
        Kinds kinds;
        Point newPoint;   // the point of the returned element
    };
    // Kind 7, none of 0, 1 or 2, goes in as a line. A sub-path with e = -1 adds a move to p and a
    // short line to p + (0.1, 0.1), then moves back to a; with e set, the move to p takes over the
    // rest of the path; and e = 1 with a at the start just moves the start to p.
    const Case cases[] = {
        {"curve after the start", -1, 1, {0, 0}, {10, 0}, 1, {0, 2, 1, 1}, {10, 0}},
        {"line after a line", -1, 0, {20, 0}, {30, 5}, 2, {0, 1, 1, 1}, {30, 5}},
        {"line with e set", 3, 7, {20, 20}, {30, 30}, 3, {0, 1, 1, 1}, {30, 30}},
        {"sub-path after a line, e = -1", -1, 2, {20, 0}, {10, 0}, 3, {0, 1, 0, 1, 0, 1}, {10.1f, 0.1f}},
        {"sub-path after the start, e = -1", -1, 2, {0, 0}, {10, 0}, 1, {0, 1, 0, 1, 1}, {10.1f, 0.1f}},
        {"sub-path after a line, e set", 2, 2, {20, 0}, {10, 0}, 2, {0, 1, 0, 1}, {10, 0}},
        {"sub-path replacing the start, e set", 1, 2, {0, 0}, {5, 5}, 0, {0, 1, 1}, {5, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BezierPath path = base;
        // The result is the index of the element holding the new point, and the path's kinds and
        // that element's end point are checked against the case.
        const int result = addPointAt(path, c.p, c.e, c.kind, c.a);
        ASSERT_EQ(result, c.result);
        EXPECT_EQ(kinds(path), c.kinds);
        EXPECT_TRUE(pointNear(path.element(result).endPoint(), c.newPoint));
    }

    BezierPath path = base;
    // A new curve gets its control points at about the thirds of the way from a to p: (3, 0) and
    // (6, 0) for (0, 0) to (10, 0).
    ASSERT_EQ(addPointAt(path, {10, 0}, -1, 1, {0, 0}), 1);
    EXPECT_TRUE(pointNear(path.element(1).points[0], {3, 0}));
    EXPECT_TRUE(pointNear(path.element(1).points[1], {6, 0}));

    // e = -1 with a new sub-path: the old path carries on from a.
    path = base;
    // Index 2 is the move to p, 3 the short line, 4 the move back to a at (20, 0), and 5 the old
    // line to (20, 20).
    ASSERT_EQ(addPointAt(path, {10, 0}, -1, 2, {20, 0}), 3);
    EXPECT_EQ(path.element(2).points[0], (Point{10, 0}));
    EXPECT_EQ(path.element(4).points[0], (Point{20, 0}));
    EXPECT_EQ(path.element(5).points[0], (Point{20, 20}));
}

TEST(AddPoint, SplittingAClosedPathDropsItsClose)
{
    BezierPath path = polyline({{0, 0}, {20, 0}, {20, 20}});
    path.closePath();
    // Inserting a sub-path after the last point of a closed path replaces the close: kinds 0, 1,
    // 1, 3 become 0, 1, 1, 0.
    ASSERT_EQ(addPointAt(path, {5, 5}, 3, 2, {20, 20}), 3);
    EXPECT_EQ(kinds(path), (Kinds{0, 1, 1, 0}));
}

TEST(AddPoint, NoMatchLeavesThePathAlone)
{
    const BezierPath base = polyline({{0, 0}, {20, 0}, {20, 20}});
    struct Case {
        const char *name;
        int e;
        Point a;
    };
    // Matching is exact: (20, 0.001) misses (20, 0), and with e = 2 the point (0, 0) is not the
    // end of element 1.
    const Case cases[] = {
        {"no such point", -1, {1, 1}},
        {"nearly the point", -1, {20, 0.001f}},
        {"point elsewhere than e - 1", 2, {0, 0}},
        {"e past the end", 9, {20, 20}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BezierPath path = base;
        EXPECT_EQ(addPointAt(path, {5, 5}, c.e, 1, c.a), -1);
        EXPECT_EQ(path.elements().size(), 3u);
        EXPECT_EQ(path.element(1).points[0], (Point{20, 0}));
    }
    // An empty path has no point to match and stays empty.
    BezierPath empty;
    EXPECT_EQ(addPointAt(empty, {5, 5}, -1, 0, {0, 0}), -1);
    EXPECT_TRUE(empty.isEmpty());

    // With e set only element e - 1 counts, even when an earlier element has the same point.
    BezierPath twice = polyline({{0, 0}, {10, 0}, {0, 0}, {0, 10}});
    // With e = 3 the match is element 2 at (0, 0), not element 0, so the new line lands at index 3
    // ending at (5, 5).
    EXPECT_EQ(addPointAt(twice, {5, 5}, 3, 0, {0, 0}), 3);
    EXPECT_EQ(twice.element(3).points[0], (Point{5, 5}));
}

TEST(ConnectTo, JoinsWithinTheToleranceOfTheReceiversSize)
{
    struct Case {
        const char *name;
        float width;   // the receiver runs from (0, 0) to (width, 0)
        Point otherStart, otherEnd;
        bool joined;
    };
    // The gap limit grows with the receiver's width: at 100 a gap of 1.9 joins and 2.0 does not,
    // at 350 4.9 joins and 5.0 does not, and 1.9 in y alone also joins; in the last case other's
    // end (101, 1) is the near one, so other is taken reversed.
    const Case cases[] = {
        {"1.9 at width 100", 100, {101.9f, 0}, {150, 0}, true}, {"2.0 at width 100", 100, {102, 0}, {150, 0}, false},
        {"1.9 in y only", 100, {100, 1.9f}, {150, 0}, true},    {"4.9 at width 350", 350, {354.9f, 0}, {400, 0}, true},
        {"5.0 at width 350", 350, {355, 0}, {400, 0}, false},   {"reversed fits", 100, {150, 0}, {101, 1}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BezierPath path = polyline({{0, 0}, {c.width, 0}});
        const BezierPath other = polyline({c.otherStart, c.otherEnd});
        const BezierPath result = connectTo(path, other, 0.1f);
        // Joined, other adds a single line to its far end, and the returned path starts at the
        // receiver's old end (width, 0); otherwise other is appended as its own move and line.
        if (c.joined) {
            EXPECT_EQ(kinds(path), (Kinds{0, 1, 1}));
            const Point farEnd = c.otherStart.x > c.otherEnd.x ? c.otherStart : c.otherEnd;
            EXPECT_EQ(path.element(2).points[0], farEnd);
            EXPECT_EQ(result.element(0).points[0], (Point{c.width, 0}));
        } else {
            EXPECT_EQ(kinds(path), (Kinds{0, 1, 0, 1}));
            EXPECT_EQ(path.element(2).points[0], c.otherStart);
        }
    }
}

TEST(ConnectTo, AReceiverEndingInACloseGetsTheOtherPathWhole)
{
    BezierPath path = BezierPath::bezierPathWithRect({0, 0, 10, 10});
    const BezierPath other = polyline({{0, 0}, {-20, 0}});
    // The rectangle path ends in a close, so other is appended whole after it, move then line.
    connectTo(path, other, 0);
    EXPECT_EQ(kinds(path), (Kinds{0, 1, 1, 1, 3, 0, 1}));
}

TEST(Placing, KeepAtBaseAndSetBounds)
{
    // A rectangle at the origin stays there, while one starting at y 3 or x 7 ends with its
    // bounds' origin at (0.5, 0.5) and its size unchanged.
    BezierPath atOrigin = BezierPath::bezierPathWithRect({0, 0, 10, 10});
    keepAtBase(atOrigin);
    EXPECT_EQ(atOrigin.controlPointBounds().origin, (Point{0, 0}));

    BezierPath lower = BezierPath::bezierPathWithRect({0, 3, 10, 10});
    EXPECT_EQ(keepAtBase(lower).controlPointBounds().origin, (Point{0.5f, 0.5f}));

    BezierPath right = BezierPath::bezierPathWithRect({7, 0, 10, 10});
    keepAtBase(right);
    EXPECT_EQ(right.controlPointBounds(), Rect(0.5f, 0.5f, 10, 10));

    BezierPath moved = BezierPath::bezierPathWithOvalInRect({3, 4, 20, 10});
    // setBoundsAtX moves the oval so its bounds start at (10, 20).
    EXPECT_TRUE(pointNear(setBoundsAtX(moved, 10, 20).bounds().origin, {10, 20}));
}

TEST(HalfPosition, PixelCentres)
{
    // Each case fits the floor of the coordinate plus 0.5: 2.0 gives 2.5, -0.2 gives -0.5, -1.5
    // stays -1.5 and 3.99 gives 3.5.
    const std::pair<Point, Point> cases[] = {
        {{2.0f, -0.2f}, {2.5f, -0.5f}},
        {{0, 0}, {0.5f, 0.5f}},
        {{-1.5f, 3.99f}, {-1.5f, 3.5f}},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(HalfPosition(in), out);
}

TEST(AdjustToHalfPosition, EachPointOrTheWholePath)
{
    BezierPath path = polyline({{1.2f, 2.2f}, {5.2f, 2.2f}});
    path.curveToPoint({9.7f, 8.1f}, {6.3f, 4.9f}, {7.0f, 6.0f});

    // true puts every point, control points included, on its own pixel centre.
    const BezierPath each = adjustToHalfPosition(path, true);
    for (int i = 0; i < each.elementCount(); ++i) {
        for (int j = 0; j < each.element(i).pointCount(); ++j)
            EXPECT_EQ(each.element(i).points[j], HalfPosition(path.element(i).points[j]));
    }

    // As a whole: shifted by the one offset that puts the start on its pixel centre...
    const BezierPath flat = adjustToHalfPosition(polyline({{1.2f, 2.2f}, {5.2f, 2.2f}}), false);
    EXPECT_TRUE(pointNear(flat.element(0).points[0], {1.5f, 2.5f}));
    EXPECT_TRUE(pointNear(flat.element(1).points[0], {5.5f, 2.5f}));
    // ...unless a later point lies lower: then that point's y goes onto its pixel centre.
    const BezierPath whole = adjustToHalfPosition(path, false);
    EXPECT_TRUE(pointNear(whole.element(0).points[0], {1.5f, 1.8f}));
    EXPECT_TRUE(pointNear(whole.element(2).points[0], {6.6f, 4.5f}));

    // An empty path comes back empty.
    EXPECT_TRUE(adjustToHalfPosition(BezierPath(), true).isEmpty());
}

TEST(SetAllPointsToPositive, ShiftsByTheMostNegativeCoordinates)
{
    BezierPath path = polyline({{-2, 1}, {4, -3.2f}});
    path.curveToPoint({1, 1}, {0, 0}, {0.3f, 0});
    // The smallest x is -2 and the smallest y is -3.2, so every point moves by (2, 3.2): (-2, 1)
    // to (0, 4.2) and (4, -3.2) to (6, 0).
    const BezierPath out = setAllPointsToPositive(path);
    EXPECT_TRUE(pointNear(out.element(0).points[0], {0, 4.2f}));
    EXPECT_TRUE(pointNear(out.element(1).points[0], {6, 0}));
    // Curve points also go onto pixel centres.
    EXPECT_EQ(out.element(2).points[0], HalfPosition({2, 3.2f}));
    EXPECT_EQ(out.element(2).points[2], HalfPosition({3, 4.2f}));

    const BezierPath positive = polyline({{0, 0}, {3.3f, 4}});
    // With nothing negative the points stay as they are, and line points are not moved to pixel
    // centres, so (3.3, 4) is unchanged.
    EXPECT_EQ(setAllPointsToPositive(positive).element(1).points[0], (Point{3.3f, 4}));
}
