// Thousands of objects selected with the key and dragged with the mouse: the window shows
// them where they went and nothing where they were, and undoing and redoing by the keys
// shows them back and moved again, every object in its exact place.
#include "tests/app/desktop/desktop_driver.h"

#include "model/vek_obj_path.h"
#include "tests/support/gtest_waits.h"

namespace {

std::vector<Rect> placesOf(const VekDocument &document)
{
    std::vector<Rect> places;
    for (const auto &o : document.objects())
        places.push_back(o->bounds());
    return places;
}

}   // namespace

TEST_F(WindowTest, DraggingThousandsOfObjectsShowsThemMovedAndUndoAndRedoShowThemBackAndMovedAgain)
{
    VekDocumentWindow &window = start();
    window.resize(1600, 1000);
    QTRY_COMPARE(window.size(), QSize(1600, 1000));
    CanvasDriver canvas(window);
    VekDocument &document = window.document();
    // 3,000 small black squares, 60 across and 50 down, over (40, 40) to (280, 240), and a
    // larger one below them to take hold of away from the selection's knobs.
    for (int i = 0; i <= 3000; ++i) {
        const Rect r = i == 3000 ? Rect(40, 250, 20, 20) : Rect(40 + float(i % 60) * 4, 40 + float(i / 60) * 4, 3, 3);
        auto o = VekObjPath::create();
        o->setBezierPath(BezierPath::bezierPathWithRect(r));
        o->setBounds(r);
        o->setFillColor(Color::blackColor());
        o->setDrawsFill(true);
        document.insertObject(o, int(document.objects().size()), false);
    }
    document.undoManager()->removeAllActions();
    const std::vector<Rect> start = placesOf(document);
    const Rect before(40, 40, 240, 230);
    const int inkBefore = inkIn(canvas, before);
    ASSERT_GT(inkBefore, 0);

    activate(window);
    canvas.key(Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(canvas.view.selectedObjects().size(), 3001u);
    canvas.drag({50, 260}, {200, 460});
    const std::vector<Rect> moved = placesOf(document);
    const Point by{moved[0].minX() - start[0].minX(), moved[0].minY() - start[0].minY()};
    EXPECT_NEAR(by.x, 150, 2);
    EXPECT_NEAR(by.y, 200, 2);
    for (size_t i = 0; i < moved.size(); ++i)
        ASSERT_EQ(moved[i], offsetRect(start[i], by.x, by.y)) << "object " << i;

    // The old place shows nothing beside the moved squares; the new place shows them,
    // selected (their knobs cover part of them).
    const Rect after = offsetRect(before, by.x, by.y);
    QTRY_COMPARE(inkIn(canvas, {before.minX(), before.minY(), by.x - 4, before.height()}), 0);
    const int inkMoved = inkIn(canvas, after);
    EXPECT_GT(inkMoved, inkBefore / 2);

    undoAllThenRedoAll(
        canvas,
        [&] {
            EXPECT_EQ(placesOf(document), start);
            QTRY_COMPARE(inkIn(canvas, {after.maxX() - by.x + 4, after.minY(), by.x - 4, after.height()}), 0);
            EXPECT_NEAR(inkIn(canvas, before), inkBefore, inkBefore / 20);
        },
        [&] {
            EXPECT_EQ(placesOf(document), moved);
            QTRY_COMPARE(inkIn(canvas, {before.minX(), before.minY(), by.x - 4, before.height()}), 0);
            EXPECT_NEAR(inkIn(canvas, after), inkMoved, inkMoved / 20);
        });
}
