// Tests of the bounds dragged out by a scripted drag, and of VekObject's moves, rotation, skew,
// flips, and the path setters with their fitting and undo.
#include "model/object_creation.h"
#include "model/vek_object.h"

#include "fakes.h"
#include "geometry_fakes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Gives each test a fake document whose undo stack and canvas the objects under test report to.
class TransformTest : public ::testing::Test {
protected:
    // Sets the bounds before adoption and closes the event group, so the setup is never an undo
    // step: the tests' undo calls only reach their own changes.
    std::shared_ptr<VekObject> adopted(const Rect &bounds)
    {
        auto object = VekObject::create();
        object->setBounds(bounds);
        doc.adopt(object);
        doc.undo.closeEventGroup();
        return object;
    }
    // A fresh editable object takes its bounds from the path given, so the adopted object starts
    // with the path's bounds.
    std::shared_ptr<EditableObject> adoptedPath(const BezierPath &path)
    {
        auto object = EditableObject::create();
        object->setBezierPath(path);
        doc.adopt(object);
        doc.undo.closeEventGroup();
        return object;
    }
    // Scripts a press at `from`, drags through `through` and releases at the last one.
    MouseEvent scriptDrag(Point from, std::initializer_list<Point> through)
    {
        // With an empty `through` the release lands on the press point, which is a click without a
        // drag; the pointer stays valid because the initializer list lives for the whole call.
        const Point *last = &from;
        for (const Point &p : through) {
            doc.canvas.events.drag(p);
            last = &p;
        }
        doc.canvas.events.up(*last);
        // The drags and the release are queued on the fake canvas before anything reads them, so
        // dragOutBounds consumes them after receiving this press.
        return {EventType::LeftMouseDown, from};
    }

    FakeDocument doc;
};

// Compares each point of each element within 1e-3, because a shear undone in floating point need
// not land on the exact coordinates; a failure reports the element and point index.
void expectPointsNear(const BezierPath &a, const BezierPath &b)
{
    ASSERT_EQ(a.elementCount(), b.elementCount());
    for (int i = 0; i < a.elementCount(); ++i) {
        for (int k = 0; k < a.element(i).pointCount(); ++k) {
            EXPECT_NEAR(a.element(i).points[k].x, b.element(i).points[k].x, 1e-3) << i << "/" << k;
            EXPECT_NEAR(a.element(i).points[k].y, b.element(i).points[k].y, 1e-3) << i << "/" << k;
        }
    }
}

// Its bounds are (100, 100, 100, 80), the figure the path tests below check against.
BezierPath triangle()
{
    BezierPath path;
    path.moveToPoint({100, 100});
    path.lineToPoint({200, 100});
    path.lineToPoint({150, 180});
    path.closePath();
    return path;
}

}   // namespace

// ---- Creation by mouse ----

TEST_F(TransformTest, CreationFollowsTheDragAndIsOneUndoStepWithOneBoundsNotification)
{
    // The adoption's group is closed first, so the drag alone forms the group that the single undo
    // below removes.
    auto object = VekObject::create();
    doc.adopt(object);
    doc.undo.closeEventGroup();
    PostCounter posts(object.get());

    // Worked: the press (20.2, 30.7) moves to the pixel centre (20.5, 30.5) and the release
    // (120.4, 90.1) to (120.5, 90.5), giving width 100 and height 60; three drags plus the release
    // make the four queued events.
    const MouseEvent down = scriptDrag({20.2f, 30.7f}, {{40, 50}, {80, 70}, {120.4f, 90.1f}});
    EXPECT_TRUE(dragOutBounds(*object, down, &doc.canvas));
    doc.undo.closeEventGroup();

    EXPECT_EQ(object->bounds(), Rect(20.5f, 30.5f, 100, 60));
    EXPECT_EQ(doc.canvas.events.masksAsked, std::vector<unsigned>(4, 0x44u));
    EXPECT_EQ(doc.canvas.autoscrolls, 4);
    EXPECT_FALSE(doc.canvas.needsDisplay.empty());
    // Rulers are off in this fixture; with them shown the drag test further down expects one
    // update.
    EXPECT_EQ(doc.canvas.rulerUpdates, 0);
    EXPECT_EQ(posts[VekObjectBoundsDidChangeNotification], 1);
    EXPECT_FALSE(object->manipulatingBounds());

    doc.undo.undo();
    // Undo returns the bounds the object had before the drag, and nothing is left to undo, so the
    // whole drag was one step.
    EXPECT_EQ(object->bounds(), Rect(0, 0, 1, 1));
    EXPECT_FALSE(doc.undo.canUndo());
}

// With snapping on, the press goes to the nearest line of the fake canvas's grid: 14 to 10, 26 to
// 30, 15 to 20 and 25 to 30. With it off, each coordinate goes to a pixel centre: 14.2 to 14.5 and
// 26.9 to 26.5.
TEST_F(TransformTest, CreationStartsOnTheGridOrOnAPixelCentre)
{
    const struct {
        bool snaps;
        Point press, expected;
    } cases[] = {
        {true, {14, 26}, {10, 30}},
        {true, {15, 25}, {20, 30}},
        {false, {14.2f, 26.9f}, {14.5f, 26.5f}},
    };
    for (const auto &c : cases) {
        doc.canvas.snaps = c.snaps;
        auto object = VekObject::create();
        // No drag events, so the call reports false and leaves a zero-size rectangle at the start
        // point.
        EXPECT_FALSE(dragOutBounds(*object, scriptDrag(c.press, {}), &doc.canvas));
        EXPECT_EQ(object->bounds(), Rect(c.expected.x, c.expected.y, 0, 0));
    }
}

TEST_F(TransformTest, ClickWithoutDragMakesNothingAndAGridOfNoSizeIsIgnored)
{
    doc.canvas.snaps = true;
    // A grid of spacing 0 with snapping on falls back to the pixel-centre rule, and the origin
    // must stay finite.
    doc.canvas.grid = 0;
    auto object = VekObject::create();
    EXPECT_FALSE(dragOutBounds(*object, scriptDrag({14.2f, 26.9f}, {}), &doc.canvas));
    EXPECT_EQ(object->bounds(), Rect(14.5f, 26.5f, 0, 0));
    EXPECT_TRUE(std::isfinite(object->bounds().origin.x));
}

TEST_F(TransformTest, DraggingUpAndLeftFlipsBothWays)
{
    doc.canvas.showsRulers = true;
    auto object = VekObject::create();
    // Worked: the press at 100.5 and the last point (40, 60), moved to (40.5, 60.5), give width 60
    // and height 40; the end lies left of and above the start, so both flips are set.
    EXPECT_TRUE(dragOutBounds(*object, scriptDrag({100.5f, 100.5f}, {{90, 95}, {40, 60}}), &doc.canvas));
    EXPECT_EQ(object->bounds(), Rect(40.5f, 60.5f, 60, 40));
    EXPECT_TRUE(object->flippedHorizontally());
    EXPECT_TRUE(object->flippedVertically());
    EXPECT_EQ(doc.canvas.rulerUpdates, 1);
}

TEST_F(TransformTest, DragCrossingItsStartTwiceFlipsBackAgain)
{
    auto object = VekObject::create();
    // The first drag goes left of the start and the second comes back to its right, so only where
    // the drag ends counts: (150.5 − 100.5) gives 50 each way and neither flip stays set.
    EXPECT_TRUE(dragOutBounds(*object, scriptDrag({100.5f, 100.5f}, {{50, 150}, {150, 150}}), &doc.canvas));
    EXPECT_EQ(object->bounds(), Rect(100.5f, 100.5f, 50, 50));
    EXPECT_FALSE(object->flippedHorizontally());
    EXPECT_FALSE(object->flippedVertically());
}

// ---- Moves ----

TEST_F(TransformTest, MovesAreUndoable)
{
    // Each move is closed in its own group, so the undos step back one move at a time; each move
    // posts one bounds notification.
    auto object = adopted(Rect(10, 10, 20, 20));
    PostCounter posts(object.get());
    object->moveBy(5, -5);
    EXPECT_EQ(object->bounds(), Rect(15, 5, 20, 20));
    doc.undo.closeEventGroup();
    object->moveSimplyBy(100, 0);
    doc.undo.closeEventGroup();
    EXPECT_EQ(object->bounds(), Rect(115, 5, 20, 20));
    EXPECT_EQ(posts[VekObjectBoundsDidChangeNotification], 2);

    doc.undo.undo();
    EXPECT_EQ(object->bounds(), Rect(15, 5, 20, 20));
    doc.undo.undo();
    EXPECT_EQ(object->bounds(), Rect(10, 10, 20, 20));
}

TEST_F(TransformTest, MoveSimplyByCarriesThePathAndStaysSilentWhileLoading)
{
    // Moving by 50 carries the path too: the triangle's top goes from 100 to 150.
    auto object = adoptedPath(triangle());
    object->moveSimplyBy(0, 50);
    EXPECT_EQ(object->bezierPath().bounds(), Rect(100, 150, 100, 80));

    PostCounter posts(object.get());
    // While a property list loads, the move still happens (151 below) but posts no bounds
    // notification.
    object->setIsLoadingPropertyList(true);
    object->moveSimplyBy(1, 1);
    object->setIsLoadingPropertyList(false);
    EXPECT_EQ(posts[VekObjectBoundsDidChangeNotification], 0);
    EXPECT_EQ(object->bounds(), Rect(101, 151, 100, 80));
}

// ---- Rotation ----

TEST_F(TransformTest, RotationStaysWithinItsRangeAndIsUndoable)
{
    auto object = adopted(Rect(0, 0, 10, 10));
    PostCounter posts(object.get());
    // Each of these values is refused, leaving 0 and registering no undo; 45 and 359 below are
    // accepted.
    const float ignored[] = {360, -5, 359.5f, NAN};
    for (float degrees : ignored) {
        object->setRotation(degrees, {}, true);
        EXPECT_EQ(object->objRotation(), 0) << degrees;
    }
    EXPECT_FALSE(doc.undo.canUndo());

    object->setRotation(45, {}, true);
    EXPECT_EQ(object->objRotation(), 45);
    EXPECT_EQ(posts[VekObjectDidChangeNotification], 1);
    // The 45 and the 359 fall in one event group, so one undo goes straight back to 0 rather than
    // to 45.
    object->setRotation(359, {}, true);
    doc.undo.closeEventGroup();
    doc.undo.undo();
    EXPECT_EQ(object->objRotation(), 0);
    doc.undo.redo();
    EXPECT_EQ(object->objRotation(), 359);
}

TEST_F(TransformTest, RotationWithoutUpdateIsStoredAsItComes)
{
    auto object = adopted(Rect(0, 0, 10, 10));
    PostCounter posts(object.get());
    // Without update the value is stored without the range check, with no undo and no
    // notification.
    object->setRotation(-30, {}, false);   // as a predecessor clip shape hands it over
    EXPECT_EQ(object->objRotation(), -30);
    EXPECT_FALSE(doc.undo.canUndo());
    EXPECT_EQ(posts[VekObjectDidChangeNotification], 0);
}

// ---- Skew ----

TEST_F(TransformTest, SkewLimits)
{
    auto object = adopted(Rect(0, 0, 10, 10));
    // 1.5 is refused, while −1 is kept further down; a value as small as 0.0005 is stored as 0.
    object->setSkewX(1.5f, true);
    EXPECT_EQ(object->skewX(), 0);
    object->setSkewX(0.0005f, true);
    EXPECT_EQ(object->skewX(), 0);
    // The refused value and the near-zero value set on a zero skew registered nothing.
    EXPECT_FALSE(doc.undo.canUndo());
    object->setSkewX(0.3f, true);
    EXPECT_FLOAT_EQ(object->skewX(), 0.3f);
    // Starting from 0.3, the tiny value still takes effect, but as 0.
    object->setSkewX(0.0005f, true);
    EXPECT_EQ(object->skewX(), 0);
    object->setSkewY(-1, true);
    EXPECT_EQ(object->skewY(), -1);

    // Without update even 7 is stored, beyond the limit applied above.
    object->setSkewY(7, false);   // without update: stored as it comes, nothing registered
    EXPECT_EQ(object->skewY(), 7);
}

TEST_F(TransformTest, UndoOfASkewRestoresIt)
{
    // Each skew is closed in its own group, so the two undos restore 0.25 and then 0, and redo
    // brings 0.25 back.
    auto object = adopted(Rect(0, 0, 10, 10));
    object->setSkewY(0.25f, true);
    doc.undo.closeEventGroup();
    object->setSkewY(-0.5f, true);
    doc.undo.closeEventGroup();
    doc.undo.undo();
    EXPECT_FLOAT_EQ(object->skewY(), 0.25f);
    doc.undo.undo();
    EXPECT_EQ(object->skewY(), 0);
    doc.undo.redo();
    EXPECT_FLOAT_EQ(object->skewY(), 0.25f);
}

TEST_F(TransformTest, SkewShearsAnEditablePathAboutItsCentreAndUndoRestoresItExactly)
{
    auto object = adoptedPath(triangle());
    const BezierPath before = object->bezierPath();
    const Rect boundsBefore = object->bounds();
    PostCounter posts(object.get());

    // Worked: the left corner (100, 100) and the right corner (200, 100) lie 100 apart in x, so a
    // skew of 0.5 moves them 50 apart in y; the centre stays where it was.
    object->setSkewX(0.5f, true);
    doc.undo.closeEventGroup();
    // x grows by nothing, y by half of x: the right corner drops 50 below the left.
    const BezierPath sheared = object->bezierPath();
    EXPECT_NEAR(sheared.element(1).points[0].y - sheared.element(0).points[0].y, 50, 1e-3);
    EXPECT_NEAR(object->bounds().midX(), boundsBefore.midX(), 1e-3);
    EXPECT_NEAR(object->bounds().midY(), boundsBefore.midY(), 1e-3);
    // The bounds are refitted to the sheared path, and that change posts one notification.
    EXPECT_EQ(object->bounds(), sheared.bounds());
    EXPECT_EQ(posts[VekObjectBoundsDidChangeNotification], 1);

    // A single undo restores the skew, the points and the exact bounds and leaves nothing to undo,
    // so the shear and its refit were one step.
    doc.undo.undo();
    EXPECT_EQ(object->skewX(), 0);
    expectPointsNear(object->bezierPath(), before);
    EXPECT_EQ(object->bounds(), boundsBefore);
    EXPECT_FALSE(doc.undo.canUndo());

    doc.undo.redo();
    EXPECT_FLOAT_EQ(object->skewX(), 0.5f);
    expectPointsNear(object->bezierPath(), sheared);
}

// ---- Flips ----

TEST_F(TransformTest, FlipsToggle)
{
    // Each flip toggles only its own axis; the vertical flip leaves the horizontal state as it
    // was.
    auto object = adopted(Rect(0, 0, 10, 10));
    object->flipHorizontally();
    EXPECT_TRUE(object->flippedHorizontally());
    object->flipHorizontally();
    EXPECT_FALSE(object->flippedHorizontally());
    object->flipVertically();
    EXPECT_TRUE(object->flippedVertically());
    EXPECT_FALSE(object->flippedHorizontally());
}

// ---- The path ----

TEST(AdjustPath, FitsThePathToTheRectangle)
{
    // A vertical line has width 0, and scaling 0 keeps it 0 whatever target width is asked,
    // including 30 and 0.05.
    BezierPath vertical;
    vertical.moveToPoint({10, 10});
    vertical.lineToPoint({10, 60});
    BezierPath square = BezierPath::bezierPathWithRect(Rect(0, 0, 10, 10));

    const struct {
        BezierPath path;
        Rect target;
        Rect expected;
    } cases[] = {
        {square, Rect(0, 0, 10, 10), Rect(0, 0, 10, 10)},
        {square, Rect(5, 5, 40, 20), Rect(5, 5, 40, 20)},
        {vertical, Rect(100, 0, 30, 100), Rect(100, 0, 0, 100)},   // width 0 stays 0
        {vertical, Rect(100, 0, 0.05f, 25), Rect(100, 0, 0, 25)},
    };
    for (const auto &c : cases) {
        BezierPath path = c.path;
        // adjustPath is static and rewrites the path in place to fit the target.
        VekObject::adjustPath(path, c.target);
        EXPECT_EQ(path.bounds(), c.expected);
    }
}

TEST_F(TransformTest, PathOfANewObjectGivesTheBoundsAndAnExistingObjectScalesItIn)
{
    // On a new object the path supplies the bounds; once bounds exist, the path is scaled into
    // them instead.
    auto fresh = EditableObject::create();
    fresh->setBezierPath(triangle());
    EXPECT_EQ(fresh->bounds(), Rect(100, 100, 100, 80));

    auto placed = EditableObject::create();
    placed->setBounds(Rect(0, 0, 50, 40));
    placed->setBezierPath(triangle());
    EXPECT_EQ(placed->bounds(), Rect(0, 0, 50, 40));
    EXPECT_EQ(placed->bezierPath().bounds(), Rect(0, 0, 50, 40));

    // A kind without an editable path keeps the path as given.
    auto plain = VekObject::create();
    plain->setBounds(Rect(0, 0, 50, 40));
    plain->setBezierPath(triangle());
    EXPECT_EQ(plain->bezierPath().bounds(), Rect(100, 100, 100, 80));
}

TEST_F(TransformTest, SettingAPathIsUndoableAlsoOnAnObjectWithoutOne)
{
    // This object was made without a path; setting one is still undoable, and pathCreated follows
    // undo and redo.
    auto object = adopted(Rect(0, 0, 50, 40));
    PostCounter posts(object.get());
    object->setBezierPath(triangle());
    doc.undo.closeEventGroup();
    EXPECT_TRUE(object->pathCreated());
    EXPECT_EQ(posts[VekObjectPathDidChangeNotification], 1);
    doc.undo.undo();
    EXPECT_FALSE(object->pathCreated());
    doc.undo.redo();
    EXPECT_TRUE(object->pathCreated());
}

TEST_F(TransformTest, PathDuringAManipulationPostsOnlyWhenTheElementCountChanges)
{
    auto object = adoptedPath(triangle());
    PostCounter posts(object.get());
    // During a bounds manipulation, a path change posts only when its element count changes:
    // appending an empty path keeps the count, and the extra line adds one element.
    object->startBoundsManipulation();
    BezierPath moved = triangle();
    moved.appendBezierPath(BezierPath());   // the same elements: a drag that moved no point off
    object->setBezierPath(moved);
    EXPECT_EQ(posts[VekObjectPathDidChangeNotification], 0);
    BezierPath longer = triangle();
    longer.lineToPoint({0, 0});
    object->setBezierPath(longer);
    EXPECT_EQ(posts[VekObjectPathDidChangeNotification], 1);
    object->stopBoundsManipulation();
}

TEST_F(TransformTest, PathSetterVariants)
{
    auto object = adoptedPath(triangle());
    PostCounter posts(object.get());

    // adjust NO: the bounds follow the path.
    BezierPath elsewhere = BezierPath::bezierPathWithRect(Rect(300, 300, 10, 10));
    // Without adjusting, the bounds move to the new path and one path notification posts.
    object->setBezierPathAdjust(elsewhere, false);
    EXPECT_EQ(object->bounds(), Rect(300, 300, 10, 10));
    EXPECT_EQ(posts[VekObjectPathDidChangeNotification], 1);
    doc.undo.closeEventGroup();

    // adjust YES: the path fits the bounds.
    object->setBezierPathAdjust(triangle(), true);
    EXPECT_EQ(object->bounds(), Rect(300, 300, 10, 10));
    EXPECT_EQ(object->bezierPath().bounds(), Rect(300, 300, 10, 10));
    doc.undo.closeEventGroup();
    doc.undo.undo();
    EXPECT_EQ(object->bezierPath().elementCount(), 5);   // the rectangle again

    // adjust NO with a new path inside the same bounds is still redrawn.
    BezierPath inside = BezierPath::bezierPathWithRect(Rect(300, 300, 10, 10));
    inside.lineToPoint({305, 305});
    // The new path has the same bounds as the old one, yet the area is still invalidated, so
    // identical bounds do not skip the redraw.
    const size_t invalidatedBefore = doc.invalidated.size();
    object->setBezierPathAdjust(inside, false);
    EXPECT_GT(doc.invalidated.size(), invalidatedBefore);

    // Simply: no undo, no notification, no fitting.
    doc.undo.closeEventGroup();
    posts.clear();
    // The simple setter neither fits the path nor notifies nor registers undo: the triangle keeps
    // its own bounds and the grouping level stays 0.
    object->setBezierPathSimplyAs(triangle());
    EXPECT_EQ(object->bezierPath().bounds(), Rect(100, 100, 100, 80));
    EXPECT_EQ(posts[VekObjectPathDidChangeNotification], 0);
    EXPECT_EQ(doc.undo.groupingLevel(), 0);   // nothing registered
}
