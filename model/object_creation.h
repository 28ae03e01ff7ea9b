// Creation by mouse: how a new object of a kind follows the drag that makes it, and what the
// creation tool does with it afterwards.
//
// The kinds the creation tools make answer VekObject::creation() with this interface; the
// others answer null. The creation interaction makes an object of the tool's kind, hands it
// the press (the object follows the mouse itself until the button goes up), inserts it in
// the document and then does what the kind's followUp asks.
#pragma once

#include "model/services/event_source.h"

class CanvasServices;
class VekObject;

class ObjectCreation {
public:
    // What the creation tool does once the new object is in the document.
    enum class FollowUp {
        None,              // the object stays as drawn
        EditAtOnce,        // back to the arrow, the object selected and edited (text boxes, tables)
        GoOnEditing,       // the object selected and edited with the same tool (the point pen)
        RepeatAsChosen,    // back to the arrow, the object repeated as the palette says (fields)
        BecomeObjectSet,   // replaced by the chosen object set, else given the dragged rectangle (shapes)
        BecomePlainPath,   // replaced by a plain path with the same dictionary (free-hand strokes)
    };

    virtual ~ObjectCreation() = default;

    // Follows the drag that began with the mouse-down event; answers whether the object
    // came out with something to keep.
    virtual bool createWithEvent(const MouseEvent &event, CanvasServices *view) = 0;
    virtual FollowUp followUp() const = 0;
};

// The creation most kinds share: the bounds are dragged out from the press, snapped to the
// grid (or onto a pixel centre), by moving the bottom-right knob, flipping through the
// edges; the whole drag is one undoable bounds change. Answers whether the bounds came out
// with a width or a height.
bool dragOutBounds(VekObject &object, const MouseEvent &event, CanvasServices *view);
