// Moving a selection of many objects: a drag, arrow-key nudges, and their undo and redo
// give back every object's place exactly, and the objects' changes are redrawn and announced
// together (one notification a command, none an object), so that the work grows with the
// number of objects and not with its square.
#include "tests/canvas/ui/canvas_session.h"

#include "model/vek_obj_text.h"
#include "platform/foundation/notification_center.h"
#include "tests/support/path_helpers.h"
#include "toolkit/shape_library.h"

#include <map>

namespace {

class ManyObjects : public CanvasSession {
protected:
    void SetUp() override
    {
        CanvasSession::SetUp();
        // 30 x 20 small squares over the page, every fifth a clip path of the one in front.
        for (int i = 0; i < 600; ++i) {
            auto o = filledRect(Rect(float(i % 30) * 12 + 10, float(i / 30) * 12 + 20, 8, 8));
            if (i % 5 == 4)
                static_cast<VekObjPath &>(*o).setClipType(ClipKind::Inside);
            doc.insertObject(o, int(doc.objects().size()), false);
        }
        doc.undoManager()->removeAllActions();
        view->selection().selectAll();
        doc.undoManager()->closeEventGroup();
    }

    std::vector<Rect> places() const
    {
        std::vector<Rect> bounds;
        for (const auto &o : doc.objects())
            bounds.push_back(o->bounds());
        return bounds;
    }

    // How many of each notification the work posts.
    std::map<QString, int> notificationsOf(const std::function<void()> &work)
    {
        std::map<QString, int> counts;
        NotificationCenter &center = NotificationCenter::defaultCenter();
        for (const QString &name :
             {VekObjectDidChangeNotification, VekObjectBoundsDidChangeNotification, VekObjectsDidChangeNotification})
            center.addObserver(&counts, name, nullptr, [&counts](const Notification &n) { ++counts[n.name]; });
        work();
        center.removeObserver(&counts);
        return counts;
    }
};

TEST_F(ManyObjects, DragNudgeUndoAndRedoGiveBackEveryPlaceExactly)
{
    const std::vector<Rect> start = places();
    // From a selected square, three steps of the mouse.
    drag({14, 24}, {{22, 27}, {33, 35}, {49, 43}});
    EXPECT_EQ(doc.undoManager()->undoActionName(), "Move");
    const std::vector<Rect> moved = places();
    EXPECT_EQ(moved[0], Rect(45, 39, 8, 8));
    EXPECT_EQ(moved[599], Rect(393, 267, 8, 8));
    EXPECT_TRUE(view->keyDownWithCharacter(QChar(0xF703), ControlKeyMask));   // 0.5 to the right
    doc.undoManager()->closeEventGroup();
    EXPECT_TRUE(view->keyDownWithCharacter(QChar(0xF700), 0));   // 1 up
    doc.undoManager()->closeEventGroup();
    EXPECT_EQ(doc.undoManager()->undoActionName(), "Nudge");
    const std::vector<Rect> nudged = places();
    EXPECT_EQ(nudged[17].origin, (Point{moved[17].minX() + 0.5f, moved[17].minY() - 1}));
    EXPECT_EQ(view->selectedObjects().size(), 600u);

    while (doc.undoManager()->canUndo())
        undo();
    EXPECT_EQ(places(), start);
    while (doc.undoManager()->canRedo())
        redo();
    EXPECT_EQ(places(), nudged);
    EXPECT_EQ(view->selectedObjects().size(), 600u);
}

TEST_F(ManyObjects, AMoveAndItsUndoAnnounceTheObjectsTogether)
{
    const auto once = std::map<QString, int>{{VekObjectsDidChangeNotification, 1}};
    EXPECT_EQ(notificationsOf([&] { drag({14, 24}, {{22, 27}, {33, 35}}); }), once);
    EXPECT_EQ(notificationsOf([&] { view->moveSelectedObjectsByPoint({1, 0}); }), once);
    doc.undoManager()->closeEventGroup();
    EXPECT_EQ(notificationsOf([&] { undo(); }), once);
    EXPECT_EQ(notificationsOf([&] { redo(); }), once);
}

// While a batch is announced the document names exactly the objects that changed in it; a
// later batch names only its own, and outside an announcement none is named.
TEST_F(ManyObjects, TheAnnouncementNamesTheObjectsOfItsOwnBatchOnly)
{
    const auto objects = doc.objects();
    std::vector<std::vector<bool>> named;
    NotificationCenter::defaultCenter().addObserver(&named, VekObjectsDidChangeNotification, nullptr,
                                                    [&](const Notification &) {
                                                        std::vector<bool> now;
                                                        for (const auto &o : objects)
                                                            now.push_back(doc.changedTogether(o.get()));
                                                        named.push_back(now);
                                                    });
    const auto moveEvery = [&](int first) {
        doc.beginChangeBatch();
        for (size_t i = size_t(first); i < objects.size(); i += 2)
            objects[i]->moveSimplyBy(1, 0);
        doc.endChangeBatch();
    };
    moveEvery(0);
    moveEvery(1);
    NotificationCenter::defaultCenter().removeObserver(&named);
    ASSERT_EQ(named.size(), 2u);
    for (size_t i = 0; i < objects.size(); ++i) {
        EXPECT_EQ(named[0][i], i % 2 == 0) << "first batch, object " << i;
        EXPECT_EQ(named[1][i], i % 2 == 1) << "second batch, object " << i;
        EXPECT_FALSE(doc.changedTogether(objects[i].get())) << "after, object " << i;
    }
}

// Thousands of objects of several kinds dragged in three moves: undoing every step gives
// back each object's bounds and path, and redoing them all gives back the moved ones.
TEST_F(ManyObjects, UndoAllAndRedoAllOfDragsOfThousandsOfObjectsGiveBackEveryShape)
{
    // Behind the squares: ovals (curved paths), stroked rounded boxes and text boxes.
    for (int i = 0; i < 2400; ++i) {
        const Rect r(float(i % 60) * 6.25f + 3.3f, float(i / 60) * 6.5f + 17.1f, 5.3f, 4.7f);
        std::shared_ptr<VekObject> o;
        switch (i % 3) {
        case 0:
            o = VekObjPath::create();
            o->setBezierPath(BezierPath::bezierPathWithOvalInRect(r));
            break;
        case 1:
            o = VekObjPath::create();
            o->setBezierPath(fittedInto(ShapeLibrary::roundedRect(), r));
            o->setDrawsStroke(true);
            break;
        default:
            o = VekObjText::create();
            static_cast<VekObjText &>(*o).setContents(AttributedString(QStringLiteral("a"), TextAttributes{}));
            break;
        }
        o->setBounds(r);
        doc.insertObject(o, int(doc.objects().size()), false);
    }
    doc.undoManager()->removeAllActions();
    view->selection().selectAll();
    doc.undoManager()->closeEventGroup();
    struct Shape {
        Rect bounds;
        std::vector<PathElement> elements;
    };
    const auto shapes = [&] {
        std::vector<Shape> all;
        for (const auto &o : doc.objects())
            all.push_back({o->bounds(), o->bezierPath().elements()});
        return all;
    };
    const auto expectSame = [](const std::vector<Shape> &now, const std::vector<Shape> &expected, const char *when) {
        ASSERT_EQ(now.size(), expected.size()) << when;
        for (size_t i = 0; i < now.size(); ++i) {
            ASSERT_EQ(now[i].bounds, expected[i].bounds) << when << ", object " << i;
            ASSERT_EQ(now[i].elements.size(), expected[i].elements.size()) << when << ", object " << i;
            for (size_t e = 0; e < now[i].elements.size(); ++e)
                for (int p = 0; p < 3; ++p) {
                    ASSERT_NEAR(now[i].elements[e].points[p].x, expected[i].elements[e].points[p].x, 1e-3f) << when;
                    ASSERT_NEAR(now[i].elements[e].points[p].y, expected[i].elements[e].points[p].y, 1e-3f) << when;
                }
        }
    };
    const std::vector<Shape> start = shapes();
    drag({14, 24}, {{22, 27}, {33, 35}});
    drag({33, 35}, {{30, 60}});
    drag({30, 60}, {{31, 62}, {41, 50}, {45, 51}});
    const std::vector<Shape> moved = shapes();
    EXPECT_EQ(moved.front().bounds.origin, (Point{start.front().bounds.minX() + 31, start.front().bounds.minY() + 27}));
    EXPECT_EQ(moved.back().bounds.origin, (Point{start.back().bounds.minX() + 31, start.back().bounds.minY() + 27}));

    while (doc.undoManager()->canUndo())
        undo();
    expectSame(shapes(), start, "after undoing everything");
    while (doc.undoManager()->canRedo())
        redo();
    expectSame(shapes(), moved, "after redoing everything");
    EXPECT_EQ(view->selectedObjects().size(), 3000u);
}

// A text box cut around an exclusive square hears of the square's move in the batch: its
// text is redrawn where the square was and where it went.
TEST_F(ManyObjects, ATextBoxCutAroundAMovedObjectIsRedrawn)
{
    auto box = VekObjText::create();
    box->setBounds(Rect(20, 260, 300, 30));
    box->setContents(AttributedString(QStringLiteral("words around the square"), TextAttributes{}));
    doc.insertObject(box, int(doc.objects().size()), false);
    const auto square = doc.objects().front();
    box->noteFloatingObjects({square.get()});
    ASSERT_EQ(box->floatingObjects().size(), 1u);
    view->moveSelectedObjectsByPoint({2, 0});
    // The box forgot the cut, so that its next layout looks at the square anew.
    EXPECT_TRUE(box->floatingObjects().empty());
}

}   // namespace
