// The canvas's rulers: layout in the scroll area's margins, the selection's markers and the
// mouse lines.
#include "canvas/ui/ruler_host.h"

#include "canvas/ruler_markers.h"
#include "canvas/ui/text_ruler_accessory.h"
#include "document/vek_document.h"
#include "model/services/canvas_services.h"
#include "platform/foundation/undo_manager.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

// Creates both rulers and the corner square as children of the scroll area, in its viewport
// margins rather than inside the viewport. Deleting the scroll area also deletes them, and the
// QPointer fields then become null.
RulerHost::RulerHost(RulerCanvas &canvas) : m_canvas(canvas)
{
    QAbstractScrollArea &area = canvas.rulerScrollArea();
    m_horizontal = new VekRulerView(Qt::Horizontal, &area);
    m_vertical = new VekRulerView(Qt::Vertical, &area);
    m_corner = new QWidget(&area);
    m_corner->setAutoFillBackground(true);
    // All three stay hidden until layoutRulers shows them with m_visible set.
    for (QWidget *widget : {static_cast<QWidget *>(m_horizontal), static_cast<QWidget *>(m_vertical), m_corner.data()})
        widget->hide();
    m_horizontal->setClientView(this);
    m_vertical->setClientView(this);
    // Resizes and moves of the viewport reach eventFilter, which lays the rulers out again around
    // the viewport's new geometry.
    area.viewport()->installEventFilter(this);
    // Scrolling moves the canvas origin the rulers measure from, so each scroll bar repaints the
    // ruler of its own axis.
    connect(area.horizontalScrollBar(), &QScrollBar::valueChanged, m_horizontal, [this] { m_horizontal->update(); });
    connect(area.verticalScrollBar(), &QScrollBar::valueChanged, m_vertical, [this] { m_vertical->update(); });
}

RulerHost::~RulerHost()
{
    // Each ruler is detached first, so setClientView ends any marker drag still under way while
    // this host can close its undo group. A ruler already destroyed with the scroll area is null
    // and skipped.
    for (VekRulerView *ruler : {m_horizontal.data(), m_vertical.data()})
        if (ruler) {
            ruler->setClientView(nullptr);
            delete ruler;
        }
    delete m_corner.data();
}

void RulerHost::setRulersVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    // The text ruler's strip has its place from the moment the rulers show, greyed while no
    // text is edited: editing that begins never moves the canvas under the pointer.
    if (visible && !m_horizontal->accessoryView())
        setTextRulerAccessory(false);
    layoutRulers();
}

void RulerHost::setAccessoryView(QWidget *view)
{
    m_horizontal->setAccessoryView(view);
    layoutRulers();
}

void RulerHost::toggleVekRulers()
{
    if (m_visible) {
        // A strip reserves space only when it exists and has a height, so hiding removes it only
        // then; showing again creates a fresh one.
        if (m_horizontal->reservedThicknessForAccessoryView() > 0)
            setAccessoryView(nullptr);
        setRulersVisible(false);
        return;
    }
    // The strip goes in before the rulers show, so setRulersVisible finds one and does not add a
    // greyed strip of its own.
    setTextRulerAccessory(m_canvas.rulerTextEditor() != nullptr);
    setRulersVisible(true);
    // Comes after showing, because updateRulers does nothing while the rulers are hidden.
    updateRulers();
}

void RulerHost::showTextRulerAccessory()
{
    if (m_visible && m_canvas.rulerTextEditor())
        setTextRulerAccessory(true);
}

void RulerHost::disableTextRulerAccessory()
{
    if (m_visible && m_horizontal->accessoryView())
        setTextRulerAccessory(false);
}

void RulerHost::setTextRulerAccessory(bool enabled)
{
    // A strip already in the wanted state only redraws; any other case builds a new strip, and
    // setAccessoryView disposes of the old one.
    if (TextRulerAccessory *strip = textRulerAccessory(); strip && strip->isActive() == enabled) {
        strip->refresh();
        return;
    }
    // The enabled strip asks the canvas for the editor each time instead of holding a pointer, so
    // it follows whichever text box is edited; a disabled strip gets an empty function.
    auto editor = [this]() -> VekTextView * { return m_canvas.rulerTextEditor(); };
    setAccessoryView(new TextRulerAccessory(enabled ? editor : std::function<VekTextView *()>(), enabled));
}

TextRulerAccessory *RulerHost::textRulerAccessory() const
{
    return dynamic_cast<TextRulerAccessory *>(m_horizontal->accessoryView());
}

void RulerHost::updateTextRulerAccessory()
{
    if (TextRulerAccessory *strip = textRulerAccessory(); strip && strip->isActive())
        strip->refresh();
}

bool RulerHost::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        layoutRulers();
    return QObject::eventFilter(watched, event);
}

void RulerHost::layoutRulers()
{
    // Hidden rulers take no margin, so the viewport gets the whole area back.
    const int top = m_visible ? m_horizontal->requiredThickness() : 0;
    const int left = m_visible ? m_vertical->requiredThickness() : 0;
    m_canvas.setRulerMargins(QMargins(left, top, 0, 0));
    for (QWidget *widget : {static_cast<QWidget *>(m_horizontal), static_cast<QWidget *>(m_vertical), m_corner.data()})
        widget->setVisible(m_visible);
    if (!m_visible)
        return;
    // Read after the margins change. With left 20, top 30 and the viewport at (20, 30), the
    // horizontal ruler covers (20, 0) with height 30, the vertical one (0, 30) with width 20, and
    // the corner (0, 0, 20, 30).
    const QRect viewport = m_canvas.rulerScrollArea().viewport()->geometry();
    m_horizontal->setGeometry(viewport.x(), viewport.y() - top, viewport.width(), top);
    m_vertical->setGeometry(viewport.x() - left, viewport.y(), left, viewport.height());
    m_corner->setGeometry(viewport.x() - left, viewport.y() - top, left, top);
}

void RulerHost::updateRulers()
{
    if (!m_visible)
        return;
    const CanvasCommandContext context = m_canvas.rulerCommandContext();
    if (context.selection.empty()) {
        m_horizontal->setMarkers({});
        m_vertical->setMarkers({});
        return;
    }
    // Only the first selected object is marked: its left and right edges on the horizontal ruler,
    // its top and bottom on the vertical one.
    const RulerMarkerLocations at = markerLocationsFor(*context.selection.front(), m_canvas.rulerCanvasServices());
    m_horizontal->setMarkers({edgeMarker(RulerEdge::Left, at.left), edgeMarker(RulerEdge::Right, at.right)});
    m_vertical->setMarkers({edgeMarker(RulerEdge::Top, at.top), edgeMarker(RulerEdge::Bottom, at.bottom)});
}

void RulerHost::updateRulersSoon()
{
    if (!m_visible || m_updatePending)
        return;
    // The flag is cleared only when the queued call runs, so requests until then add no second
    // call; the zero delay runs it after the present event.
    m_updatePending = true;
    QTimer::singleShot(0, this, [this] {
        m_updatePending = false;
        // A marker drag under way places the markers itself when it ends, in
        // rulerViewDidMoveMarker.
        if (!m_dragGroupOpen)
            updateRulers();
    });
}

void RulerHost::updateBaseWithZoom()
{
    const double base = m_vertical->base();
    // base() is -1 without a client, and a base below 1 would round to a step of 0. The step
    // therefore changes only for a base of at least 1: a base of 72.4 gives a step of 72.
    if (base >= 1.0)
        m_canvas.rulerScrollArea().verticalScrollBar()->setSingleStep(int(std::lround(base)));
    m_horizontal->update();
    m_vertical->update();
}

void RulerHost::drawTemporaryLinesAt(Point newInWindow)
{
    if (newInWindow == NoPoint) {
        m_horizontal->moveRulerline(std::nullopt);
        m_vertical->moveRulerline(std::nullopt);
        return;
    }
    QWidget *window = m_canvas.rulerScrollArea().window();
    // Each ruler maps the window point into its own coordinates and keeps only its own axis.
    const QPointF p(newInWindow.x, newInWindow.y);
    m_horizontal->moveRulerline(m_horizontal->mapFrom(window, p).x());
    m_vertical->moveRulerline(m_vertical->mapFrom(window, p).y());
}

double RulerHost::rulerOrigin(Qt::Orientation orientation) const
{
    const QPointF origin = m_canvas.rulerCanvasOrigin();
    return orientation == Qt::Horizontal ? origin.x() : origin.y();
}

double RulerHost::rulerPixelsPerUnit() const
{
    return m_canvas.rulerCanvasScale();
}

int RulerHost::rulerDocumentResolution() const
{
    return m_canvas.rulerCommandContext().document.resolution();
}

bool RulerHost::rulerViewShouldMoveMarker(VekRulerView &, RulerMarker &)
{
    const CanvasCommandContext context = m_canvas.rulerCommandContext();
    // With nothing selected the drag is refused, so no undo group opens.
    if (context.selection.empty())
        return false;
    // Everything the drag changes becomes one undo step.
    context.document.undoManager()->beginUndoGrouping();
    // Remembered so rulerViewDidMoveMarker closes only a group opened here, and updateRulersSoon
    // stays out of the drag.
    m_dragGroupOpen = true;
    return true;
}

float RulerHost::rulerViewWillMoveMarkerToLocation(VekRulerView &ruler, RulerMarker &marker, float location,
                                                   Qt::KeyboardModifiers modifiers)
{
    const std::optional<RulerEdge> edge = rulerEdgeNamed(marker.representedObject());
    // A marker that stands for no edge moves to the asked location unchanged.
    if (!edge)
        return location;
    CanvasCommandContext context = m_canvas.rulerCommandContext();
    const RulerMarkerMove move = moveSelectionWithRulerMarker(
        context, m_canvas.rulerCurrentObject(), m_canvas.rulerCanvasServices(), *edge, location,
        modifiers.testFlag(Qt::ShiftModifier), m_simplyMoveMarkers);
    // When the move also shifts the opposite edge's marker, the area its picture covered before
    // and after is repainted, so no trace stays at the old place.
    if (move.pairedLocation) {
        if (RulerMarker *paired = ruler.markerRepresenting(rulerEdgeName(pairedEdge(*edge)))) {
            const QRectF before = ruler.imageRectOfMarker(*paired);
            paired->setLocation(*move.pairedLocation);
            ruler.update(before.united(ruler.imageRectOfMarker(*paired)).toAlignedRect());
        }
    }
    return move.location;
}

void RulerHost::rulerViewDidMoveMarker(VekRulerView &, RulerMarker &)
{
    const CanvasCommandContext context = m_canvas.rulerCommandContext();
    if (m_dragGroupOpen) {
        m_dragGroupOpen = false;
        context.document.undoManager()->endUndoGrouping();
    }
    // After the drag the markers go back to the current object's actual edges, which may differ
    // from where the mouse left them.
    if (!context.selection.empty())
        placeMarkersAtCurrentObject();
}

void RulerHost::placeMarkersAtCurrentObject()
{
    const std::shared_ptr<VekObject> current = m_canvas.rulerCurrentObject();
    if (!current)
        return;
    const RulerMarkerLocations at = markerLocationsFor(*current, m_canvas.rulerCanvasServices());
    const auto place = [&at](VekRulerView &ruler, RulerEdge first, RulerEdge second) {
        // Only a ruler that holds both edge markers, as updateRulers gives it, is touched.
        if (ruler.markers().size() != 2)
            return;
        for (RulerEdge edge : {first, second})
            if (RulerMarker *marker = ruler.markerRepresenting(rulerEdgeName(edge)))
                marker->setLocation(at.location(edge));
        ruler.update();
    };
    place(*m_horizontal, RulerEdge::Left, RulerEdge::Right);
    place(*m_vertical, RulerEdge::Top, RulerEdge::Bottom);
}
