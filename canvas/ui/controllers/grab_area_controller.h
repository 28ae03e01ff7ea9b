// The grab area as the canvas hosts it: the export-part command starts the mode, the mouse
// drags and adjusts the area, the canvas's overlay shows it, and "Save" hands it with the
// objects that meet it to the document's export.
#pragma once

#include "canvas/grab_area.h"
#include "model/services/event_source.h"

#include <functional>
#include <memory>
#include <vector>

class QAbstractScrollArea;
class VekObject;

// What the grab area needs of the canvas beside its widget.
class GrabAreaCanvas {
public:
    virtual ~GrabAreaCanvas() = default;

    virtual Point convertPointFromWindow(Point p) const = 0;
    virtual EventSource &eventSource() = 0;
    virtual void autoscroll(const MouseEvent &event) = 0;
    virtual std::vector<std::shared_ptr<VekObject>> objectsIntersectingRect(const Rect &r) const = 0;
    // Where the mouse was last seen (window coordinates), as the drag's events move it.
    virtual void noteMouseAt(Point inWindow) = 0;
    // Rebuilds the cursor areas and shows the cursor of the one under the mouse.
    virtual void refreshCursor() = 0;
};

class GrabAreaController {
public:
    using ObjectList = std::vector<std::shared_ptr<VekObject>>;
    // What "Save" does: the document's export of the area with the objects that meet it.
    using Saver = std::function<void(const Rect &area, const ObjectList &objects)>;

    GrabAreaController(QAbstractScrollArea &widget, GrabAreaCanvas &canvas) : m_widget(widget), m_canvas(canvas) {}

    const GrabArea &area() const { return m_area; }
    bool isActive() const { return m_area.isActive(); }
    void setSaver(Saver saver) { m_save = std::move(saver); }

    // The export-part command: the next drag over the canvas chooses the area to export.
    void begin();
    // Leaves the mode; the document calls it once it has saved or dismissed the area.
    void end();
    // While the mode is on: the area's label follows the mouse (canvas coordinates).
    void mouseMovedTo(Point p);
    // Drags a new area, or the corner under the click of the area there is, then asks
    // whether to save it, cancel or adjust it.
    void trackMouseDown(const MouseEvent &event);

private:
    GrabChoice askWhatToDoWithArea();
    void takeKeyboard();

    QAbstractScrollArea &m_widget;
    GrabAreaCanvas &m_canvas;
    GrabArea m_area;
    Saver m_save;
};
