// The arrow's drag of a border of a table selected alone: a column's or a row's border
// resizes it (the table tracks the mouse itself).
#pragma once

#include "canvas/ui/interactions/canvas_interaction.h"

class VekObjGrid;
class InteractionCanvas;

class TableBorderInteraction : public CanvasInteraction {
public:
    // `border` is the cursor the table shows there: left-right for a column's border.
    TableBorderInteraction(InteractionCanvas &canvas, std::shared_ptr<VekObjGrid> table, CursorKind border)
        : m_canvas(canvas), m_table(std::move(table)), m_border(border)
    {
    }

    bool press(const MouseEvent &event) override;

private:
    InteractionCanvas &m_canvas;
    const std::shared_ptr<VekObjGrid> m_table;
    const CursorKind m_border;
};
