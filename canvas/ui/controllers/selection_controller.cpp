/*
 * Keeps the canvas's selection as weak entries plus a weak current object, and a cached union of
 * the selected bounds. Every change registers an undo with the canvas identity as target, marked
 * as leaving the document unchanged. The undo closure calls the opposite select or deselect, so
 * undoing one also registers its redo. Group rules widen a single selection to the whole group, or
 * its parent or ancestor group. Every change clears the bounds cache and tells the canvas to
 * repaint and announce it.
 */
#include "canvas/ui/controllers/selection_controller.h"

#include "canvas/canvas_notifications.h"
#include "canvas/object_hit_test.h"
#include "canvas/ui/busy_cursor.h"
#include "document/vek_document.h"
#include "model/services/panel_services.h"
#include "model/vek_group.h"
#include "model/vek_object.h"
#include "platform/foundation/localized_strings.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/undo_manager.h"

#include <unordered_set>

void SelectionController::postSelectionNotification() const
{
    NotificationCenter::defaultCenter().postNotificationName(VekViewSelectionDidChangeNotification, m_identity);
}

// Entries whose objects are gone are skipped, so the list can be shorter than the selection.
SelectionController::ObjectList SelectionController::selectedObjects() const
{
    ObjectList selected;
    selected.reserve(m_selection.size());
    for (const auto &weak : m_selection.entries())
        if (auto object = weak.lock())
            selected.push_back(object);
    return selected;
}

// When the current object was cleared or has gone, the first selected object becomes current,
// without a notification.
std::shared_ptr<VekObject> SelectionController::currentObject()
{
    const ObjectList selected = selectedObjects();
    if (selected.empty())
        m_current.reset();
    else if (!m_current.lock())
        m_current = selected.front();
    return m_current.lock();
}

// Posting only on a real change keeps repeated clicks on the current object quiet.
void SelectionController::setCurrentObject(const std::shared_ptr<VekObject> &object)
{
    if (m_current.lock() == object)
        return;
    m_current = object;
    NotificationCenter::defaultCenter().postNotificationName(VekViewCurrentObjectDidChangeNotification, m_identity);
}

namespace {

// A step that only changes the selection is "Selection Change"; a step that does more (a
// creation that selects the new object, a command) keeps the name its command gives it.
void nameSelectionStep(UndoManager &undo)
{
    // Undo and redo replay steps that already have names, and a name set by a command wins.
    if (!undo.isUndoing() && !undo.isRedoing() && undo.undoActionName().isEmpty())
        undo.setActionName(localizedString(QStringLiteral("Selection Change")));
}

}   // namespace

// Undo of a selection change selects or deselects the object again; the closure holds it
// weakly, as the view does.
void SelectionController::registerSelectionUndo(const std::shared_ptr<VekObject> &object, bool select)
{
    std::weak_ptr<VekObject> weak = object;
    UndoManager &undo = *m_canvas.document().undoManager();
    undo.registerUndoWithTarget(
        m_identity,
        [this, weak, select] {
            if (auto o = weak.lock())
                select ? selectObject(o) : deselectObject(o);
        },
        UndoEffect::LeavesDocumentUnchanged);
    nameSelectionStep(undo);
}

// A null object changes nothing and leaves the bounds cache intact.
void SelectionController::selectObject(const std::shared_ptr<VekObject> &object)
{
    if (!object)
        return;
    m_boundsCache = Rect();
    if (!objectIsSelected(*object)) {
        // The undo is registered before the append, so undoing it deselects the object again.
        registerSelectionUndo(object, false);
        m_selection.append(object);
        m_canvas.invalidateObject(*object);
        setCurrentObject(object);
        bool announced = false;
        if (!object->groupID().isEmpty()) {
            QString target = object->groupID();
            if (!panelServices().grpPartialSelectionIsAllowed()) {
                // A group that names no record keeps the object's own group.
                if (const auto group = m_canvas.document().groupFor(target)) {
                    const QString ancestor = group->ancestorID(), parent = group->parentID();
                    // With partial selection off, the widest group wins. Example: a group record
                    // with parent "p" and no ancestor gives target "p"; with neither, the object's
                    // own group stays.
                    target = !ancestor.isEmpty() ? ancestor : !parent.isEmpty() ? parent : target;
                }
            }
            const ObjectList members = m_canvas.document().objectsLowerThanGroup(target);
            // A group of one member, or none found, falls back to announcing the single object.
            if (members.size() > 1) {
                selectObjectsInGroup(members, target);
                announced = true;
            }
        }
        if (!announced)
            m_canvas.selectionDidChange();
    } else {
        m_canvas.invalidateObject(*object);
        setCurrentObject(object);
        postSelectionNotification();
    }
    if (const auto current = currentObject())
        m_canvas.makeVisible(*current);
    m_canvas.resetCursorRects();
}

// Adds the objects not yet selected, each with its undo, and skips duplicates through `taken`.
// Members of other subgroups are pulled in under the group rules. Everything collected is appended
// in the canvas's object order.
void SelectionController::selectObjectsInGroup(const ObjectList &objects, const QString &groupID)
{
    if (objects.empty())
        return;
    m_boundsCache = Rect();
    ObjectList collected;
    std::unordered_set<const VekObject *> taken;
    const auto collectedHolds = [&taken](const VekObject *o) { return taken.count(o) > 0; };
    const auto collect = [&](const std::shared_ptr<VekObject> &o) {
        registerSelectionUndo(o, false);
        collected.push_back(o);
        taken.insert(o.get());
    };
    for (const auto &object : objects) {
        if (!objectIsSelected(*object) && !collectedHolds(object.get())) {
            collect(object);
            // A member of a subgroup brings the whole subgroup along, each member with its
            // own undo so that undoing the selection leaves none of them selected.
            if (!object->groupID().isEmpty() && !panelServices().grpPartialSelectionIsAllowed()
                && object->groupID() != groupID) {
                for (const auto &member : m_canvas.document().objectsLowerThanGroup(object->groupID()))
                    if (!objectIsSelected(*member) && !collectedHolds(member.get()))
                        collect(member);
            }
        }
        m_canvas.invalidateObject(*object);
    }
    if (collected.empty())
        return;
    for (const auto &object : m_canvas.sortObjectsInOrder(collected))
        m_selection.append(object);
    // The current object is the selection's first entry, which can be an object selected before
    // this call.
    m_current = m_selection.entries().front();
    m_canvas.selectionDidChange();
    m_canvas.resetCursorRects();
}

void SelectionController::selectObjects(const ObjectList &objects)
{
    if (objects.empty())
        return;
    // Clearing registers a reselect undo for each old entry, so the whole replacement undoes
    // together.
    if (!m_selection.empty())
        clearSelection();
    for (const auto &object : objects) {
        registerSelectionUndo(object, false);
        m_selection.append(object);
        m_canvas.invalidateObject(*object);
    }
    // No group rules apply here, and the first object given becomes current.
    m_current = objects.front();
    m_canvas.selectionDidChange();
    m_canvas.resetCursorRects();
}

void SelectionController::deselectObject(const std::shared_ptr<VekObject> &object)
{
    m_boundsCache = Rect();
    if (!object || !objectIsSelected(*object))
        return;
    // A grouped object leaves with every member of its own group. This uses `objectsOfGroup`, not
    // the wider `objectsLowerThanGroup` that selecting uses.
    if (!object->groupID().isEmpty()) {
        const ObjectList group = m_canvas.document().objectsOfGroup(object->groupID());
        if (group.size() > 1) {
            deselectObjects(group);
            return;
        }
    }
    registerSelectionUndo(object, true);
    m_selection.remove(*object);
    m_canvas.invalidateObject(*object);
    m_current.reset();
    m_canvas.selectionDidChange();
}

void SelectionController::deselectObjects(const ObjectList &objects)
{
    m_boundsCache = Rect();
    if (objects.empty())
        return;
    ObjectList collected;
    std::unordered_set<const VekObject *> leaving;
    // Each selected occurrence registers its reselect undo, but a repeated object is removed and
    // repainted once.
    for (const auto &object : objects)
        if (objectIsSelected(*object)) {
            registerSelectionUndo(object, true);
            if (leaving.insert(object.get()).second)
                collected.push_back(object);
        }
    m_selection.remove(leaving);
    for (const auto &object : collected)
        m_canvas.invalidateObject(*object);
    m_current.reset();
    m_canvas.selectionDidChange();
    m_boundsCache = Rect();
}

void SelectionController::clearSelection()
{
    deselectObjects(selectedObjects());
    m_current.reset();
    m_boundsCache = Rect();
}

// Every object joins the selection in one pass (whole groups are selected anyway), the last
// one newly selected becoming current as when they are selected one by one; one undo step
// gives back the selection before. Long work shows the busy cursor.
void SelectionController::selectAll()
{
    // Objects already selected keep their places; new ones are appended in document order, and the
    // last new one becomes current. Example: with A selected in a document A, B, C, the result is
    // A, B, C with C current. When nothing new joins, no undo step is made.
    const ObjectList all = m_canvas.document().objects();
    BusyCursor busy(all.size() >= BusyCursor::ManyObjects);
    std::unordered_set<const VekObject *> selected;
    for (const std::weak_ptr<VekObject> &weak : m_selection.entries())
        if (const auto object = weak.lock())
            selected.insert(object.get());
    std::vector<std::weak_ptr<VekObject>> selection = m_selection.entries();
    std::shared_ptr<VekObject> current = m_current.lock();
    for (const auto &object : all)
        if (selected.insert(object.get()).second) {
            selection.push_back(object);
            current = object;
        }
    if (selection.size() != m_selection.size())
        replaceSelection(std::move(selection), current);
}

void SelectionController::replaceSelection(std::vector<std::weak_ptr<VekObject>> selection,
                                           const std::shared_ptr<VekObject> &current)
{
    UndoManager &undo = *m_canvas.document().undoManager();
    undo.registerUndoWithTarget(
        m_identity, [this, before = m_selection.entries(), was = m_current] { replaceSelection(before, was.lock()); },
        UndoEffect::LeavesDocumentUnchanged);
    nameSelectionStep(undo);
    // Objects that are gone by the time of an undo are dropped rather than kept as dead entries.
    std::erase_if(selection, [](const std::weak_ptr<VekObject> &o) { return o.expired(); });
    m_selection = SelectionList(std::move(selection));
    m_boundsCache = Rect();
    m_canvas.setNeedsDisplay();
    setCurrentObject(current);
    m_canvas.selectionDidChange();
    if (current)
        m_canvas.makeVisible(*current);
    m_canvas.resetCursorRects();
}

void SelectionController::selectObjectExclusively(const std::shared_ptr<VekObject> &object)
{
    // Editing of a different object ends before the selection moves away from it.
    if (const auto editing = m_canvas.editingObject(); editing && editing != object)
        m_canvas.endEditing();
    m_boundsCache = Rect();
    const ObjectList selected = selectedObjects();
    // Selecting the lone selected object again only repaints it, with no undo and no notification.
    if (object && selected.size() == 1 && selected.front() == object) {
        m_canvas.invalidateObject(*object);
        return;
    }
    if (!selected.empty())
        clearSelection();
    if (object) {
        m_selection.append(object);
        m_canvas.invalidateObject(*object);
    }
    // A null object leaves the selection empty, with no current object.
    m_current = object;
    m_canvas.selectionDidChange();
    if (object)
        m_canvas.makeVisible(*object);
    m_canvas.resetCursorRects();
}

Rect SelectionController::selectedObjectsBounds()
{
    const ObjectList selected = selectedObjects();
    if (selected.empty()) {
        m_boundsCache = Rect();
    } else if (m_boundsCache == Rect()) {
        Rect all = withLeastSize(selected.front()->bounds(), 0.1f);
        for (const auto &object : selected)
            all = unionRect(all, withLeastSize(object->bounds(), 0.1f));
        m_boundsCache = all;
    }
    return m_boundsCache;
}

void SelectionController::deselectGone(const VekObject &object)
{
    if (!objectIsSelected(object))
        return;
    // The selection holds weak entries, so the matching shared pointer is found by address before
    // it is deselected with the usual group rules.
    for (const auto &weak : m_selection.entries())
        if (auto o = weak.lock(); o.get() == &object) {
            deselectObject(o);
            return;
        }
}
