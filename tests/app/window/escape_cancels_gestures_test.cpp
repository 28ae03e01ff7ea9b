// Escape calls a gesture off: each gesture of the arrow and of the drawing tools, pressed and
// dragged but not yet released, leaves the document, the selection and the undo history as
// they were before the press once Escape comes; the release after it does nothing. The
// contour tool's Escape drops the contour clicked so far.
#include "tests/app/window/window_driver.h"

#include "canvas/contour_capture.h"
#include "document/vek_document.h"

namespace {

// What a gesture must leave as it found it.
struct CanvasState {
    QByteArray document;
    std::vector<const VekObject *> selection;
    bool canUndo;
    QString undoName;
    std::size_t undoStepSize;
    int changeCount;
};

// Field by field, so that a failure says what changed.
void expectSameState(const CanvasState &now, const CanvasState &before)
{
    EXPECT_TRUE(now.document == before.document) << now.document.toStdString();
    EXPECT_EQ(now.selection, before.selection);
    EXPECT_EQ(now.canUndo, before.canUndo);
    EXPECT_EQ(now.undoName, before.undoName);
    EXPECT_EQ(now.undoStepSize, before.undoStepSize);
    EXPECT_EQ(now.changeCount, before.changeCount);
}

CanvasState stateOf(CanvasDriver &canvas)
{
    QCoreApplication::processEvents();
    UndoManager &undo = *canvas.window.document().undoManager();
    undo.closeEventGroup();
    CanvasState state{canvas.window.document().dataOfDocument(true),
                      {},
                      undo.canUndo(),
                      undo.undoActionName(),
                      undo.undoStepSize(),
                      undo.changeCount()};
    for (const auto &object : canvas.view.selectedObjects())
        state.selection.push_back(object.get());
    return state;
}

// Whether the gesture under way shows on the canvas: a band, an object being dragged out, or
// a document already changed.
bool gestureShows(CanvasDriver &canvas, const QByteArray &documentBefore)
{
    const auto creating = canvas.view.creatingObject();
    return canvas.view.rubberbandRect() != Rect() || (creating && creating->bounds() != Rect())
           || canvas.window.document().dataOfDocument(true) != documentBefore;
}

// A press at `from`, moves to `to`, then Escape and the release there; answers whether the
// gesture showed before Escape.
bool escapeDuringDrag(CanvasDriver &canvas, Point from, Point to)
{
    QWidget *viewport = canvas.canvas();
    const QByteArray documentBefore = canvas.window.document().dataOfDocument(true);
    bool shown = false, released = false;
    const auto dragThenEscape = [&] {
        QTest::mouseMove(viewport, canvas.at((from.x + to.x) / 2, (from.y + to.y) / 2));
        QTest::mouseMove(viewport, canvas.at(to.x, to.y));
        // The moves are handled before the loop waits again, which is when this fires.
        QTimer::singleShot(0, viewport, [&] {
            shown = gestureShows(canvas, documentBefore);
            QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : viewport;
            QTest::keyClick(focused, Qt::Key_Escape);
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, canvas.at(to.x, to.y));
            released = true;
        });
    };
    // The press comes inside an event loop, as the application's: the gesture's own loops
    // are nested in it, and the undo step stays open until the press is handled.
    QEventLoop application;
    QTimer::singleShot(0, viewport, [&] {
        QTimer::singleShot(0, viewport, dragThenEscape);
        QTest::mousePress(viewport, Qt::LeftButton, {}, canvas.at(from.x, from.y));
        application.quit();
    });
    application.exec();
    [&] { QTRY_VERIFY(released); }();
    return shown;
}

class EscapeCancels : public WindowTest {
protected:
    // Two boxes, the first one selected, with the arrow.
    CanvasDriver &boxesWithFirstSelected()
    {
        VekDocumentWindow &window = start();
        window.resize(1600, 1000);
        [&] { QTRY_COMPARE(window.size(), QSize(1600, 1000)); }();
        activate(window);
        m_canvas = std::make_unique<CanvasDriver>(window);
        drawRectangle(*m_canvas, {100, 100}, {200, 160});
        drawRectangle(*m_canvas, {300, 100}, {400, 160});
        m_canvas->click(150, 130);
        return *m_canvas;
    }

    std::unique_ptr<CanvasDriver> m_canvas;
};

}   // namespace

TEST_F(EscapeCancels, EveryGestureOfTheArrowAndTheDrawingTools)
{
    CanvasDriver &canvas = boxesWithFirstSelected();
    ASSERT_EQ(canvas.view.selectedObjects().size(), 1u);
    const struct {
        const char *gesture;
        const char *tool;
        Point from, to;
        bool controlPoints = true;   // else the arrow drags the corner's knob
    } cases[] = {
        {"moving the selection", "Arrow", {150, 130}, {250, 300}},
        {"moving an object not selected", "Arrow", {350, 130}, {450, 300}},
        {"dragging a path point", "Arrow", {200, 160}, {260, 230}},
        {"resizing by a knob", "Arrow", {200, 160}, {260, 230}, false},
        {"a rubber band over both boxes", "Arrow", {50, 250}, {450, 80}},
        {"a shape", "Object", {500, 300}, {600, 400}},
        {"a free-hand stroke", "Free-hand", {500, 300}, {600, 400}},
        {"a marker stroke", "Marker", {500, 300}, {600, 400}},
        {"a text box", "Text", {500, 300}, {600, 400}},
        {"a field", "Page number and date", {500, 300}, {600, 400}},
        {"a table", "Table", {500, 300}, {800, 420}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.gesture);
        chooseTool(QString::fromLatin1(c.tool));
        activate(canvas.window);
        canvas.view.setDrawControlPoints(c.controlPoints);
        const CanvasState before = stateOf(canvas);
        EXPECT_TRUE(escapeDuringDrag(canvas, c.from, c.to));
        expectSameState(stateOf(canvas), before);
        EXPECT_FALSE(canvas.view.creatingObject());
        EXPECT_EQ(canvas.view.rubberbandRect(), Rect());
    }
    // The gestures after Escape work as ever: a drag moves the selection.
    chooseTool(QStringLiteral("Arrow"));
    const CanvasState before = stateOf(canvas);
    canvas.drag({150, 130}, {250, 300});
    EXPECT_NE(stateOf(canvas).document, before.document);
}

TEST_F(EscapeCancels, TheDragOfASelectedTablesColumnBorder)
{
    CanvasDriver &canvas = boxesWithFirstSelected();
    const auto table = drawTable(canvas, {100, 300}, {400, 420});
    ASSERT_TRUE(table);
    chooseTool(QStringLiteral("Arrow"));
    canvas.click(700, 700);   // ends the editing
    canvas.click(cellMiddle(*table, 1, 1).x, cellMiddle(*table, 1, 1).y);
    ASSERT_FALSE(canvas.view.editingObject());
    const Point border{table->rectOfGridColumn(0).maxX() - 1, cellMiddle(*table, 0, 1).y};
    const CanvasState before = stateOf(canvas);
    EXPECT_TRUE(escapeDuringDrag(canvas, border, {border.x + 40, border.y}));
    expectSameState(stateOf(canvas), before);
}

TEST_F(EscapeCancels, TheContourClickedSoFar)
{
    CanvasDriver &canvas = boxesWithFirstSelected();
    chooseTool(QStringLiteral("Contour"));
    activate(canvas.window);
    const CanvasState before = stateOf(canvas);
    for (const Point p : {Point{500, 300}, Point{600, 320}, Point{560, 420}})
        canvas.click(p.x, p.y);
    canvas.key(Qt::Key_Escape);
    // A click after it starts a new contour, and the arrow ends it without a path.
    canvas.click(700, 300);
    chooseTool(QStringLiteral("Arrow"));
    EXPECT_EQ(stateOf(canvas).document, before.document);
}
