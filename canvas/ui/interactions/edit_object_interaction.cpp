/*
 * Hands each press to the object's own editor, which follows the mouse itself. Both paths return
 * false. The first press (Start) selects the object alone and starts the editing, switching a
 * point object to the point pen. Later presses go on with it.
 */
#include "canvas/ui/interactions/edit_object_interaction.h"

#include "canvas/ui/interactions/interaction_canvas.h"
#include "model/object_editing.h"
#include "model/services/shell_services.h"
#include "model/vek_obj_points.h"

bool EditObjectInteraction::press(const MouseEvent &event)
{
    ObjectEditing *editor = m_object->editing();
    if (m_step == Step::Start) {
        m_canvas.selectObjectExclusively(m_object);
        // Points are edited with the point pen.
        if (dynamic_cast<VekObjPoints *>(m_object.get()) && shellServices().selectedTool() != VekTool::PointPen)
            shellServices().selectPointPenTool();
        editor->startEditingWithEvent(event, &m_canvas.canvasServices());
        return false;
    }
    editor->editWithEvent(event, &m_canvas.canvasServices());
    // Only ContinueRedraw marks the whole visible canvas, after the editor has handled the click.
    if (m_step == Step::ContinueRedraw)
        m_canvas.setNeedsDisplay();
    return false;
}
