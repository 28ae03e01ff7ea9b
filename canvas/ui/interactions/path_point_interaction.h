// The arrow's drag of one point of an editable path (the point `point` of the path's
// element `element`): the point follows the mouse. One undo step "Reshape".
#pragma once

#include "canvas/ui/interactions/canvas_interaction.h"
#include "platform/geometry/geometry.h"

class InteractionCanvas;

class PathPointInteraction : public CanvasInteraction {
public:
    PathPointInteraction(InteractionCanvas &canvas, std::shared_ptr<VekObject> object, int element, int point);

    bool press(const MouseEvent &event) override;
    bool drag(const MouseEvent &event) override;
    void release(const MouseEvent &event) override;
    void cancel() override;
    std::optional<CursorKind> trackingCursor() const override { return CursorKind::PointingHand; }

private:
    InteractionCanvas &m_canvas;
    std::shared_ptr<VekObject> m_object;
    const int m_element, m_point;
    Point m_last;
};
