#include "canvas/ui/interactions/move_interaction.h"

#include "canvas/spatial_index.h"
#include "canvas/ui/busy_cursor.h"
#include "canvas/ui/interactions/grid_snap.h"
#include "canvas/ui/interactions/interaction_canvas.h"
#include "document/vek_document.h"
#include "model/vek_object.h"
#include "platform/foundation/localized_strings.h"
#include "toolkit/geometry_extensions.h"

#include <cmath>

namespace {

// Each step redraws where the objects were and where they go: up to this many objects each
// one's areas, beyond it the area of them all (from the index), moved along (marking an
// area per object would cost more than drawing their union).
constexpr size_t FewObjects = 64;
// How far ahead of the object being moved the next ones are asked for: their fields
// first, their paths' points (found through the fields) half as far ahead. A step of a
// drag of 50,000 objects otherwise waits for memory object by object.
constexpr size_t FieldsAhead = 16, PathAhead = 8;

// The clip paths among the moved (selected) objects clip the unselected object directly in
// front.
std::vector<std::shared_ptr<VekObject>> clippedByMovedClipPaths(const VekDocument &document,
                                                                const InteractionCanvas &canvas,
                                                                const InteractionCanvas::ObjectList &moved)
{
    std::vector<std::shared_ptr<VekObject>> clipped;
    for (const auto &object : moved) {
        // Only clip paths are looked up in the list: a search per moved object would cost
        // more than the move.
        if (!isClip(object->clipType()))
            continue;
        if (const int index = document.indexOfObject(object.get()); index >= 1) {
            const auto &front = document.objects()[size_t(index - 1)];
            if (!canvas.objectIsSelected(*front))
                clipped.push_back(front);
        }
    }
    return clipped;
}

}   // namespace

bool MoveInteraction::press(const MouseEvent &event)
{
    m_snaps = m_canvas.snapsToGrid() && m_canvas.gridSpacing() > 0;
    m_start = m_last = m_canvas.convertPointFromWindow(event.locationInWindow);
    // The selection's bounds only when the grid or the rulers need them: working them out
    // asks every selected object.
    if (m_snaps || m_canvas.rulersVisible()) {
        const Rect selectionBounds = m_canvas.selectedObjectsBounds();
        m_offset = Point{m_start.x - selectionBounds.origin.x, m_start.y - selectionBounds.origin.y};
    }
    m_selected = m_canvas.selectedObjects();
    return true;
}

void MoveInteraction::moveSelectionBy(float dx, float dy)
{
    if (m_selected.size() > FewObjects) {
        m_canvas.setNeedsDisplayInRect(m_movedArea);
        m_movedArea = offsetRect(m_movedArea, dx, dy);
        m_canvas.setNeedsDisplayInRect(m_movedArea);
    }
    for (size_t i = 0; i < m_selected.size(); ++i) {
        if (i + FieldsAhead < m_selected.size())
            m_selected[i + FieldsAhead]->prefetchFieldsForMove();
        if (i + PathAhead < m_selected.size())
            m_selected[i + PathAhead]->prefetchPathForMove();
        const auto &object = m_selected[i];
        const bool each = m_selected.size() <= FewObjects && !m_canvas.marksWholeViewport();
        if (each)
            m_canvas.setNeedsDisplayInRect(insetRect(object->boundsToRedraw(), -5, -5));
        object->moveBy(dx, dy);
        if (each)
            m_canvas.setNeedsDisplayInRect(insetRect(object->boundsToRedraw(), -5, -5));
    }
    // The index moves all their areas at once.
    m_canvas.objectIndex().moveAllBy(dx, dy);
}

bool MoveInteraction::drag(const MouseEvent &event)
{
    // Out of the window the move becomes a drag of copies: the objects go back first.
    if (m_started && m_canvas.pointLeavesView(event.locationInWindow)) {
        moveSelectionBy(m_start.x - m_last.x, m_start.y - m_last.y);
        m_moved = false;
        m_leftView = true;
        return false;
    }
    Point c = m_canvas.convertPointFromWindow(event.locationInWindow);
    m_canvas.autoscroll(event);
    if (!m_started) {
        if (std::abs(c.x - m_start.x) < 2 && std::abs(c.y - m_start.y) < 2)
            return true;
        m_started = true;
        for (const auto &object : m_selected)
            object->startBoundsManipulation();
        m_canvas.objectIndex().refresh();
        m_movedArea = insetRect(m_canvas.objectIndex().beginMove(m_selected), -5, -5);
        m_canvas.setKnobsHidden(true);
    }
    if (std::abs(c.x - m_last.x) <= 1 && std::abs(c.y - m_last.y) <= 1)
        return true;
    if (m_snaps) {
        c.x = snapToGrid(c.x, m_canvas.gridSpacing(), m_offset.x);
        c.y = snapToGrid(c.y, m_canvas.gridSpacing(), m_offset.y);
    }
    if (c != m_last) {
        moveSelectionBy(c.x - m_last.x, c.y - m_last.y);
        m_moved = true;
    }
    m_last = c;
    return true;
}

void MoveInteraction::release(const MouseEvent &)
{
    if (m_canvas.rulersVisible())
        m_canvas.updateRulers();
    if (!m_started)
        return;
    VekDocument &document = m_canvas.document();
    {
        // One undo action for the bounds of all the objects, redrawn and announced together.
        BusyCursor busy(m_selected.size() >= BusyCursor::ManyObjects);
        document.beginChangeBatch();
        VekObject::stopBoundsManipulationTogether(m_selected);
        if (m_moved)
            for (const auto &object : clippedByMovedClipPaths(document, m_canvas, m_selected))
                object->didChange();
        document.endChangeBatch();
    }
    // The batch's end gave the index each object's exact area; the objects take their
    // cells once.
    m_canvas.objectIndex().endMove();
    m_canvas.setKnobsHidden(false);
    m_canvas.selectedBoundsChanged();
    if (m_moved) {
        document.undoManager()->setActionName(localizedString(QStringLiteral("Move")));
        m_canvas.display();
    }
    if (m_leftView)
        m_canvas.dragSelectionOut();
}

void MoveInteraction::cancel()
{
    // The objects go back, then end the drag as one that never moved.
    if (m_moved)
        moveSelectionBy(m_start.x - m_last.x, m_start.y - m_last.y);
    m_moved = m_leftView = false;
    release(MouseEvent{});
}
