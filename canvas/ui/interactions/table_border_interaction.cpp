/*
 * On a press, has the table change a column's width when the border cursor is left-right, else a
 * row's height.
 */
#include "canvas/ui/interactions/table_border_interaction.h"

#include "canvas/ui/interactions/interaction_canvas.h"
#include "model/vek_obj_grid.h"

bool TableBorderInteraction::press(const MouseEvent &event)
{
    if (m_border == CursorKind::ResizeLeftRight)
        m_table->changeColumnWidth(event, &m_canvas.canvasServices());
    else
        m_table->changeRowHeight(event, &m_canvas.canvasServices());
    return false;
}
