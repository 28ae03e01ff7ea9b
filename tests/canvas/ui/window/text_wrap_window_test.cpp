// Text that flows around an exclusive object, in a 1600 x 1000 canvas window (larger than a
// render tile) showing two pages: after each command on the object (and on the text box),
// and after undoing them all and redoing them all, every pixel a fresh drawing of the canvas
// shows changed lies in the area the canvas repainted, so no old line stays on the screen.
#include "canvas/ui/vek_view.h"

#include "document/vek_document.h"
#include "model/vek_obj_path.h"
#include "platform/foundation/undo_manager.h"
#include "tests/model/fakes.h"
#include "tests/support/golden_image.h"
#include "tests/support/linked_boxes.h"
#include "tests/support/widget_app.h"

#include <QPaintEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The union of the areas the widget was asked to paint while recording.
class PaintRecorder : public QObject {
public:
    // Stays off outside a step, so neither the paints during the settling before it nor the grabs
    // are counted.
    bool recording = false;
    QRegion painted;

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (recording && event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        // Returning false lets the paint reach the viewport; the filter only collects the region.
        return false;
    }
};

std::shared_ptr<VekObject> filledRect(const Rect &r, bool exclusive)
{
    auto o = VekObjPath::create();
    o->setBezierPath(BezierPath::bezierPathWithRect(r));
    o->setBounds(r);
    o->setDrawsFill(true);
    o->setFillColor(Color::colorWithCalibratedRed(0.3f, 0.5f, 0.9f, 1));
    // An exclusive object is one the text flows around; other is made without that flag.
    o->setExclusive(exclusive);
    return o;
}

class TextWrapWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureWidgetApp();
        doc.setDrawAreaSizePerPage({580, 800});
        doc.setNumberOfPages(2);
        text = linked_boxes::sansTextBox(Rect(40, 40, 500, 420),
                                         linked_boxes::numberedWords(500, QStringLiteral("word")));
        doc.insertObject(text, 0, false);
        // Where the object's copies stand once it repeats on every page.
        doc.insertObject(linked_boxes::sansTextBox(Rect(40, 840, 500, 300),
                                                   linked_boxes::numberedWords(300, QStringLiteral("page"))),
                         0, false);
        // The obstacle lies across the text box's lines (x 200–320 within 40–540, y 120–210 within
        // 40–460). other lies below the box at y 600, away from the text.
        obstacle = filledRect(Rect(200, 120, 120, 90), true);
        doc.insertObject(obstacle, 0, false);
        other = filledRect(Rect(60, 600, 60, 60), false);
        doc.insertObject(other, 0, false);
        // Clears the insertions above from the undo history, so the undo and redo loops at the end
        // replay only the tested commands.
        doc.undoManager()->removeAllActions();

        view = std::make_unique<VekView>(doc);
        view->setFrameShape(QFrame::NoFrame);
        view->resize(1600, 1000);
        view->setEventSource(&events);
        // The recorder is declared before the view and so outlives it; TearDown still removes the
        // filter before destroying the view.
        view->viewport()->installEventFilter(&recorder);
        view->show();
        waitForExposure(*view);
        ASSERT_TRUE(view->windowHandle()->isExposed());
        // Both pages in view.
        view->setCurrentZoom(50);
        settle();
    }
    void TearDown() override
    {
        view->viewport()->removeEventFilter(&recorder);
        view.reset();
    }

    void settle()
    {
        // Runs three rounds, so that work posted while one round runs is handled by the next.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    QImage shot()
    {
        // grab() draws the viewport again. If recording were left on, that paint would cover the
        // whole viewport and hide any stale pixel.
        recorder.recording = false;
        return view->viewport()->grab().toImage();
    }
    Point inWindow(Point p) const
    {
        const QPointF origin = view->rulerCanvasOrigin();
        const double scale = view->rulerCanvasScale();
        // Maps a canvas point to a viewport pixel. For example, at 50 % zoom the point (200, 120)
        // lands 100 pixels right of and 60 pixels below the canvas origin.
        return {float(origin.x() + p.x * scale), float(origin.y() + p.y * scale)};
    }
    // A press at `from`, a drag to `to` in a few steps and a release there (canvas points).
    void drag(Point from, Point to)
    {
        // All events are queued before the press. For example, from (0, 0) to (40, 80) the drags
        // go to (10, 20), (20, 40), (30, 60) and (40, 80), followed by the release at (40, 80).
        for (int i = 1; i <= 4; ++i)
            events.drag(inWindow({from.x + (to.x - from.x) * float(i) / 4, from.y + (to.y - from.y) * float(i) / 4}));
        events.up(inWindow(to));
        // The press runs the view's tracking loop, which consumes the queued drags and the release
        // from events.
        view->mouseDownWithEvent({EventType::LeftMouseDown, inWindow(from), 0, 1});
    }
    // Drags the object by its middle.
    void dragBy(const std::shared_ptr<VekObject> &object, float dx, float dy)
    {
        // The bounds are read before the drag, so the target is the old middle plus the offset.
        const Rect b = object->bounds();
        drag({b.midX(), b.midY()}, {b.midX() + dx, b.midY() + dy});
    }
    void select(const std::shared_ptr<VekObject> &object) { view->selectObjectExclusively(object); }
    void perform(const QString &action)
    {
        ActionSender sender;
        view->performAction(action, sender);
    }

    // Runs `step` and checks that the canvas repainted every pixel that changed.
    void expectRepaintCovers(const std::string &name, const std::function<void()> &step)
    {
        SCOPED_TRACE(name);
        // Settling first makes the before image show finished drawing rather than paints still
        // pending from the previous step.
        settle();
        const QImage before = shot();
        recorder.painted = QRegion();
        recorder.recording = true;
        step();
        // Ends the step's undo group, so each step can be undone on its own later.
        doc.undoManager()->closeEventGroup();
        settle();
        const QImage after = shot();
        {
            QStringList rs;
            for (const QRect &r : recorder.painted)
                rs << QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        }
        ASSERT_EQ(before.size(), after.size());
        // The images are in device pixels and the painted region is in widget pixels. At a ratio
        // of 2, the pixel (301, 41) is checked at (150, 20).
        const qreal ratio = after.devicePixelRatio();
        int stale = 0;
        QRect staleArea;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x) {
                if (before.pixel(x, y) == after.pixel(x, y))
                    continue;
                if (!recorder.painted.contains(QPoint(int(x / ratio), int(y / ratio)))) {
                    ++stale;
                    // staleArea grows to the bounding box of all stale pixels and is reported in
                    // the failure message.
                    staleArea |= QRect(x, y, 1, 1);
                }
            }
        EXPECT_EQ(stale, 0) << "pixels changed outside the repainted area, within " << staleArea.x() << ","
                            << staleArea.y() << " " << staleArea.width() << "x" << staleArea.height();
    }

    VekDocument doc;
    std::shared_ptr<VekObjText> text;
    // pasted is set by the copy-and-paste operation and used by the delete that follows it.
    std::shared_ptr<VekObject> obstacle, other, pasted;
    ScriptedEventSource events;
    PaintRecorder recorder;
    std::unique_ptr<VekView> view;
};

}   // namespace

TEST_F(TextWrapWindow, EveryCommandOnAWrappedObjectRepaintsTheTextAroundItWhenDoneUndoneAndRedone)
{
    struct Operation {
        std::string name;
        std::function<void()> run;
    };
    // The operations run in this order on one document, each starting from the state the previous
    // one left.
    const std::vector<Operation> operations = {
        {"nudge with the arrow keys",
         [&] {
             select(obstacle);
             QTest::keyClick(view.get(), Qt::Key_Right, Qt::ShiftModifier);
             QTest::keyClick(view.get(), Qt::Key_Down, Qt::ShiftModifier);
         }},
        {"drag onto other lines", [&] { dragBy(obstacle, 70, 70); }},
        {"resize by a knob",
         [&] {
             select(obstacle);
             const Rect b = obstacle->bounds();
             drag({b.maxX(), b.maxY()}, {b.maxX() + 60, b.maxY() + 40});
         }},
        {"drag off the text", [&] { dragBy(obstacle, 0, 400); }},
        {"drag back over the text", [&] { dragBy(obstacle, -70, -400); }},
        {"wrap turned off (the inspector's check box)", [&] { obstacle->setExclusive(false); }},
        {"wrap turned on", [&] { obstacle->setExclusive(true); }},
        {"repeated on every page", [&] { obstacle->setRepeatType(RepeatKind::EveryPage); }},
        {"no longer repeated", [&] { obstacle->setRepeatType(RepeatKind::None); }},
        {"send to back",
         [&] {
             select(obstacle);
             perform(QStringLiteral("sendToBack"));
         }},
        {"group with another object",
         [&] {
             view->selectObjects({obstacle, other});
             perform(QStringLiteral("group"));
             // A group moves as one: the object drags the other along.
             dragBy(obstacle, -60, 100);
         }},
        {"ungroup and move alone",
         [&] {
             view->selectObjects({obstacle, other});
             perform(QStringLiteral("ungroup"));
             select(obstacle);
             QTest::keyClick(view.get(), Qt::Key_Up, Qt::ShiftModifier);
         }},
        {"copy and paste",
         [&] {
             select(obstacle);
             perform(QStringLiteral("copy"));
             perform(QStringLiteral("paste"));
             // A paste lands at the front of the document's objects, at index 0.
             pasted = doc.objects().front();
         }},
        {"delete with the Delete key",
         [&] {
             view->selectObjects({obstacle, pasted});
             QTest::keyClick(view.get(), Qt::Key_Delete);
         }},
        {"delete the text box",
         [&] {
             select(text);
             QTest::keyClick(view.get(), Qt::Key_Delete);
         }},
    };
    for (const Operation &operation : operations)
        expectRepaintCovers(operation.name, operation.run);
    // A command may have made more than one undo step: every step counts.
    UndoManager &undo = *doc.undoManager();
    // Each trace is labelled with the undo manager's action name, so a failing step can be told
    // apart from the others.
    while (undo.canUndo())
        expectRepaintCovers("undo " + undo.undoActionName().toStdString(), [&] { undo.undo(); });
    // Redo replays every step undone above and checks each repaint again.
    while (undo.canRedo())
        expectRepaintCovers("redo " + undo.redoActionName().toStdString(), [&] { undo.redo(); });
}
