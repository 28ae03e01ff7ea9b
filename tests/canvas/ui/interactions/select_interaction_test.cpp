// The arrow's gestures driven through a fake canvas, without a window: the rubber band over
// empty canvas and the move of the selection, each run press, drags, release as the canvas
// runs them.
#include "canvas/ui/interactions/select_interaction.h"

#include "tests/canvas/ui/interactions/fake_interaction_canvas.h"

#include "document/vek_document.h"
#include "platform/foundation/undo_manager.h"

namespace {

class SelectGesture : public ::testing::Test {
protected:
    SelectGesture()
    {
        a = fixture.add(Rect(10, 10, 40, 30));
        b = fixture.add(Rect(100, 10, 40, 30));
        fixture.settle();
    }

    // Presses at `from` and drags through `path`; the release comes at the last point, or
    // where a drag ended the gesture. Answers what the gesture showed during its last drag.
    void run(Point from, const std::vector<Point> &path, unsigned flags = 0)
    {
        SelectInteraction gesture(canvas);
        if (gesture.press({EventType::LeftMouseDown, from, flags, 1})) {
            MouseEvent last{EventType::LeftMouseUp, path.empty() ? from : path.back(), flags, 1};
            for (const Point p : path) {
                const MouseEvent drag{EventType::LeftMouseDragged, p, flags, 1};
                if (!gesture.drag(drag)) {
                    last = drag;
                    break;
                }
                bandDuringDrag = gesture.rubberBand();
                aShownSelected = gesture.showsSelected(*a, canvas.objectIsSelected(*a));
            }
            gesture.release(last);
        }
        fixture.step();
    }

    CommandFixture fixture;
    FakeInteractionCanvas canvas{fixture};
    std::shared_ptr<VekObject> a, b;
    Rect bandDuringDrag;
    bool aShownSelected = false;
};

TEST_F(SelectGesture, ARubberBandShowsThenSelectsWhatItMeetsAndWithShiftOptionDeselects)
{
    canvas.selection = {b};
    run({5, 5}, {{30, 20}, {60, 50}});
    EXPECT_EQ(bandDuringDrag, Rect(5, 5, 55, 45));
    EXPECT_TRUE(aShownSelected);
    EXPECT_EQ(canvas.selection, (InteractionCanvas::ObjectList{a}));   // the press cleared b
    // The band's last area is redrawn as it goes.
    EXPECT_EQ(canvas.needsDisplay.back(), Rect(4, 4, 57, 47));

    // With shift the selection stays; the option key makes the band deselect.
    canvas.selection = {a, b};
    run({5, 5}, {{60, 50}}, ShiftKeyMask | AlternateKeyMask);
    EXPECT_FALSE(aShownSelected);
    EXPECT_EQ(canvas.selection, (InteractionCanvas::ObjectList{b}));
}

TEST_F(SelectGesture, AMoveStartsTwoPointsAwaySnapsToTheGridAndIsOneUndoStep)
{
    canvas.selection = {a, b};
    run({20, 20}, {{21.5f, 21.5f}});
    EXPECT_EQ(a->bounds().origin, (Point{10, 10}));
    EXPECT_FALSE(fixture.doc.undoManager()->canUndo());

    canvas.snaps = true;
    run({20, 20}, {{23, 21}, {34, 27}});
    // The selection's corner, 10 points from the press, lands on the grid of 10.
    EXPECT_EQ(a->bounds().origin, (Point{20, 20}));
    EXPECT_EQ(b->bounds().origin, (Point{110, 20}));
    EXPECT_EQ(canvas.knobsHidden, (std::vector<bool>{true, false}));
    EXPECT_EQ(fixture.doc.undoManager()->undoActionName(), "Move");
    fixture.undo();
    EXPECT_EQ(a->bounds().origin, (Point{10, 10}));
    EXPECT_EQ(b->bounds().origin, (Point{100, 10}));
}

TEST_F(SelectGesture, AMoveThatLeavesTheWindowPutsTheObjectsBackAndDragsCopiesOut)
{
    canvas.selection = {a};
    run({20, 20}, {{40, 30}, {700, 30}, {720, 40}});
    EXPECT_EQ(a->bounds().origin, (Point{10, 10}));
    EXPECT_EQ(canvas.dragsOut, 1);
    EXPECT_FALSE(fixture.doc.undoManager()->canUndo());
}

}   // namespace
