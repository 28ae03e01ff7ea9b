/*
 * Resizes one object by dragging one of its knobs. The press clears any selected path point,
 * records whether the grid snaps, the selection and the object's starting bounds, and begins a
 * bounds manipulation. Each drag snaps the mouse and lets the object move the knob, which can hand
 * back another knob. The release ends the manipulation, scales the other selected objects by the
 * same ratios and names the undo step. A cancel only ends the manipulation and redraws.
 */
#include "canvas/ui/interactions/knob_resize_interaction.h"

#include "canvas/ui/interactions/grid_snap.h"
#include "canvas/ui/interactions/interaction_canvas.h"
#include "document/vek_document.h"
#include "model/vek_object.h"
#include "platform/foundation/localized_strings.h"

#include <algorithm>

namespace {

// Knobs number 1 to 8 row by row with the middle left out: 1 2 3 along the top, 4 and 5 at the
// sides, 6 7 8 along the bottom.
bool isLeftKnob(int k)
{
    return k == 1 || k == 4 || k == 6;
}
bool isRightKnob(int k)
{
    return k == 3 || k == 5 || k == 8;
}
bool isTopKnob(int k)
{
    return k == 1 || k == 2 || k == 3;
}
bool isBottomKnob(int k)
{
    return k == 6 || k == 7 || k == 8;
}

float atLeast(float value, float least)
{
    return std::max(value, least);
}

}   // namespace

KnobResizeInteraction::KnobResizeInteraction(InteractionCanvas &canvas, std::shared_ptr<VekObject> object, int knob)
    : m_canvas(canvas), m_object(std::move(object)), m_pressedKnob(knob), m_knob(knob)
{
}

std::optional<CursorKind> KnobResizeInteraction::trackingCursor() const
{
    // The cursor comes from the knob pressed, not from the one a flip leads to, so it stays the
    // same for the whole drag.
    const int k = m_pressedKnob;
    return (k == 1 || k == 8)   ? CursorKind::ResizeCornerLR
           : (k == 3 || k == 6) ? CursorKind::ResizeCornerRL
           : (k == 4 || k == 5) ? CursorKind::ResizeLeftRight
                                : CursorKind::ResizeUpDown;
}

bool KnobResizeInteraction::press(const MouseEvent &)
{
    // A knob drag resizes the whole object: a selected path point stops being selected.
    if (m_object->selectedElementIndex() >= 0) {
        m_object->setSelectedElementIndex(-1, -1);
        m_canvas.displayRect(m_object->boundsToRedraw());
    }
    // snapToGrid divides by the spacing, so snapping also needs a positive spacing.
    m_snaps = m_canvas.snapsToGrid() && m_canvas.gridSpacing() > 0;
    m_selected = m_canvas.selectedObjects();
    m_before = m_object->bounds();
    m_object->startBoundsManipulation();
    return true;
}

void KnobResizeInteraction::resizeTo(const MouseEvent &event)
{
    Point c = m_canvas.convertPointFromWindow(event.locationInWindow);
    m_canvas.autoscroll(event);
    // Marked before and after the resize, so both the old area and the new one are redrawn.
    m_canvas.invalidateObject(*m_object);
    // No offset here: the dragged knob lands on the grid lines themselves.
    if (m_snaps) {
        c.x = snapToGrid(c.x, m_canvas.gridSpacing());
        c.y = snapToGrid(c.y, m_canvas.gridSpacing());
    }
    // The returned knob is used by the next step and by the proportional resize, so a drag past
    // the opposite side goes on from the flipped knob.
    m_knob = m_object->resizeByMovingKnob(m_knob, c);
    m_canvas.invalidateObject(*m_object);
}

bool KnobResizeInteraction::drag(const MouseEvent &event)
{
    resizeTo(event);
    return true;
}

void KnobResizeInteraction::release(const MouseEvent &event)
{
    resizeTo(event);
    m_object->stopBoundsManipulation();
    if (m_selected.size() > 1)
        resizeOthersInProportion();
    m_canvas.selectedBoundsChanged();
    if (m_canvas.rulersVisible())
        m_canvas.updateRulers();
    m_canvas.document().undoManager()->setActionName(localizedString(QStringLiteral("Resize")));
    m_canvas.display();
}

void KnobResizeInteraction::cancel()
{
    // Ending the manipulation records the object's change of bounds, which the canvas then
    // takes back with the flips the drag recorded: the bounds and the path return together.
    m_object->stopBoundsManipulation();
    m_canvas.selectedBoundsChanged();
    m_canvas.display();
}

void KnobResizeInteraction::resizeOthersInProportion()
{
    const Rect after = m_object->bounds();
    // A side under 0.1 counts as 0.1, so the ratios never divide by zero. Example: the left knob
    // moves the origin from 10 to 30, so the width goes from 100 to 80 and sx is 0.8. Another
    // object 50 wide becomes 40, and it shifts by 20 * 40 / 80 = 10.
    const float w0 = atLeast(m_before.width(), 0.1f), h0 = atLeast(m_before.height(), 0.1f);
    const float w1 = atLeast(after.width(), 0.1f), h1 = atLeast(after.height(), 0.1f);
    // Only knobs on a side scale that axis: knob 2 or 7 leaves sx at 1, and knob 4 or 5 leaves sy
    // at 1.
    const bool horizontal = isLeftKnob(m_knob) || isRightKnob(m_knob);
    const bool vertical = isTopKnob(m_knob) || isBottomKnob(m_knob);
    const float sx = horizontal ? w1 / w0 : 1, sy = vertical ? h1 / h0 : 1;
    const float dx = isLeftKnob(m_knob) ? after.origin.x - m_before.origin.x : 0;
    const float dy = isTopKnob(m_knob) ? after.origin.y - m_before.origin.y : 0;
    VekDocument &document = m_canvas.document();
    // The batch collects every other object's change of bounds into one change.
    document.beginChangeBatch();
    for (const auto &other : m_selected) {
        if (other == m_object)
            continue;
        Rect b = other->bounds();
        if (sx != 1)
            b.size.width = atLeast(b.width(), 0.1f) * sx;
        if (dx > 0)
            b.origin.x += dx * (b.width() / w1);
        if (sy != 1)
            b.size.height = atLeast(b.height(), 0.1f) * sy;
        if (dy > 0)
            b.origin.y += dy * (b.height() / h1);
        other->setBounds(b);
    }
    document.endChangeBatch();
}
