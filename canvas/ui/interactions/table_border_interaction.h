// The arrow's drag of a border of a table selected alone: a column's or a row's border
// resizes it (the table tracks the mouse itself).
#pragma once

#include "canvas/ui/interactions/canvas_interaction.h"

class VekObjGrid;
class VekView;

class TableBorderInteraction : public CanvasInteraction {
public:
    // `border` is the cursor the table shows there: left-right for a column's border.
    TableBorderInteraction(VekView &view, std::shared_ptr<VekObjGrid> table, CursorKind border)
        : m_view(view), m_table(std::move(table)), m_border(border)
    {
    }

    bool press(const MouseEvent &event) override;

private:
    VekView &m_view;
    const std::shared_ptr<VekObjGrid> m_table;
    const CursorKind m_border;
};
