// The canvas's selection: which objects are selected and which is current, how grouped
// objects are selected together, and the undo of selection changes (each change is a step
// "Selection Change" unless a command names the step).
#pragma once

#include "canvas/selection_list.h"
#include "platform/geometry/geometry.h"

#include <QString>

#include <memory>
#include <vector>

class VekDocument;
class VekObject;

// What the selection needs of the canvas.
class SelectionCanvas {
public:
    using ObjectList = std::vector<std::shared_ptr<VekObject>>;

    virtual ~SelectionCanvas() = default;

    virtual VekDocument &document() const = 0;
    virtual ObjectList sortObjectsInOrder(const ObjectList &objects) const = 0;
    virtual void invalidateObject(const VekObject &object) = 0;
    virtual void setNeedsDisplay() = 0;
    virtual void makeVisible(const VekObject &object) = 0;
    virtual void resetCursorRects() = 0;
    virtual std::shared_ptr<VekObject> editingObject() const = 0;
    virtual void endEditing() = 0;
    // Objects joined or left the selection: the canvas tells the panels and the rulers.
    virtual void selectionDidChange() = 0;
};

class SelectionController {
public:
    using ObjectList = SelectionCanvas::ObjectList;

    // `identity` is the canvas's: the sender of the selection's notifications and the
    // target of its undo actions.
    SelectionController(SelectionCanvas &canvas, const void *identity) : m_canvas(canvas), m_identity(identity) {}

    // In selection order.
    ObjectList selectedObjects() const;
    ObjectList selectedObjectsInObjectsOrder() const { return m_canvas.sortObjectsInOrder(selectedObjects()); }
    bool empty() const { return m_selection.empty(); }
    bool objectIsSelected(const VekObject &object) const { return m_selection.contains(object); }
    // The current object: one of the selected ones, null with an empty selection.
    std::shared_ptr<VekObject> currentObject();
    // The current object as last set, without choosing one.
    std::shared_ptr<VekObject> currentAsSet() const { return m_current.lock(); }
    void setCurrentObject(const std::shared_ptr<VekObject> &object);

    // Selects the object with its group (or top-level group) under the group rules.
    void selectObject(const std::shared_ptr<VekObject> &object);
    // Replaces the selection with the objects, without group rules.
    void selectObjects(const ObjectList &objects);
    void selectObjectsInGroup(const ObjectList &objects, const QString &groupID);
    void selectObjectExclusively(const std::shared_ptr<VekObject> &object);
    // Every object joins the selection in one pass, as one undo step.
    void selectAll();
    void deselectObject(const std::shared_ptr<VekObject> &object);
    void deselectObjects(const ObjectList &objects);
    void clearSelection();
    // An object the document no longer holds cannot stay selected.
    void deselectGone(const VekObject &object);

    // The union of the selected objects' bounds, thin sides counting as 0.1.
    Rect selectedObjectsBounds();
    // The selected objects' bounds changed without the selection changing.
    void boundsChanged() { m_boundsCache = Rect(); }

private:
    void registerSelectionUndo(const std::shared_ptr<VekObject> &object, bool select);
    // Makes the list the selection and the object current, as one undo step.
    void replaceSelection(std::vector<std::weak_ptr<VekObject>> selection, const std::shared_ptr<VekObject> &current);
    void postSelectionNotification() const;

    SelectionCanvas &m_canvas;
    const void *m_identity;
    SelectionList m_selection;
    std::weak_ptr<VekObject> m_current;
    Rect m_boundsCache;
};
