// The arrow's move of the selected objects: it starts once the mouse is 2 points away,
// snaps to the grid, and becomes a drag of copies to another window when the mouse leaves
// this one. One undo step "Move". The work grows with the number of objects moved, never
// with its square: the objects' changes are collected and redrawn together.
#pragma once

#include "canvas/ui/interactions/canvas_interaction.h"
#include "platform/geometry/geometry.h"

#include <vector>

class InteractionCanvas;

class MoveInteraction : public CanvasInteraction {
public:
    explicit MoveInteraction(InteractionCanvas &canvas) : m_canvas(canvas) {}

    bool press(const MouseEvent &event) override;
    bool drag(const MouseEvent &event) override;
    void release(const MouseEvent &event) override;
    void cancel() override;
    std::optional<CursorKind> trackingCursor() const override { return CursorKind::OpenHand; }

private:
    void moveSelectionBy(float dx, float dy);

    InteractionCanvas &m_canvas;
    std::vector<std::shared_ptr<VekObject>> m_selected;
    bool m_snaps = false;
    Point m_start, m_last;
    Point m_offset{0, 0};   // from the selection's corner to the mouse, for the grid
    Rect m_movedArea;       // all the moved objects' area, for a move of many
    bool m_started = false, m_moved = false, m_leftView = false;
};
