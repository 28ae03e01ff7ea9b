/*
 * Checks the order in which AffineTransform composes: each translate, rotate or scale call acts on
 * points before the transform built so far. appendTransform adds a step after the existing one and
 * prependTransform adds one before it, traced on single points within expectPointNear's tolerance
 * of 1e-4.
 */
#include "platform/geometry/affine_transform.h"

#include <gtest/gtest.h>

namespace {

void expectPointNear(Point p, Point expected)
{
    EXPECT_NEAR(p.x, expected.x, 1e-4);
    EXPECT_NEAR(p.y, expected.y, 1e-4);
}

}   // namespace

TEST(AffineTransform, OperationsActBeforeTheExistingTransform)
{
    // translate then rotate: the rotation applies to the point first, then the translation.
    AffineTransform t;
    t.translateXBy(10, 20);
    t.rotateByDegrees(90);
    expectPointNear(t.transformPoint({1, 0}), {10, 21});

    AffineTransform u;
    u.rotateByDegrees(90);
    u.translateXBy(10, 20);
    // The point (1, 0) is first moved to (11, 20), then turned 90 degrees to (-20, 11).
    expectPointNear(u.transformPoint({1, 0}), {-20, 11});

    AffineTransform s;
    s.scaleXBy(2, 3);
    s.translateXBy(1, 1);
    expectPointNear(s.transformPoint({0, 0}), {2, 3});
}

TEST(AffineTransform, AppendAndPrepend)
{
    AffineTransform move;
    move.translateXBy(5, 0);
    AffineTransform turn;
    turn.rotateByDegrees(90);

    AffineTransform appended = move;
    appended.appendTransform(turn);   // move, then turn
    expectPointNear(appended.transformPoint({1, 0}), {0, 6});

    AffineTransform prepended = move;
    prepended.prependTransform(turn);   // turn, then move
    expectPointNear(prepended.transformPoint({1, 0}), {5, 1});
}
