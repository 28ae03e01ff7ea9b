/*
 * Decides at the press what the arrow's gesture is, then forwards the press and the cursor and
 * selection queries to that strategy. Empty canvas gives a rubber band, and a shift press on a
 * selected object deselects it as a plain click. Otherwise the press becomes a path-point drag, a
 * knob resize, a double-click on an editable object or a move. Without shift, a press off the
 * selection first clears it.
 */
#include "canvas/ui/interactions/select_interaction.h"

#include "canvas/ui/control_gesture.h"
#include "canvas/ui/interactions/click_interaction.h"
#include "canvas/ui/interactions/interaction_canvas.h"
#include "canvas/ui/interactions/knob_resize_interaction.h"
#include "canvas/ui/interactions/move_interaction.h"
#include "canvas/ui/interactions/path_point_interaction.h"
#include "canvas/ui/interactions/rubber_band_interaction.h"
#include "model/vek_object.h"

bool SelectInteraction::press(const MouseEvent &event)
{
    const bool shift = event.modifierFlags & ShiftKeyMask;
    const Point p = m_canvas.convertPointFromWindow(event.locationInWindow);
    const auto hit = m_canvas.objectUnderPoint(p, true);
    const bool hitSelected = hit && m_canvas.objectIsSelected(*hit);

    // A press on a selected object keeps the whole selection, so a move carries all of it.
    if (!shift && !hitSelected)
        m_canvas.clearSelection();
    if (!hit) {
        m_strategy = std::make_unique<RubberBandInteraction>(m_canvas);
    } else if (shift && hitSelected) {
        m_canvas.deselectObject(hit);
        m_strategy = std::make_unique<ClickInteraction>();
    } else {
        m_strategy = strategyOnObject(hit, event);
    }
    // With no strategy (the drag to the object-set palette) the press returns false.
    return m_strategy && m_strategy->press(event);
}

std::unique_ptr<CanvasInteraction> SelectInteraction::strategyOnObject(const std::shared_ptr<VekObject> &hit,
                                                                       const MouseEvent &event)
{
    const bool shift = event.modifierFlags & ShiftKeyMask;
    // Control on an object drags it (with the selection it joins) to the object-set palette.
    if (!shift && hasControlGesture(event.modifierFlags) && hit->canGoToObjMatrix()) {
        m_canvas.selectObject(hit);
        m_canvas.prepareDragToObjMatrix();
        return nullptr;
    }
    // Shift and Format objects skip the handles: the object is selected and moved or clicked.
    if (!shift && hit->kind() != ObjectKind::Format)
        if (auto handle = strategyOnHandle(hit, m_canvas.convertPointFromWindow(event.locationInWindow)))
            return handle;
    m_canvas.selectObject(hit);
    // The object is already selected, so a double-click on an editable one needs only a plain
    // click strategy.
    if (event.clickCount > 1 && hit->isEditable())
        return std::make_unique<ClickInteraction>();
    return std::make_unique<MoveInteraction>(m_canvas);
}

std::unique_ptr<CanvasInteraction> SelectInteraction::strategyOnHandle(const std::shared_ptr<VekObject> &hit, Point p)
{
    // A point of an editable path drags that point.
    const bool showsPoints = m_canvas.shouldDrawControlPointsOf(*hit) && hit->hasEditablePath();
    if (showsPoints) {
        // The point hit test can change the object's selected point, so the earlier one is put
        // back when no point is hit.
        const int savedElement = hit->selectedElementIndex(), savedPoint = hit->selectedPointIndex();
        int element = -1, point = -1;
        if (hit->pathElementUnderPoint(nullptr, p, &element, &point))
            return std::make_unique<PathPointInteraction>(m_canvas, hit, element, point);
        hit->setSelectedElementIndex(savedElement, savedPoint);
    }
    // A knob resizes the object; a table's knobs resize nothing (its borders do).
    if (hit->kind() != ObjectKind::Grid && (!showsPoints || hit == m_canvas.editingObject()))
        if (const int knob = hit->knobUnderPoint(p, &m_canvas.canvasServices()); knob > 0)
            return std::make_unique<KnobResizeInteraction>(m_canvas, hit, knob);
    return nullptr;
}

std::optional<CursorKind> SelectInteraction::trackingCursor() const
{
    // With no strategy the gesture asks for no cursor and leaves each object's selection state as
    // it is.
    return m_strategy ? m_strategy->trackingCursor() : std::nullopt;
}

bool SelectInteraction::showsSelected(const VekObject &object, bool selected) const
{
    return m_strategy ? m_strategy->showsSelected(object, selected) : selected;
}
