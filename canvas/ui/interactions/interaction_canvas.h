// What a gesture (canvas_interaction.h) asks of the canvas it runs on: coordinates and
// autoscroll, the selection and hit tests, redrawing, the grid and rulers, the document and
// the objects' index, and leaving the window with the selection. The canvas widget (VekView)
// implements it; tests drive a gesture through a fake without a window.
#pragma once

#include "canvas/canvas_command_context.h"
#include "model/services/event_source.h"
#include "platform/geometry/geometry.h"

#include <memory>
#include <vector>

class CanvasServices;
class SpatialIndex;
class VekDocument;
class VekObject;

class InteractionCanvas {
public:
    using ObjectList = std::vector<std::shared_ptr<VekObject>>;

    virtual ~InteractionCanvas() = default;

    virtual VekDocument &document() const = 0;
    // What a command run by the gesture works on (the selection, page and zoom).
    virtual CanvasCommandContext commandContext() = 0;
    // What the objects' own tracking asks of the canvas (creating, editing, table borders,
    // knobs).
    virtual CanvasServices &canvasServices() = 0;
    // The objects' redraw areas; a move of the selection moves them at once.
    virtual SpatialIndex &objectIndex() const = 0;

    // ---- Coordinates ----
    // A point of the window's content in canvas coordinates.
    virtual Point convertPointFromWindow(Point p) const = 0;
    // Scrolls when the event lies outside the visible rectangle.
    virtual void autoscroll(const MouseEvent &event) = 0;
    // Whether a move that reaches this point (window coordinates) leaves the canvas for
    // another window.
    virtual bool pointLeavesView(Point inWindow) const = 0;

    // ---- Selection and hit tests ----
    // In selection order.
    virtual ObjectList selectedObjects() const = 0;
    // The union of the selected objects' bounds.
    virtual Rect selectedObjectsBounds() = 0;
    virtual bool objectIsSelected(const VekObject &object) const = 0;
    // Selects the object with its group under the group rules.
    virtual void selectObject(const std::shared_ptr<VekObject> &object) = 0;
    virtual void selectObjectExclusively(const std::shared_ptr<VekObject> &object) = 0;
    virtual void deselectObject(const std::shared_ptr<VekObject> &object) = 0;
    virtual void clearSelection() = 0;
    // The selected objects' bounds changed without the selection changing.
    virtual void selectedBoundsChanged() = 0;
    // The first selected object, then every other from front to back, that contains the point.
    virtual std::shared_ptr<VekObject> objectUnderPoint(Point p, bool extended) const = 0;
    // Front to back, the objects whose bounds meet the rectangle.
    virtual ObjectList objectsIntersectingRect(const Rect &r) const = 0;
    // The object being edited in place, or null.
    virtual std::shared_ptr<VekObject> editingObject() const = 0;
    // Whether a press on the object drags its path points rather than its resize knobs.
    virtual bool shouldDrawControlPointsOf(const VekObject &object) const = 0;
    // The shape keeps its resize knobs drawn over its points until it leaves the selection.
    virtual void showResizeKnobsOf(const std::shared_ptr<VekObject> &shape) = 0;
    virtual void setKnobsHidden(bool hidden) = 0;

    // ---- Redrawing ----
    virtual void setNeedsDisplayInRect(const Rect &r) = 0;
    // The whole visible canvas.
    virtual void setNeedsDisplay() = 0;
    // Marks the object's redraw area.
    virtual void invalidateObject(const VekObject &object) = 0;
    // Whether so many areas are marked that the whole viewport is: an object's area need
    // not be worked out to be marked.
    virtual bool marksWholeViewport() const = 0;
    virtual void displayRect(const Rect &r) = 0;
    // The whole canvas, its scroll range too.
    virtual void display() = 0;

    // ---- Grid and rulers ----
    virtual bool snapsToGrid() const = 0;
    virtual float gridSpacing() const = 0;
    virtual bool rulersVisible() const = 0;
    // Refreshes the rulers' markers; only while rulersVisible().
    virtual void updateRulers() = 0;

    // ---- The selection leaving the canvas ----
    // Drags copies of the selection to another window.
    virtual void dragSelectionOut() = 0;
    // Drags copies of the selection into the object-set palette.
    virtual void prepareDragToObjMatrix() = 0;
};
