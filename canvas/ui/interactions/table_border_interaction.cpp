#include "canvas/ui/interactions/table_border_interaction.h"

#include "canvas/ui/vek_view.h"
#include "model/vek_obj_grid.h"

bool TableBorderInteraction::press(const MouseEvent &event)
{
    if (m_border == CursorKind::ResizeLeftRight)
        m_table->changeColumnWidth(event, &m_view);
    else
        m_table->changeRowHeight(event, &m_view);
    return false;
}
