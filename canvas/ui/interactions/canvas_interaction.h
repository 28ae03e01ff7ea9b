// A gesture of the mouse on the canvas, from the press to the release: what the tool chosen
// in the palette (and what lies under the press) makes of it. The canvas runs one at a time
// (VekView::runInteraction): press, then every drag until the release. An interaction
// chosen by a tool picks its strategy on the press (a rubber band, a move, a knob, a path
// point) and hands the drags and the release to it.
//
// Escape before the release calls the gesture off: the interaction's cancel() comes instead
// of the release, then the canvas takes back whatever the gesture (its press included)
// recorded for undo, the selection's changes too. So cancel() puts back only what the drag
// changed without recording it, and ends what the press began.
#pragma once

#include "model/services/cursor_rect.h"
#include "model/services/event_source.h"
#include "platform/geometry/geometry.h"

#include <memory>
#include <optional>

class VekObject;

class CanvasInteraction {
public:
    virtual ~CanvasInteraction() = default;

    // Acts on the mouse-down. False when the press is the whole gesture: nothing to drag
    // (a command ran, or the object pressed on tracked the mouse itself).
    virtual bool press(const MouseEvent &event) = 0;
    // A drag of the pressed mouse. False ends the gesture before the button goes up (the
    // mouse left the window); the release follows with this event.
    virtual bool drag(const MouseEvent &) { return true; }
    // The button went up (or a drag ended the gesture): the gesture's one undo step.
    virtual void release(const MouseEvent &) {}
    // Escape before the button went up: in place of the release.
    virtual void cancel() {}

    // The cursor over the whole canvas while the gesture runs; none leaves the areas to
    // the canvas.
    virtual std::optional<CursorKind> trackingCursor() const { return std::nullopt; }
    // The rubber band being dragged, empty for none.
    virtual Rect rubberBand() const { return {}; }
    // Whether the object shows as selected while the gesture runs, `selected` being whether
    // it is.
    virtual bool showsSelected(const VekObject &, bool selected) const { return selected; }
    // The object being dragged out by a creation tool, not in the document yet.
    virtual std::shared_ptr<VekObject> objectBeingCreated() const { return nullptr; }
};
