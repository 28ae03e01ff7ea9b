// Scripted sessions on the canvas: creating objects with the tools, selecting, moving,
// resizing, reshaping, nudging and deleting, each checked against the document and its
// undo history.
#include "tests/canvas/ui/canvas_session.h"

#include "model/vek_obj_text.h"
#include "platform/foundation/notification_center.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// Each case drags from (50,40) through three points to (150,100) with one tool, then checks that
// exactly one object of the expected class exists, that its width is positive and that undo and
// redo remove and restore it as a single "Create Object" step.
TEST_F(CanvasSession, EachCreationToolMakesItsKindAsOneUndoStep)
{
    const struct {
        VekTool tool;
        const char *className;
    } cases[] = {{VekTool::Shape, "VekObjObj"},
                 {VekTool::Freehand, "VekObjPath"},
                 {VekTool::Marker, "VekObjMarker"},
                 {VekTool::Field, "VekObjFormat"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.className);
        shell.tool = c.tool;
        drag({50, 40}, {{80, 60}, {120, 90}, {150, 100}});
        ASSERT_EQ(doc.objects().size(), 1u);
        EXPECT_EQ(doc.objects()[0]->className(), c.className);
        EXPECT_GT(doc.objects()[0]->bounds().width(), 0);
        EXPECT_EQ(doc.undoManager()->undoActionName(), "Create Object");
        undo();
        EXPECT_TRUE(doc.objects().empty());
        redo();
        EXPECT_EQ(doc.objects().size(), 1u);
        // Removing the object and clearing the history leaves the document empty with no undo
        // steps, so the next case can again assert exactly one object and its own step name.
        doc.removeObject(doc.objects()[0]);
        doc.undoManager()->removeAllActions();
    }
    // The field tool hands over to the arrow tool.
    EXPECT_EQ(shell.tool, VekTool::Arrow);
}

// The pen's first drag makes the path and leaves it edited without waiting for another
// drag; each later drag from its end adds one segment.
TEST_F(CanvasSession, ThePointPenAddsOneSegmentPerDragToThePathItEdits)
{
    shell.tool = VekTool::PointPen;
    // The first drag runs from (50,40) to (120,90); the path already has two elements when the
    // drag returns.
    drag({50, 40}, {{80, 60}, {120, 90}});
    ASSERT_EQ(doc.objects().size(), 1u);
    const auto pen = doc.objects()[0];
    EXPECT_EQ(pen->className(), "VekObjPoints");
    EXPECT_EQ(view->editingObject(), pen);
    EXPECT_EQ(pen->bezierPath().elementCount(), 2);
    // An empty script shows that the pen consumed every scripted event of the first drag, the
    // release included.
    EXPECT_TRUE(events.events.empty());

    // This drag presses at (120,90), the path's current end, so it extends the same object: the
    // count stays at one, the elements go from 2 to 3, and the current point becomes the last drag
    // point (200,60).
    drag({120, 90}, {{160, 80}, {200, 60}});
    EXPECT_EQ(doc.objects().size(), 1u);
    EXPECT_EQ(pen->bezierPath().elementCount(), 3);
    EXPECT_EQ(pen->bezierPath().currentPoint(), (Point{200, 60}));
}

TEST_F(CanvasSession, TheShapeToolWithoutAnObjectSetLeavesAVisibleRectangle)
{
    shell.tool = VekTool::Shape;
    drag({50, 40}, {{150, 100}});
    ASSERT_EQ(doc.objects().size(), 1u);
    const auto shape = doc.objects()[0];
    ASSERT_TRUE(shape->hasEditablePath());
    // Equal bounds mean the path drawn from (50,40) to (150,100) fills the whole frame of the
    // object.
    EXPECT_EQ(shape->bezierPath().bounds(), shape->bounds());
}

TEST_F(CanvasSession, ACreationWithoutSizeLeavesNoTrace)
{
    shell.tool = VekTool::Shape;
    // A click is a press and release at one point, which gives a zero-size object; the test
    // expects neither an object nor an undo step.
    click({50, 40});
    EXPECT_TRUE(doc.objects().empty());
    EXPECT_FALSE(doc.undoManager()->canUndo());
}

// Whatever was deselected last: a new object placed next to it could land between two
// linked text boxes and take their text.
TEST_F(CanvasSession, ANewObjectGoesInFrontOfEverythingWhateverWasDeselectedBefore)
{
    // Index 0 of doc.objects() is the front: b, added later, ends up before a, as the final
    // assertions rely on.
    const auto a = add(Rect(10, 10, 100, 50));
    const auto b = add(Rect(200, 10, 100, 50));   // b front, a behind
    click({50, 30});                              // select a
    // (390,290) lies inside the 400 by 300 window but on no object, so this click only deselects
    // a.
    click({390, 290});                            // nothing: a is deselected last
    shell.tool = VekTool::Shape;
    drag({20, 200}, {{60, 250}});   // wholly below a
    ASSERT_EQ(doc.objects().size(), 3u);
    EXPECT_EQ(doc.objects()[0]->className(), "VekObjObj");
    EXPECT_EQ(doc.objects()[1], b);
    // The new shape takes index 0 in front of b, and a keeps its place at the back.
    EXPECT_EQ(doc.objects()[2], a);
}

TEST_F(CanvasSession, ClickSelectsShiftTogglesAndTheEmptyCanvasClears)
{
    const auto a = add(Rect(10, 10, 100, 50));
    const auto b = add(Rect(200, 10, 100, 50));
    click({50, 30});
    EXPECT_EQ(view->selectedObjects(), (VekView::ObjectList{a}));
    // Shift-click on b adds it after a; a second shift-click on a removes it, leaving b alone.
    click({250, 30}, ShiftKeyMask);
    EXPECT_EQ(view->selectedObjects(), (VekView::ObjectList{a, b}));
    click({50, 30}, ShiftKeyMask);
    EXPECT_EQ(view->selectedObjects(), (VekView::ObjectList{b}));
    EXPECT_EQ(a->bounds(), Rect(10, 10, 100, 50));   // a shift-click never moves
    // A click on empty canvas clears the selection and also leaves no current object.
    click({390, 290});
    EXPECT_TRUE(view->selectedObjects().empty());
    EXPECT_EQ(view->currentObject(), nullptr);
}

TEST_F(CanvasSession, ARubberBandSelectsWhatItTouchesAndWithOptionDeselects)
{
    const auto a = add(Rect(10, 10, 50, 50));
    const auto b = add(Rect(100, 10, 50, 50));
    const auto c = add(Rect(300, 200, 50, 50));
    // The band from (5,5) to (120,40) reaches a (x 10 to 60) and b (from x 100) but not c at
    // (300,200); selection order is not fixed, so both sides are sorted before comparing.
    drag({5, 5}, {{50, 50}, {120, 40}});
    EXPECT_EQ(view->sortObjectsInOrder(view->selectedObjects()), view->sortObjectsInOrder({a, b}));
    // Once released, the band is reset to an empty Rect.
    EXPECT_EQ(view->rubberbandRect(), Rect());
    // With alternate and shift held, the band (5,5) to (40,40) touches only a, which leaves the
    // selection and keeps b.
    drag({5, 5}, {{40, 40}}, AlternateKeyMask | ShiftKeyMask);
    EXPECT_EQ(view->selectedObjects(), (VekView::ObjectList{b}));
    // A band that ends where it started selects nothing.
    drag({5, 5}, {{30, 30}, {5, 5}});
    // The return to (5,5) gives a zero-size band, which clears b as well.
    EXPECT_TRUE(view->selectedObjects().empty());
    (void)c;
}

TEST_F(CanvasSession, ADragMovesTheSelectionAsOneStepAfterTwoPoints)
{
    const auto a = add(Rect(10, 10, 100, 50));
    const auto b = add(Rect(200, 10, 100, 50));
    click({50, 30});
    click({250, 30}, ShiftKeyMask);
    // Clearing the history means the canUndo checks below see only the drags' own steps.
    doc.undoManager()->removeAllActions();

    // Offsets of 1.9 in each axis stay under the two-point threshold, so neither the bounds nor
    // the history change.
    drag({50, 30}, {{51.9f, 31.9f}, {51.9f, 31.9f}});
    EXPECT_EQ(a->bounds(), Rect(10, 10, 100, 50));
    EXPECT_FALSE(doc.undoManager()->canUndo());

    // The offset is taken from the press to the last point: (80,50) minus (50,30) is (30,20). So a
    // goes from (10,10) to (40,30) and b from (200,10) to (230,30).
    drag({50, 30}, {{55, 35}, {70, 40}, {80, 50}});
    EXPECT_EQ(a->bounds(), Rect(40, 30, 100, 50));
    EXPECT_EQ(b->bounds(), Rect(230, 30, 100, 50));
    EXPECT_EQ(doc.undoManager()->undoActionName(), "Move");
    undo();
    EXPECT_EQ(a->bounds(), Rect(10, 10, 100, 50));
    EXPECT_EQ(b->bounds(), Rect(200, 10, 100, 50));
    // One undo restores both objects and empties the history, so the whole drag was a single step.
    EXPECT_FALSE(doc.undoManager()->canUndo());
    redo();
    EXPECT_EQ(b->bounds(), Rect(230, 30, 100, 50));
}

TEST_F(CanvasSession, SnappingPutsTheSelectionOriginOnTheGrid)
{
    const auto a = add(Rect(33, 47, 40, 40));
    view->setSnapsToGrid(true);
    view->setGridSpacing(20);
    // The click selects a first, so the drag that follows moves it instead of drawing a band.
    click({50, 60});
    drag({50, 60}, {{53, 58}});
    // The origin (33,47) shifted by the drag's (3,-2) is (36,45); the expected (40,40) is the
    // nearest multiple of 20 in each axis.
    EXPECT_EQ(a->bounds().origin, (Point{40, 40}));
}

TEST_F(CanvasSession, AKnobResizesAndTheOtherSelectedObjectsFollow)
{
    // Knob presses in this file run with control points off, and path-point presses with them on.
    view->setDrawControlPoints(false);
    const auto a = add(Rect(10, 10, 100, 50));
    const auto b = add(Rect(10, 100, 40, 40));
    const auto c = add(Rect(200, 100, 20, 20));
    click({50, 30});
    click({30, 120}, ShiftKeyMask);
    click({210, 110}, ShiftKeyMask);
    doc.undoManager()->removeAllActions();

    // The right-middle knob of a from width 100 to 150: the others widen 1.5 times in place.
    drag({110, 35}, {{130, 35}, {160, 35}});
    // The factor is 150/100 = 1.5: b's width goes from 40 to 60 and c's from 20 to 30. Origins and
    // heights are unchanged, since the right-middle knob alters width only.
    EXPECT_EQ(a->bounds(), Rect(10, 10, 150, 50));
    EXPECT_EQ(b->bounds(), Rect(10, 100, 60, 40));
    EXPECT_EQ(c->bounds(), Rect(200, 100, 30, 20));
    EXPECT_EQ(doc.undoManager()->undoActionName(), "Resize");
    // One undo restores all three objects, so the group resize is a single step.
    undo();
    EXPECT_EQ(a->bounds(), Rect(10, 10, 100, 50));
    EXPECT_EQ(b->bounds(), Rect(10, 100, 40, 40));
    EXPECT_EQ(c->bounds(), Rect(200, 100, 20, 20));
}

TEST_F(CanvasSession, DraggingAPathPointReshapesIt)
{
    const auto a = add(Rect(10, 10, 100, 50));
    click({50, 30});
    doc.undoManager()->removeAllActions();
    // The press at (10,10) is a's top-left corner, the path's first element; dragging it to (30,0)
    // moves that point.
    drag({10, 10}, {{20, 5}, {30, 0}});
    EXPECT_EQ(a->bezierPath().element(0).endPoint(), (Point{30, 0}));
    EXPECT_EQ(doc.undoManager()->undoActionName(), "Reshape");
    undo();
    // Undo restores both the frame and the moved point.
    EXPECT_EQ(a->bounds(), Rect(10, 10, 100, 50));
    EXPECT_EQ(a->bezierPath().element(0).endPoint(), (Point{10, 10}));
}

// While an arrow drag runs, its cursor covers the whole canvas (far from the object too);
// the release gives the canvas its areas back.
TEST_F(CanvasSession, AnArrowDragShowsItsCursorOverTheWholeCanvasUntilTheRelease)
{
    // Asks for the cursor far from the object before handing out each scripted event.
    class CursorWatch : public EventSource {
    public:
        CursorWatch(EventSource &events, const VekView &view) : m_events(events), m_view(view) {}
        // Records the cursor at (390,290), far from the object, each time the view pulls an event,
        // then forwards the pull to the fixture's source. The expected three entries follow from
        // the view pulling three events during each drag.
        MouseEvent nextEvent(unsigned mask) override
        {
            seen.push_back(m_view.cursorKindAtPoint({390, 290}));
            return m_events.nextEvent(mask);
        }
        std::vector<CursorKind> seen;

    private:
        // Both are held by reference, so the wrapped source and view must outlive the watch; each
        // watch lives for one loop pass only.
        EventSource &m_events;
        const VekView &m_view;
    };
    const struct {
        const char *gesture;
        bool controlPoints;
        Point press;
        CursorKind cursor;
    } cases[] = {
        {"move", true, {60, 35}, CursorKind::OpenHand},
        {"bottom-right knob", false, {110, 60}, CursorKind::ResizeCornerLR},
        {"right knob", false, {110, 35}, CursorKind::ResizeLeftRight},
        {"path point", true, {10, 10}, CursorKind::PointingHand},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.gesture);
        // Each case starts from an empty document with one object at (10,10,100,50), selected by
        // the click at its middle.
        doc.setObjects({});
        view->setDrawControlPoints(c.controlPoints);
        add(Rect(10, 10, 100, 50));
        click({60, 35});
        CursorWatch watch(events, *view);
        // The watch is installed only for the drag, and the fixture's source is restored before
        // the watch goes out of scope.
        view->setEventSource(&watch);
        drag(c.press, {{c.press.x + 10, c.press.y + 5}, {c.press.x + 20, c.press.y + 10}});
        view->setEventSource(&events);
        EXPECT_EQ(watch.seen, std::vector<CursorKind>(3, c.cursor));
        // After the release, the far point shows the plain arrow again.
        EXPECT_EQ(view->cursorKindAtPoint({390, 290}), CursorKind::Arrow);
    }
}

TEST_F(CanvasSession, ArrowKeysNudgeDeleteRemovesAndPagesTurnWithoutASelection)
{
    // Three pages let the up and down keys turn pages while nothing is selected.
    doc.setNumberOfPages(3);
    const auto a = add(Rect(10, 10, 100, 50));
    view->setGridSpacing(20);
    const QChar right(0xF703), left(0xF702), up(0xF700), down(0xF701);

    // With no selection, the first key is refused. Down goes from page 1 to 2, up returns to 1,
    // and a second up on page 1 returns false.
    EXPECT_FALSE(view->keyDownWithCharacter(QChar(0x7F), 0));   // nothing selected
    EXPECT_TRUE(view->keyDownWithCharacter(down, 0));
    EXPECT_EQ(view->currentPage(), 2);
    EXPECT_TRUE(view->keyDownWithCharacter(up, 0));
    EXPECT_FALSE(view->keyDownWithCharacter(up, 0));   // already on page 1

    click({50, 30});
    doc.undoManager()->removeAllActions();
    EXPECT_TRUE(view->keyDownWithCharacter(right, ShiftKeyMask));
    // Closing the group after each key ends that key's undo group before the next key or check.
    doc.undoManager()->closeEventGroup();
    EXPECT_TRUE(view->keyDownWithCharacter(left, ControlKeyMask));
    doc.undoManager()->closeEventGroup();
    // Together the two nudges move a's x from 10 to 29.5 and leave y at 10, with grid spacing 20
    // in force.
    EXPECT_EQ(a->bounds().origin, (Point{29.5f, 10}));
    EXPECT_EQ(doc.undoManager()->undoActionName(), "Nudge");
    // A plain letter is not handled.
    EXPECT_FALSE(view->keyDownWithCharacter(QChar('x'), 0));

    // With a selected, the same key that was refused earlier now removes it; undo returns the very
    // same object.
    EXPECT_TRUE(view->keyDownWithCharacter(QChar(0x7F), 0));
    doc.undoManager()->closeEventGroup();
    EXPECT_TRUE(doc.objects().empty());
    EXPECT_EQ(doc.undoManager()->undoActionName(), "Delete");
    undo();
    ASSERT_EQ(doc.objects().size(), 1u);
    EXPECT_EQ(doc.objects()[0], a);
}

TEST_F(CanvasSession, SelectingAGroupedObjectSelectsItsGroupAndUndoDeselectsIt)
{
    const auto a = add(Rect(10, 10, 50, 50));
    const auto b = add(Rect(100, 10, 50, 50));
    add(Rect(300, 10, 50, 50));
    doc.groupObjects({a, b});
    doc.undoManager()->removeAllActions();
    int notifications = 0;
    // The observer counts notifications sent by this view only, because view.get() is passed as
    // the sender.
    const auto token = NotificationCenter::defaultCenter().addObserver(
        this, VekViewSelectionDidChangeNotification, view.get(), [&](const Notification &) { ++notifications; });

    view->selectObject(a);
    doc.undoManager()->closeEventGroup();
    EXPECT_EQ(view->sortObjectsInOrder(view->selectedObjects()), view->sortObjectsInOrder({a, b}));
    // The selection grew to two objects, yet only one notification was sent.
    EXPECT_EQ(notifications, 1);
    // Deselecting one deselects its group, named as a selection change.
    view->deselectObject(b);
    doc.undoManager()->closeEventGroup();
    EXPECT_TRUE(view->selectedObjects().empty());
    EXPECT_EQ(doc.undoManager()->undoActionName(), "Selection Change");
    // The first undo brings a and b back together; the second undoes the group selection, leaving
    // nothing selected.
    undo();
    EXPECT_EQ(view->selectedObjects().size(), 2u);
    undo();
    EXPECT_TRUE(view->selectedObjects().empty());
    NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(CanvasSession, HitTestingPrefersSelectedObjectsAndFindsThinLines)
{
    const auto behind = add(Rect(10, 10, 100, 100));
    const auto front = add(Rect(10, 10, 100, 100));
    view->selectObjects({behind});
    // front, added later, covers behind over the same rectangle, yet the selected behind wins at
    // (50,50).
    EXPECT_EQ(view->objectUnderPoint({50, 50}, false), behind);
    const auto line = add(Rect(200, 10, 0, 100));
    // A zero-width line at x 200 is still found by the 10 by 10 rectangle spanning x 195 to 205.
    EXPECT_EQ(view->objectsIntersectingRect(Rect(195, 50, 10, 10)), (VekView::ObjectList{line}));
    (void)front;
}

// Through the real widget: Qt mouse events drive the same drag.
TEST_F(CanvasSession, TheWidgetTracksADragFromQtMouseEvents)
{
    // With no scripted source, the view must read the Qt events posted to the viewport.
    view->setEventSource(nullptr);
    view->setDrawControlPoints(false);
    const auto a = add(Rect(10, 10, 100, 50));
    QWidget *viewport = view->viewport();
    const auto post = [viewport](QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
        QCoreApplication::postEvent(viewport, new QMouseEvent(type, QPointF(p), viewport->mapToGlobal(QPointF(p)),
                                                              Qt::LeftButton, buttons, Qt::NoModifier));
    };
    post(QEvent::MouseMove, {60, 40}, Qt::LeftButton);
    post(QEvent::MouseMove, {80, 50}, Qt::LeftButton);
    post(QEvent::MouseButtonRelease, {80, 50}, Qt::NoButton);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 30), viewport->mapToGlobal(QPointF(50, 30)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The moves and release are queued before the press is sent. The check right after sendEvent
    // shows the drag took them before returning: a moved by (30,20) to (40,30).
    QCoreApplication::sendEvent(viewport, &press);
    EXPECT_EQ(a->bounds(), Rect(40, 30, 100, 50));
    QCoreApplication::processEvents();
    EXPECT_EQ(doc.undoManager()->undoActionName(), "Move");
    // a now spans x 40 to 140 and y 30 to 80, so (75,55) lies inside it and (140,55) sits on its
    // right-middle knob.
    EXPECT_EQ(view->cursorKindAtPoint({75, 55}), CursorKind::OpenHand);
    EXPECT_EQ(view->cursorKindAtPoint({140, 55}), CursorKind::ResizeLeftRight);
}

}   // namespace

namespace {

// Sends one key press per character, carrying the character as text and key code 0, with no
// release events.
void typeInto(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
    }
}

TEST_F(CanvasSession, TheTextToolMakesABoxThatTakesTypingAndGoesWhenLeftEmpty)
{
    shell.tool = VekTool::Text;
    drag({50, 40}, {{150, 60}, {200, 90}});
    ASSERT_EQ(doc.objects().size(), 1u);
    const auto box = std::dynamic_pointer_cast<VekObjText>(doc.objects()[0]);
    ASSERT_TRUE(box);
    EXPECT_EQ(view->editingObject(), box);
    ASSERT_NE(view->editorView(), nullptr);
    // The text tool's drag makes a VekObjText with a hosted editor open on it, and hands the tool
    // back to the arrow.
    EXPECT_EQ(shell.tool, VekTool::Arrow);

    typeInto(view.get(), QStringLiteral("Hi there"));
    EXPECT_EQ(box->contents().string(), "Hi there");
    // Input methods compose into the hosted editor.
    QInputMethodEvent compose(QString(), {});
    // An input method event carrying only a commit string must append its text, just as typed keys
    // do.
    compose.setCommitString(QStringLiteral("\u00e9"));
    QCoreApplication::sendEvent(view.get(), &compose);
    EXPECT_EQ(box->contents().string(), "Hi there\u00e9");

    // A click elsewhere ends the editing; the box keeps its text.
    click({350, 250});
    EXPECT_EQ(view->editingObject(), nullptr);
    EXPECT_EQ(doc.objects().size(), 1u);

    // A new box left empty leaves no object behind.
    shell.tool = VekTool::Text;
    drag({50, 150}, {{150, 200}});
    // The second box makes two objects; the click elsewhere ends editing and removes the empty
    // box, leaving one.
    EXPECT_EQ(doc.objects().size(), 2u);
    click({350, 250});
    EXPECT_EQ(doc.objects().size(), 1u);
}

}   // namespace

namespace {

TEST_F(CanvasSession, TheContourToolCollectsClicksIntoAPathWhenEditingEnds)
{
    shell.tool = VekTool::Contour;
    for (const Point p : {Point{50, 50}, Point{100, 60}, Point{150, 51}})
        click(p);
    // Clicks only collect points; nothing enters the document until editing ends.
    EXPECT_TRUE(doc.objects().empty());
    // Ending the edit creates one VekObjPath, selects it and records a single "Create Object"
    // step, which undo then removes.
    view->endEditing();
    doc.undoManager()->closeEventGroup();
    ASSERT_EQ(doc.objects().size(), 1u);
    EXPECT_EQ(doc.objects()[0]->className(), "VekObjPath");
    EXPECT_EQ(view->selectedObjects(), (VekView::ObjectList{doc.objects()[0]}));
    EXPECT_EQ(doc.undoManager()->undoActionName(), "Create Object");
    undo();
    EXPECT_TRUE(doc.objects().empty());
}

}   // namespace
