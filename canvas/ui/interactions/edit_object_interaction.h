// A press handed to an editable object's editor (text, table cells, path points), which
// tracks the mouse itself: a double-click that starts editing the object, or a click on or
// near the object being edited.
#pragma once

#include "canvas/ui/interactions/canvas_interaction.h"

class InteractionCanvas;

class EditObjectInteraction : public CanvasInteraction {
public:
    enum class Step {
        Start,           // selects the object alone and starts editing it
        Continue,        // the click goes to the editing under way
        ContinueRedraw   // ... and the canvas redraws (a hosted text editor, a table)
    };
    EditObjectInteraction(InteractionCanvas &canvas, std::shared_ptr<VekObject> object, Step step)
        : m_canvas(canvas), m_object(std::move(object)), m_step(step)
    {
    }

    bool press(const MouseEvent &event) override;

private:
    InteractionCanvas &m_canvas;
    const std::shared_ptr<VekObject> m_object;
    const Step m_step;
};
