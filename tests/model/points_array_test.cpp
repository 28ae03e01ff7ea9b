// Point lists: refinement, the empty contour list and polylines.
#include "model/points_array.h"

#include <gtest/gtest.h>

namespace {

// Adds the points in the order given and closes the list on request; the template lets the same
// helper build both PointsArray and VekContourPoints.
template <class List> List listOf(std::initializer_list<Point> points, bool closed = false)
{
    List list;
    for (Point p : points)
        list.addPoint(p);
    if (closed)
        list.close();
    return list;
}

// The size check is an ASSERT, so the helper stops before indexing past a shorter result; the 1e-4
// tolerance allows for the fractional points refinement produces.
void expectPoints(const std::vector<Point> &actual, const std::vector<Point> &expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-4) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-4) << "point " << i;
    }
}

}   // namespace

TEST(PointsArrayTest, FourPointRefinementOfOpenClosedAndShortLists)
{
    const auto two = listOf<PointsArray>({{0, 0}, {10, 5}});
    // Two points are too few to refine, so the result equals the input.
    expectPoints(two.doFourPoint().points(), two.points());

    const auto open = listOf<PointsArray>({{0, 0}, {10, 0}, {20, 0}}).doFourPoint();
    // Three open points give six: a point is added after each original, at 4.375 rather than the
    // midpoint 5, at 15.625, and at 20.625 past the last point.
    expectPoints(open.points(), {{0, 0}, {4.375f, 0}, {10, 0}, {15.625f, 0}, {20, 0}, {20.625f, 0}});
    EXPECT_FALSE(open.closed());

    const auto square = listOf<VekContourPoints>({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true).doFourPoint();
    // In the closed square a point is added after each corner, lying 1.25 outside its edge's
    // midpoint, e.g. (5, -1.25) below the edge from (0,0) to (10,0); the list stays closed.
    expectPoints(square.points(),
                 {{0, 0}, {5, -1.25f}, {10, 0}, {11.25f, 5}, {10, 10}, {5, 11.25f}, {0, 10}, {-1.25f, 5}});
    EXPECT_TRUE(square.closed());
}

TEST(PointsArrayTest, AnEmptyContourListAnswersTheZeroPoint)
{
    VekContourPoints list;
    // An empty list answers (0,0) for both ends rather than failing.
    EXPECT_EQ(list.firstPoint(), (Point{0, 0}));
    EXPECT_EQ(list.lastPoint(), (Point{0, 0}));
    list.addPoint({4, 4});
    EXPECT_EQ(list.lastPoint(), (Point{4, 4}));
}

TEST(PointsArrayTest, PolylinesIncludingTheEmptyList)
{
    EXPECT_TRUE(PointsArray().createPath().isEmpty());
    EXPECT_TRUE(VekContourPoints().getPath().isEmpty());

    const BezierPath path = listOf<PointsArray>({{0, 0}, {5, 0}, {5, 5}}, true).createPath();
    // Four elements: a move, two lines and a close; the segment back to the start is the close
    // element, not a third line.
    ASSERT_EQ(path.elementCount(), 4);
    EXPECT_EQ(path.element(0).kind, MoveToBezierPathElement);
    EXPECT_EQ(path.element(2).kind, LineToBezierPathElement);
    EXPECT_EQ(path.element(2).points[0], (Point{5, 5}));
    EXPECT_EQ(path.element(3).kind, ClosePathBezierPathElement);
}
