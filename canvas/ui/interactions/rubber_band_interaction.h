// The arrow's drag over empty canvas: a rubber band that selects the objects it meets (with
// the option key deselects them). While it is dragged, the objects in it show what the
// release will do. An empty band drawn while the shape panel is open places the chosen
// object set in it.
#pragma once

#include "canvas/ui/interactions/canvas_interaction.h"
#include "platform/geometry/geometry.h"

#include <vector>

class InteractionCanvas;

class RubberBandInteraction : public CanvasInteraction {
public:
    explicit RubberBandInteraction(InteractionCanvas &canvas) : m_canvas(canvas) {}

    bool press(const MouseEvent &event) override;
    bool drag(const MouseEvent &event) override;
    void release(const MouseEvent &event) override;
    void cancel() override;
    Rect rubberBand() const override { return m_band; }
    bool showsSelected(const VekObject &object, bool selected) const override;

private:
    void stretchTo(const MouseEvent &event);
    void invalidateBand();
    void placeObjectSetInBand();

    InteractionCanvas &m_canvas;
    bool m_deselecting = false;
    Point m_start;
    unsigned m_lastFlags = 0;
    Rect m_band;
    std::vector<std::weak_ptr<VekObject>> m_objects;   // those the band meets
};
