// The path commands of the selection and the conversion into plain path objects.
#include "canvas/path_commands.h"

#include "document/vek_document.h"
#include "model/object_path_operations.h"
#include "model/object_registry.h"
#include "model/vek_obj_marker.h"
#include "model/vek_obj_path.h"
#include "model/vek_obj_points.h"
#include "platform/foundation/archiving.h"
#include "platform/foundation/localized_strings.h"
#include "toolkit/path_editing.h"

namespace {

// The tolerance the joined ends are given (the join works out its own from the sizes).
constexpr float MergeTolerance = 1.5f;

// The name goes through localization before it reaches the document's undo manager.
void nameUndoStep(CanvasCommandContext &context, const char *name)
{
    context.document.undoManager()->setActionName(localizedString(QString::fromLatin1(name)));
}

// Applies the path operation to every selected object that has one; names the step when given.
template <typename Operation>
void applyToSelection(CanvasCommandContext &context, Operation operation, const char *undoName)
{
    if (context.selection.empty())
        return;
    // Objects without path operations are skipped without notice.
    for (const auto &object : context.selection)
        if (ObjectPathOperations *path = object->pathOperations())
            operation(*path);
    // makePositive and makeStraight pass null, so the undo step keeps whatever name it already
    // has.
    if (undoName)
        nameUndoStep(context, undoName);
}

}   // namespace

void makeSmoother(CanvasCommandContext &context)
{
    applyToSelection(
        context, [](ObjectPathOperations &path) { path.makeSmoother(); }, "Smooth");
}

void closeBezierPaths(CanvasCommandContext &context)
{
    applyToSelection(
        context, [](ObjectPathOperations &path) { path.closeBezierPath(); }, "Close Path");
}

void makePositive(CanvasCommandContext &context)
{
    applyToSelection(
        context, [](ObjectPathOperations &path) { path.makePositive(); }, nullptr);
}

void makeStraight(CanvasCommandContext &context)
{
    applyToSelection(
        context, [](ObjectPathOperations &path) { path.makeStraight(); }, nullptr);
}

void pathReverse(CanvasCommandContext &context)
{
    applyToSelection(
        context, [](ObjectPathOperations &path) { path.reverse(); }, "Reverse");
}

void mergeBezierPaths(CanvasCommandContext &context)
{
    // With fewer than two selected objects there is nothing to join, and nothing changes.
    if (context.selection.size() < 2)
        return;
    std::shared_ptr<VekObject> target;
    BezierPath joined;
    // The first object with an editable path becomes the target and keeps its identity; every
    // later one is joined onto the growing path in selection order and then removed. Objects
    // without an editable path stay in the document untouched.
    for (const auto &object : context.selection) {
        if (!object->hasEditablePath())
            continue;
        if (!target) {
            target = object;
            joined = object->bezierPath();
            continue;
        }
        connectTo(joined, object->bezierPath(), MergeTolerance);
        context.document.removeObject(object);
    }
    // When no selected object has an editable path, nothing is changed and no step is named.
    if (!target)
        return;
    // The path and the bounds taken from the joined path are set together between the start and
    // stop of one bounds manipulation.
    target->startBoundsManipulation();
    target->setBezierPath(joined);
    target->setBounds(joined.bounds());
    target->stopBoundsManipulation();
    nameUndoStep(context, "Merge Paths");
}

void convertToNormal(CanvasCommandContext &context)
{
    if (context.selection.empty())
        return;
    // Only marker and points objects are converted, and only while they are in the document; any
    // others in the selection are left as they are.
    for (const auto &old : context.selection) {
        const auto *marker = dynamic_cast<const VekObjMarker *>(old.get());
        if (!marker && !dynamic_cast<const VekObjPoints *>(old.get()))
            continue;
        const int index = context.document.indexOfObject(old.get());
        if (index < 0)
            continue;
        // The old object's properties are kept under the path class's name, so the new path loads
        // them as its own.
        PropertyList oldDict = old->propertyListRepresentation();
        oldDict.insert(QStringLiteral("class"), QStringLiteral("VekObjPath"));
        // A marker's colour carries over: its stroke colour is archived under "strokeColor" and
        // its "markerColor" key is dropped.
        if (marker) {
            if (const auto data = archivedDataWithRootObject(marker->strokeColor()))
                oldDict.insert(QStringLiteral("strokeColor"), PropertyList::fromData(*data.value));
            oldDict.remove(QStringLiteral("markerColor"));
        }
        const std::shared_ptr<VekObjPath> path = VekObjPath::create();
        PropertyList dict = path->propertyListRepresentation();
        // Old entries override the fresh path's defaults key by key; keys the old object lacks
        // keep the path's default values.
        for (const auto &entry : oldDict.entries())
            dict.insert(entry.first, entry.second);
        path->loadPropertyListRepresentation(dict);
        // In at the old object's place and in its group ("groupID"), then the old one goes.
        context.document.insertObject(path, index, false);
        context.document.removeObject(old);
    }
    // Named once for all conversions, whether or not any selected object qualified.
    nameUndoStep(context, "Class Conversion");
}
