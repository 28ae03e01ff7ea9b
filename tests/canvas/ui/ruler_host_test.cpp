// The canvas's rulers: their place in the scroll area's margins, the selection's markers,
// dragging a marker (with undo), the mouse lines and the scroll step.
#include "tests/canvas/ui/ruler_canvas_fixture.h"

#include "canvas/ui/text_ruler_accessory.h"

#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

float markerAt(VekRulerView &ruler, RulerEdge edge)
{
    // The location is in canvas units, not in ruler pixels.
    return ruler.markerRepresenting(rulerEdgeName(edge))->location();
}

// Drags the marker of the edge by `pixels` along its ruler.
void dragMarker(VekRulerView &ruler, RulerEdge edge, double pixels, Qt::KeyboardModifiers modifiers = {})
{
    // The press starts at the centre of the marker's picture, and two equal moves cover the
    // distance: 60 pixels become two steps of 30.
    const QPointF start = ruler.imageRectOfMarker(*ruler.markerRepresenting(rulerEdgeName(edge))).center();
    const QPointF step = ruler.orientation() == Qt::Horizontal ? QPointF(pixels / 2, 0) : QPointF(0, pixels / 2);
    sendMouse(ruler, QEvent::MouseButtonPress, start, modifiers);
    sendMouse(ruler, QEvent::MouseMove, start + step, modifiers);
    sendMouse(ruler, QEvent::MouseMove, start + 2 * step, modifiers);
    sendMouse(ruler, QEvent::MouseButtonRelease, start + 2 * step, modifiers);
}

}   // namespace

TEST(RulerHost, RulersTakeTheViewportMarginsWhenShown)
{
    ensureWidgetApp();
    RulerTestCanvas canvas;
    EXPECT_EQ(canvas.viewport()->geometry(), QRect(0, 0, 400, 300));
    canvas.host->toggleVekRulers();
    // A ruler's thickness is its scale plus its marker row.
    const int thickness = VekRulerView::ScaleThickness + VekRulerView::MarkerThickness;
    // The horizontal ruler keeps the text ruler's place from the start.
    const int top = thickness + TextRulerAccessory::RowHeight + TextRulerAccessory::BandHeight;
    // The rulers take the left and top margins, so the viewport loses exactly thickness on the
    // left and top from above.
    EXPECT_EQ(canvas.viewport()->geometry(), QRect(thickness, top, 400 - thickness, 300 - top));
    EXPECT_EQ(canvas.host->horizontalRuler().geometry(), QRect(thickness, 0, 400 - thickness, top));
    EXPECT_EQ(canvas.host->verticalRuler().geometry(), QRect(0, top, thickness, 300 - top));
    canvas.resize(500, 300);
    // The ruler follows a resize of the scroll area without being told again.
    EXPECT_EQ(canvas.host->horizontalRuler().width(), 500 - thickness);

    // An accessory strip widens the horizontal ruler; hiding the rulers drops it.
    auto *strip = new QWidget;
    strip->setFixedHeight(20);
    canvas.host->setAccessoryView(strip);
    // The strip's 20 pixels take the place of the text ruler's row and band in the top margin.
    EXPECT_EQ(canvas.viewport()->geometry().top(), thickness + 20);
    EXPECT_EQ(canvas.host->horizontalRuler().height(), thickness + 20);
    canvas.host->toggleVekRulers();
    // Hiding gives the whole 500 x 300 back to the viewport.
    EXPECT_EQ(canvas.viewport()->geometry(), QRect(0, 0, 500, 300));
    EXPECT_TRUE(canvas.host->horizontalRuler().isHidden());
    EXPECT_EQ(canvas.host->horizontalRuler().accessoryView(), nullptr);
}

TEST(RulerHost, TheSelectionGetsFourMarkersAndNoneWithoutIt)
{
    ensureWidgetApp();
    RulerTestCanvas canvas;
    auto object = canvas.add({20, 30, 100, 50});
    canvas.host->setRulersVisible(true);
    canvas.select({object});
    // At scale 1 the markers read the object's edges: left 20, right 20 + 100 = 120, top 30,
    // bottom 30 + 50 = 80.
    EXPECT_EQ(markerAt(canvas.host->horizontalRuler(), RulerEdge::Left), 20);
    EXPECT_EQ(markerAt(canvas.host->horizontalRuler(), RulerEdge::Right), 120);
    EXPECT_EQ(markerAt(canvas.host->verticalRuler(), RulerEdge::Top), 30);
    EXPECT_EQ(markerAt(canvas.host->verticalRuler(), RulerEdge::Bottom), 80);
    // At 250 % scrolled the markers' pictures stand on the edges' pixels.
    canvas.scale = 2.5;
    canvas.origin = {-40, 10};
    // Picture left = origin x + edge x × scale = -40 + 20 × 2.5 = 10.
    EXPECT_EQ(canvas.host->horizontalRuler()
                  .imageRectOfMarker(*canvas.host->horizontalRuler().markerRepresenting(rulerEdgeName(RulerEdge::Left)))
                  .left(),
              -40 + 20 * 2.5);

    // An empty selection removes the markers from both rulers.
    canvas.select({});
    EXPECT_TRUE(canvas.host->horizontalRuler().markers().empty());
    EXPECT_TRUE(canvas.host->verticalRuler().markers().empty());
}

TEST(RulerHost, DraggingAMarkerResizesTheObjectAsOneUndoStep)
{
    ensureWidgetApp();
    RulerTestCanvas canvas;
    canvas.scale = 2.0;
    auto object = canvas.add({20, 30, 100, 50});
    auto other = canvas.add({40, 100, 20, 20});
    canvas.host->setRulersVisible(true);
    canvas.select({object, other});

    // 60 pixels at 200 % are 30 canvas units.
    dragMarker(canvas.host->horizontalRuler(), RulerEdge::Right, 60);
    // 30 units on the right edge: width 100 + 30 = 130, left edge kept at 20.
    EXPECT_EQ(object->bounds(), Rect(20, 30, 130, 50));
    EXPECT_EQ(markerAt(canvas.host->horizontalRuler(), RulerEdge::Right), 150);
    // The other selected object is scaled by the same factor: 20 × 130 / 100 = 26.
    EXPECT_FLOAT_EQ(other->bounds().size.width, 26);
    // Closing the group here makes the second drag an undo step of its own.
    canvas.doc.undoManager()->closeEventGroup();

    // -20 pixels at 200 % are -10 units: top 30 to 20, height 50 to 60, bottom still 80.
    dragMarker(canvas.host->verticalRuler(), RulerEdge::Top, -20);
    EXPECT_EQ(object->bounds(), Rect(20, 20, 130, 60));
    canvas.doc.undoManager()->closeEventGroup();

    // Each undo takes back one drag, the second one first; the first also gives back the other
    // object.
    canvas.doc.undoManager()->undo();
    EXPECT_EQ(object->bounds(), Rect(20, 30, 130, 50));
    canvas.doc.undoManager()->undo();
    EXPECT_EQ(object->bounds(), Rect(20, 30, 100, 50));
    EXPECT_EQ(other->bounds(), Rect(40, 100, 20, 20));
    // Nothing is left, because add removed the insertions from undo.
    EXPECT_FALSE(canvas.doc.undoManager()->canUndo());
}

TEST(RulerHost, ShiftDragMovesTheObjectWithBothMarkers)
{
    ensureWidgetApp();
    RulerTestCanvas canvas;
    auto object = canvas.add({20, 30, 100, 50});
    canvas.host->setRulersVisible(true);
    canvas.select({object});
    // With Shift both edges move by -10 units (scale 1), so the width of 100 is kept.
    dragMarker(canvas.host->horizontalRuler(), RulerEdge::Left, -10, Qt::ShiftModifier);
    EXPECT_EQ(object->bounds(), Rect(10, 30, 100, 50));
    EXPECT_EQ(markerAt(canvas.host->horizontalRuler(), RulerEdge::Left), 10);
    EXPECT_EQ(markerAt(canvas.host->horizontalRuler(), RulerEdge::Right), 110);

    // While the inspector sets the bounds itself, the marker moves alone.
    canvas.host->setSimplyMoveRulerMarkers(true);
    // Only the marker moves: the object's bounds stay as they were.
    dragMarker(canvas.host->horizontalRuler(), RulerEdge::Left, 40);
    EXPECT_EQ(object->bounds(), Rect(10, 30, 100, 50));
}

TEST(RulerHost, MouseLinesAndTheScrollStepFollowTheCanvas)
{
    ensureWidgetApp();
    RulerTestCanvas canvas;
    canvas.host->setRulersVisible(true);
    const QPoint inViewport(100, 50);
    // A point inside the viewport, with a fraction added, turned into the scroll area's own
    // coordinates, which drawTemporaryLinesAt takes.
    const QPointF inWindow = canvas.viewport()->mapTo(&canvas, QPointF(inViewport) + QPointF(0.7, 0.2));
    canvas.host->drawTemporaryLinesAt({float(inWindow.x()), float(inWindow.y())});
    // The lines are read in viewport pixels: 100.7 and 50.2 come out as 100.5 and 50.5.
    EXPECT_EQ(canvas.host->horizontalRuler().rulerlineLocation(), 100.5);
    EXPECT_EQ(canvas.host->verticalRuler().rulerlineLocation(), 50.5);
    // NoPoint removes the lines; the location then reads as empty.
    canvas.host->drawTemporaryLinesAt(NoPoint);
    EXPECT_FALSE(canvas.host->horizontalRuler().rulerlineLocation());

    // Centimetres by default: one major step of 2 cm at 100 % is 56.7 pixels.
    canvas.host->updateBaseWithZoom();
    // The scroll step is the major step in whole pixels, 56.7 rounded to 57.
    EXPECT_EQ(canvas.verticalScrollBar()->singleStep(), 57);

    // The unit preference changes to inches, and the real-world base goes on for a 144 dpi
    // document: a major step is an inch of paper, 144 canvas pixels, shown at 50 %.
    struct InchShell : ShellServices {
        MeasurementUnit selectedUnit() const override { return MeasurementUnit::Inches; }
        bool displayOnRealWorldBase() const override { return true; }
    } shell;
    // The shell stays installed for the rest of the test, and the notification tells the rulers to
    // read the unit again.
    ScopedShell installed(shell);
    NotificationCenter::defaultCenter().postNotificationName(VekRulerUnitDidChangeNotification, nullptr);
    canvas.doc.setResolution(144);
    canvas.scale = 0.5;
    canvas.host->updateBaseWithZoom();
    EXPECT_EQ(canvas.host->verticalRuler().unit(), MeasurementUnit::Inches);
    // An inch is 144 canvas pixels, and 144 × 0.5 = 72 screen pixels at this scale.
    EXPECT_EQ(canvas.host->verticalRuler().base(), 72);
    EXPECT_EQ(canvas.verticalScrollBar()->singleStep(), 72);
}
