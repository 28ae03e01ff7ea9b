// The arrow's drag of a resize knob (1 to 8, from the top-left corner row by row): the
// object follows the mouse, snapped to the grid, and the other selected objects follow in
// proportion when the button goes up. One undo step "Resize".
#pragma once

#include "canvas/ui/interactions/canvas_interaction.h"
#include "platform/geometry/geometry.h"

#include <vector>

class InteractionCanvas;

class KnobResizeInteraction : public CanvasInteraction {
public:
    KnobResizeInteraction(InteractionCanvas &canvas, std::shared_ptr<VekObject> object, int knob);

    bool press(const MouseEvent &event) override;
    bool drag(const MouseEvent &event) override;
    void release(const MouseEvent &event) override;
    void cancel() override;
    std::optional<CursorKind> trackingCursor() const override;

private:
    void resizeTo(const MouseEvent &event);
    void resizeOthersInProportion();

    InteractionCanvas &m_canvas;
    std::shared_ptr<VekObject> m_object;
    const int m_pressedKnob;
    int m_knob;   // the knob under the mouse: dragging past the opposite side flips it
    bool m_snaps = false;
    std::vector<std::shared_ptr<VekObject>> m_selected;
    Rect m_before;
};
