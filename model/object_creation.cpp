/*
 * Drags out a new object's bounds from a mouse press. The pressed point is snapped, and the bounds
 * start there with no size. Each later event until mouse-up autoscrolls and moves a knob to the
 * snapped pointer. The object's drawing bounds are redrawn before and after each move. All of this
 * runs between the start and stop of a bounds manipulation.
 */
#include "model/object_creation.h"

#include "model/services/canvas_services.h"
#include "model/vek_object.h"
#include "toolkit/path_editing.h"

#include <cmath>

bool dragOutBounds(VekObject &object, const MouseEvent &event, CanvasServices *view)
{
    if (!view)
        return false;
    const bool snaps = view->snapsToGrid();
    const float grid = view->gridSpacing();
    // To the nearest grid line, or onto the centre of the pixel; a grid of no size is no grid.
    const auto snapped = [snaps, grid](Point p) -> Point {
        if (snaps && grid > 0)
            return {std::floor(p.x / grid + 0.5f) * grid, std::floor(p.y / grid + 0.5f) * grid};
        return HalfPosition(p);
    };

    object.startBoundsManipulation();
    const Point start = snapped(view->convertPointFromWindow(event.locationInWindow));
    object.setBounds(Rect(start.x, start.y, 0, 0));
    // resizeByMovingKnob returns the knob to keep moving, so each event continues with the knob
    // the last resize returned.
    int knob = 8;
    MouseEvent current = event;
    while (current.type != EventType::LeftMouseUp) {
        current = view->eventSource().nextEvent(DragOrUpMask);
        const Point location = view->convertPointFromWindow(current.locationInWindow);
        view->autoscroll(current);
        const Point p = snapped(location);
        view->setNeedsDisplayInRect(object.drawingBounds());
        knob = object.resizeByMovingKnob(knob, p);
        view->setNeedsDisplayInRect(object.drawingBounds());
    }
    if (view->rulersVisible())
        view->updateRulers();
    object.stopBoundsManipulation();
    const Rect bounds = object.bounds();
    // A click without a drag leaves no size and reports nothing to keep.
    return bounds.width() > 0 || bounds.height() > 0;
}
