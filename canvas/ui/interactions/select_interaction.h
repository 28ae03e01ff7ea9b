// The arrow tool: a press selects what lies under it and chooses what the drag does: a
// rubber band over empty canvas, the drag of a path point or of a resize knob, else a move
// of the selection. The chosen strategy takes the drags and the release.
#pragma once

#include "canvas/ui/interactions/canvas_interaction.h"
#include "platform/geometry/geometry.h"

class InteractionCanvas;

class SelectInteraction : public CanvasInteraction {
public:
    explicit SelectInteraction(InteractionCanvas &canvas) : m_canvas(canvas) {}

    bool press(const MouseEvent &event) override;
    bool drag(const MouseEvent &event) override { return m_strategy->drag(event); }
    void release(const MouseEvent &event) override { m_strategy->release(event); }
    void cancel() override { m_strategy->cancel(); }
    std::optional<CursorKind> trackingCursor() const override;
    Rect rubberBand() const override { return m_strategy ? m_strategy->rubberBand() : Rect(); }
    bool showsSelected(const VekObject &object, bool selected) const override;

private:
    // What a press on the object does; null when the press did all there is to do.
    std::unique_ptr<CanvasInteraction> strategyOnObject(const std::shared_ptr<VekObject> &hit, const MouseEvent &event);
    // The drag of the path point or the resize knob under the point; null for neither.
    std::unique_ptr<CanvasInteraction> strategyOnHandle(const std::shared_ptr<VekObject> &hit, Point p);

    InteractionCanvas &m_canvas;
    std::unique_ptr<CanvasInteraction> m_strategy;
};
