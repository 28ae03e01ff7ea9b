#include "canvas/ui/interactions/creation_interaction.h"

#include "canvas/path_object_commands.h"
#include "canvas/ui/interactions/interaction_canvas.h"
#include "document/vek_document.h"
#include "model/object_editing.h"
#include "model/services/canvas_services.h"
#include "model/services/shell_services.h"
#include "model/vek_obj_grid.h"
#include "model/vek_obj_path.h"
#include "model/vek_object.h"
#include "platform/foundation/localized_strings.h"
#include "toolkit/geometry_extensions.h"

bool CreationInteraction::press(const MouseEvent &event)
{
    const std::shared_ptr<VekObject> object = m_makeObject();
    ObjectCreation *creation = object->creation();
    if (!creation)
        return false;   // a kind not made by dragging
    m_creating = object;
    CanvasServices &services = m_canvas.canvasServices();
    // An object called off with Escape is dropped as one that came out empty.
    if (!creation->createWithEvent(event, &services) || services.eventSource().gestureCancelled()) {
        m_canvas.setNeedsDisplayInRect(insetRect(object->drawingBounds(), -5, -5));
        m_creating.reset();
        return false;
    }
    // A new object goes in front of all others, where the user sees it, whatever was
    // selected before: it never lands between the boxes of a chain of linked text.
    m_canvas.document().insertObject(object, 0, true);
    finishCreation(object, creation->followUp());
    m_canvas.document().undoManager()->setActionName(localizedString(QStringLiteral("Create Object")));
    m_creating.reset();
    return false;
}

void CreationInteraction::finishCreation(const std::shared_ptr<VekObject> &object, ObjectCreation::FollowUp followUp)
{
    using FollowUp = ObjectCreation::FollowUp;
    switch (followUp) {
    case FollowUp::None: break;
    case FollowUp::RepeatAsChosen: {
        const RepeatKind repeat = shellServices().selectedRepeatType();
        shellServices().selectArrowTool();
        if (repeat != RepeatKind::None)
            object->setRepeatType(repeat);
        break;
    }
    case FollowUp::EditAtOnce:
        shellServices().selectArrowTool();
        startEditing(object);
        // Typing goes straight into the first cell of a table just drawn.
        if (auto *table = dynamic_cast<VekObjGrid *>(object.get()))
            table->startEditCellAt(0, 0);
        break;
    case FollowUp::GoOnEditing: startEditing(object); break;
    case FollowUp::BecomeObjectSet: selectDrawnShapes(object); break;
    case FollowUp::BecomePlainPath: replaceFreehandStrokeByPath(object); break;
    }
}

void CreationInteraction::startEditing(const std::shared_ptr<VekObject> &object)
{
    m_canvas.selectObject(object);
    if (ObjectEditing *editing = object->editing())
        editing->startEditingWithEvent(MouseEvent{}, &m_canvas.canvasServices());
}

void CreationInteraction::selectDrawnShapes(const std::shared_ptr<VekObject> &shape)
{
    VekDocument &document = m_canvas.document();
    const std::size_t others = document.objects().size() - 1;
    CanvasCommandContext context = m_canvas.commandContext();
    createObjPathFromObjObj(context, shape);
    // Without a chosen object set the drawn shape stays: as the rectangle it was dragged
    // out as, since a shape without a path would draw nothing.
    if (document.indexOfObject(shape.get()) >= 0 && !shape->hasEditablePath())
        shape->setBezierPath(BezierPath::bezierPathWithRect(shape->bounds()));
    // What was drawn (the front objects) is selected; a single shape shows its resize
    // knobs, so that its corners resize it.
    const InteractionCanvas::ObjectList all = document.objects();
    const std::size_t made = all.size() > others ? all.size() - others : 0;
    for (std::size_t i = 0; i < made; ++i)
        m_canvas.selectObject(all[i]);
    if (made == 1)
        m_canvas.showResizeKnobsOf(all.front());
}

void CreationInteraction::replaceFreehandStrokeByPath(const std::shared_ptr<VekObject> &stroke)
{
    PropertyList dict = stroke->propertyListRepresentation();
    dict.insert(QStringLiteral("class"), QStringLiteral("VekObjPath"));
    const std::shared_ptr<VekObject> path = VekObjPath::create();
    path->loadPropertyListRepresentation(dict);
    VekDocument &document = m_canvas.document();
    document.insertObject(path, 0, false);
    document.removeObject(stroke);
}
