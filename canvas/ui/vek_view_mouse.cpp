// The canvas's mouse-down: what a click means, in a fixed order (the modes of grabbing, colour
// picking and linking, page change, double-click editing, the edited object, caps-lock path
// editing, the selected tool, asked through its row in canvas/ui/tools/), chosen as an
// interaction (canvas/ui/interactions/) that the canvas then runs to the release.
#include "canvas/ui/vek_view.h"

#include "canvas/ui/control_gesture.h"
#include "canvas/ui/interactions/edit_object_interaction.h"
#include "canvas/ui/interactions/table_border_interaction.h"
#include "canvas/ui/tools/tool_behaviour.h"
#include "canvas/ui/widget_event_source.h"
#include "document/vek_document.h"
#include "model/object_editing.h"
#include "model/services/shell_services.h"
#include "model/text/text_view.h"
#include "model/vek_obj_grid.h"
#include "model/vek_obj_path.h"
#include "model/vek_obj_points.h"
#include "model/vek_object.h"
#include "panels/picker/colour_pick.h"
#include "platform/foundation/notification_center.h"
#include "toolkit/geometry_extensions.h"
#include "toolkit/ui/plain_text.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolTip>

#include <utility>

VekTool VekView::selectedTool() const
{
    return shellServices().selectedTool();
}

void VekView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        mouseDownWithEvent(WidgetEventSource::toMouseEvent(viewport(), *event));
}

void VekView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        mouseDownWithEvent(WidgetEventSource::toMouseEvent(viewport(), *event));
}

void VekView::mouseMoveEvent(QMouseEvent *event)
{
    m_mouseInWindow = WidgetEventSource::toMouseEvent(viewport(), *event).locationInWindow;
    const Point p = convertPointFromWindow(m_mouseInWindow);
    showCursorAt(m_mouseInWindow);
    // The rulers show where the mouse is.
    if (rulersVisible())
        m_rulers->drawTemporaryLinesAt(pointInRect(p, visibleRect()) ? m_mouseInWindow : NoPoint);
    // The grab area's label follows the mouse; the first position seen starts the area.
    m_grabArea.mouseMovedTo(p);
}

void VekView::showCursorAt(Point inWindow)
{
    const CursorKind kind = inWindow == NoPoint ? CursorKind::Arrow
                                                : cursorKindAtPoint(convertPointFromWindow(inWindow));
    viewport()->setCursor(cursorForKind(kind));
}

bool VekView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Leave && rulersVisible())
        m_rulers->drawTemporaryLinesAt(NoPoint);
    // Over an anchor's mark the tool tip gives its name.
    if (event->type() == QEvent::ToolTip && m_showAnchors) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QPointF inWindow = viewport()->mapTo(window(), QPointF(help->pos()));
        const QString name = anchorNameAt(convertPointFromWindow(Point(float(inWindow.x()), float(inWindow.y()))));
        if (name.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), plainToolTip(name), viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void VekView::setCurrentPage(int page)
{
    if (page == m_currentPage)
        return;
    m_currentPage = page;
    clearPasteConditions();
    NotificationCenter::defaultCenter().postNotificationName(VekViewPageDidChangeNotification, this);
}

void VekView::mouseDownWithEvent(const MouseEvent &event)
{
    setFocus();
    m_mouseInWindow = event.locationInWindow;
    // While an area is being grabbed, every click drags or adjusts it.
    if (m_grabArea.isActive()) {
        m_grabArea.trackMouseDown(event);
        return;
    }
    // While a panel picks a colour from the screen, a click on the canvas picks the colour
    // of the canvas there.
    if (pickColorOwner()) {
        const QPoint atPixel =
            viewport()->mapFrom(window(), QPointF(event.locationInWindow.x, event.locationInWindow.y)).toPoint();
        const QImage pixel = viewport()->grab(QRect(atPixel, QSize(1, 1))).toImage();
        finishColourPickWith(pixel.isNull() ? QColor() : pixel.pixelColor(0, 0), this);
        return;
    }
    const Point p = convertPointFromWindow(event.locationInWindow);
    // After "Link to..." the click chooses the next box of a chain.
    if (m_textLinks.boxBeingLinked()) {
        m_textLinks.linkTo(p);
        return;
    }
    UndoManager &undo = *m_document.undoManager();
    const UndoManager::Checkpoint beforePress = undo.checkpoint();
    if (const std::unique_ptr<CanvasInteraction> interaction = interactionForPress(event, p))
        runInteraction(*interaction, event);
    // Escape called the gesture off: what it recorded since the press, the selection's
    // changes too, is taken back, and no undo step is left of it.
    if (eventSource().gestureCancelled()) {
        undo.rollBackTo(beforePress);
        setNeedsDisplay();
    }
}

void VekView::runInteraction(CanvasInteraction &interaction, const MouseEvent &down)
{
    CanvasInteraction *const outer = std::exchange(m_interaction, &interaction);
    if (interaction.press(down)) {
        resetCursorRects();   // the gesture's cursor
        for (;;) {
            const MouseEvent next = eventSource().nextEvent(DragOrUpMask);
            if (eventSource().gestureCancelled()) {
                interaction.cancel();
                break;
            }
            if (next.type == EventType::LeftMouseUp || !interaction.drag(next)) {
                interaction.release(next);
                break;
            }
        }
    }
    m_interaction = outer;
    resetCursorRects();
}

std::unique_ptr<CanvasInteraction> VekView::interactionForPress(const MouseEvent &event, Point p)
{
    const ToolBehaviour &tool = toolBehaviour(selectedTool());
    const auto toolsOwnPress = [&] { return startToolPress(tool, *this, m_contour, askToCloseContour()); };
    const unsigned flags = event.modifierFlags;

    // The contour tool adds points to the contour under way.
    if (tool.press == ToolPress::Contour && m_contour.isCapturing())
        return toolsOwnPress();

    setCurrentPage(pageIncludingPoint(p));

    std::shared_ptr<VekObject> editing = m_editing.lock();

    // A double-click starts in-place editing of an editable object.
    if (event.clickCount > 1) {
        if (editing)
            endEditing();
        const auto hit = objectUnderPoint(p, false);
        if (hit && hit->isEditable() && hit->editing())
            return std::make_unique<EditObjectInteraction>(*this, hit, EditObjectInteraction::Step::Start);
        editing = nullptr;
    }

    // The borders of a table selected alone resize its rows and columns (the cursor areas
    // show the resize cursors there); elsewhere the arrow moves it as any object.
    if (tool.worksOnSelection()) {
        if (const auto table = selectedTableAlone()) {
            if (const CursorKind border = table->borderAtPoint(p); border != CursorKind::Arrow)
                return std::make_unique<TableBorderInteraction>(*this, table, border);
        }
    }

    using Step = EditObjectInteraction::Step;
    // A click in the hosted editor goes to it, as to a view laid over the canvas.
    if (editing && m_editor && pointInRect(p, m_editor->frame()) && editing->editing())
        return std::make_unique<EditObjectInteraction>(*this, editing, Step::ContinueRedraw);
    // An edited table takes clicks on and around it (cells, strips, borders).
    if (editing && editing->kind() == ObjectKind::Grid && pointInRect(p, insetRect(editing->bounds(), -4, -4))
        && editing->editing())
        return std::make_unique<EditObjectInteraction>(*this, editing, Step::ContinueRedraw);
    if (editing) {
        // A path being edited takes clicks near it (the point pen adds its own below).
        if (!tool.extendsEditedPoints && dynamic_cast<VekObjPath *>(editing.get())
            && pointInRect(p, insetRect(editing->bounds(), -10, -10)) && editing->editing())
            return std::make_unique<EditObjectInteraction>(*this, editing, Step::Continue);
        // The point pen keeps editing its own path; anything else ends the editing.
        if (!(tool.extendsEditedPoints && dynamic_cast<VekObjPoints *>(editing.get()))) {
            endEditing();
            editing = nullptr;
        }
    }

    // With caps lock the arrow tool edits the current path's points instead of moving it.
    if (!editing && (flags & AlphaShiftKeyMask) && tool.worksOnSelection()) {
        const auto current = currentObject();
        if (current && objectUnderPoint(p, false) == current && dynamic_cast<VekObjPath *>(current.get())
            && pointInRect(p, insetRect(current->bounds(), -10, -10)) && current->editing())
            return std::make_unique<EditObjectInteraction>(*this, current, Step::Continue);
    }

    // Control-click drags the selection into the object-set palette: with the arrow, or
    // with the shape tool while its panel is open (else the shape tool draws as usual).
    if (hasControlGesture(flags)) {
        const bool toPalette = tool.controlClickDragsToObjectSet(shellServices().visibleToolOption());
        const ObjectList selected = m_selection.selectedObjectsInObjectsOrder();
        if (toPalette && !selected.empty()) {
            if (selected.front()->canGoToObjMatrix())
                prepareDragToObjMatrix();
            return nullptr;
        }
    }

    if (tool.worksOnSelection())
        return toolsOwnPress();
    // Every other tool starts from an empty selection.
    clearSelection();
    clearPasteConditions();
    if (tool.extendsEditedPoints && editing) {
        // The point pen adds points to the path it edits; with the option key it starts
        // a new one.
        if (!(flags & AlternateKeyMask))
            return std::make_unique<EditObjectInteraction>(*this, editing, Step::Continue);
        endEditing();
    }
    return toolsOwnPress();
}

std::shared_ptr<VekObject> VekView::creatingObject() const
{
    return m_interaction ? m_interaction->objectBeingCreated() : nullptr;
}

Rect VekView::rubberbandRect() const
{
    return m_interaction ? m_interaction->rubberBand() : Rect();
}
