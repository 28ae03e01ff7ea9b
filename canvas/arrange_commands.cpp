// Group, ungroup, stacking order and delete of the selection.
#include "canvas/arrange_commands.h"

#include "canvas/text_chains.h"
#include "document/vek_document.h"
#include "model/vek_object.h"
#include "platform/foundation/localized_strings.h"
#include "platform/foundation/notification_center.h"

#include <unordered_set>

namespace {

using ObjectList = std::vector<std::shared_ptr<VekObject>>;

// The canvas is the sender, so observers can tell which view's groups or selection changed.
void postNotification(const CanvasCommandContext &context, const QString &name)
{
    NotificationCenter::defaultCenter().postNotificationName(name, context.canvas);
}

// Unlike the align commands, this names the step unconditionally; callers decide first whether
// anything changed.
void nameUndoStep(CanvasCommandContext &context, const char *name)
{
    context.document.undoManager()->setActionName(localizedString(QString::fromLatin1(name)));
}

// Appends the objects of `all` that are not among `left`, in their order.
void appendAllBut(ObjectList &list, const ObjectList &all, const ObjectList &left)
{
    // Objects are matched by pointer identity: only the very same instance counts as left out,
    // never an equal copy.
    std::unordered_set<const VekObject *> leftOut;
    for (const auto &object : left)
        leftOut.insert(object.get());
    for (const auto &object : all)
        if (!leftOut.contains(object.get()))
            list.push_back(object);
}

}   // namespace

void groupSelection(CanvasCommandContext &context)
{
    // Fewer than two selected: no document change and no notification.
    if (context.selection.size() < 2)
        return;
    context.document.groupObjects(context.selection);
    postNotification(context, VekViewGroupsDidChangeNotification);
}

void ungroupSelection(CanvasCommandContext &context)
{
    if (context.selection.size() < 2)
        return;
    context.document.ungroupObjects(context.selection);
    postNotification(context, VekViewGroupsDidChangeNotification);
}

void bringToFront(CanvasCommandContext &context)
{
    if (context.selection.empty())
        return;
    const ObjectList moving = withWholeTextChains(context.selection);
    // The document's list runs front to back (the renderer draws it in reverse), so the moving
    // objects placed first end up in front.
    ObjectList order = moving;
    appendAllBut(order, context.document.objects(), moving);
    // The reorder's answer decides only the undo name; the selection notification goes out even
    // when nothing moved.
    const bool moved = reorderKeepingTextChains(context.document, order);
    postNotification(context, VekViewSelectionDidChangeNotification);
    if (moved)
        nameUndoStep(context, "Bring To Front");
}

void sendToBack(CanvasCommandContext &context)
{
    if (context.selection.empty())
        return;
    const ObjectList moving = withWholeTextChains(context.selection);
    ObjectList order;
    appendAllBut(order, context.document.objects(), moving);
    // The moving objects are appended last, which puts them at the back.
    order.insert(order.end(), moving.begin(), moving.end());
    const bool moved = reorderKeepingTextChains(context.document, order);
    postNotification(context, VekViewSelectionDidChangeNotification);
    if (moved)
        nameUndoStep(context, "Send To Back");
}

void deleteSelection(CanvasCommandContext &context)
{
    if (context.selection.empty())
        return;
    if (context.selection.size() == 1) {
        VekObject &object = *context.selection.front();
        // Removing the element consumes the delete. If no element is selected, or removing it
        // fails, the whole object is deleted instead.
        if (object.selectedElementIndex() > -1 && object.removeElement(object.selectedElementIndex()))
            return;
    }
    // Removal comes first; the undo name, the notification and the ruler update follow once all
    // objects are gone.
    for (const auto &object : context.selection)
        context.document.removeObject(object);
    nameUndoStep(context, "Delete");
    postNotification(context, VekViewSelectionDidChangeNotification);
    context.host.updateRulers();
}
