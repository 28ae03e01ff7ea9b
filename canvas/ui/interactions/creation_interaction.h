// The creation tools: the press makes a new object of the tool's kind and hands it to the
// object's creation (object_creation.h), which tracks the mouse itself while it is dragged
// out; the object goes in front of all others as "Create Object". What follows is the
// kind's follow-up: a text box or table is edited at once, a point path goes on taking
// points, a shape becomes the chosen object set, a free-hand stroke becomes a plain path.
// An object whose drag Escape called off never goes in.
#pragma once

#include "canvas/ui/interactions/canvas_interaction.h"
#include "model/object_creation.h"

class InteractionCanvas;

// A new object of a creation tool's kind, with the kind's defaults.
using ObjectMaker = std::shared_ptr<VekObject> (*)();

class CreationInteraction : public CanvasInteraction {
public:
    CreationInteraction(InteractionCanvas &canvas, ObjectMaker makeObject) : m_canvas(canvas), m_makeObject(makeObject)
    {
    }

    bool press(const MouseEvent &event) override;
    std::shared_ptr<VekObject> objectBeingCreated() const override { return m_creating; }

private:
    // What the tool does once the object is in the document.
    void finishCreation(const std::shared_ptr<VekObject> &object, ObjectCreation::FollowUp followUp);
    // Selects the object and starts its in-place editing.
    void startEditing(const std::shared_ptr<VekObject> &object);
    void selectDrawnShapes(const std::shared_ptr<VekObject> &shape);
    // A free-hand stroke is kept as a plain path with the same dictionary.
    void replaceFreehandStrokeByPath(const std::shared_ptr<VekObject> &stroke);

    InteractionCanvas &m_canvas;
    const ObjectMaker m_makeObject;
    std::shared_ptr<VekObject> m_creating;
};
