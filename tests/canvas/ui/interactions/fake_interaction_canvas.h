// A canvas for gestures without a window: window and canvas coordinates agree, the selection
// is a plain list (no group rules), hit tests go through the real index over the document,
// and every redraw, ruler update and drag-out is recorded.
#pragma once

#include "canvas/object_hit_test.h"
#include "canvas/spatial_index.h"
#include "canvas/ui/interactions/interaction_canvas.h"
#include "tests/canvas/command_fixture.h"
#include "tests/model/fakes.h"

#include <algorithm>

// Stands in for the canvas that gestures drive. Queries are answered from the public fields a test
// sets, and each request to redraw, scroll, hide knobs, update rulers or drag out is only counted
// or appended, so the test can check it afterwards.
class FakeInteractionCanvas : public InteractionCanvas {
public:
    // Only a reference to the fixture is kept, and the index is built over its document, so the
    // fixture must outlive this canvas.
    explicit FakeInteractionCanvas(CommandFixture &fixture) : m_fixture(fixture), m_index(fixture.doc) {}

    // Answers.
    ObjectList selection;
    bool snaps = false;
    float grid = 10;
    bool showsRulers = false;
    // pointLeavesView tests points against this rect, so a point at x 700 counts as leaving the
    // 600-wide window.
    Rect window{0, 0, 600, 800};   // where a point leaves for another window
    FakeCanvas services;

    // Requests.
    std::vector<Rect> needsDisplay;
    int objectRedraws = 0, fullDisplays = 0, autoscrolls = 0, rulerUpdates = 0, dragsOut = 0;
    std::vector<bool> knobsHidden;

    VekDocument &document() const override { return m_fixture.doc; }
    // Commands get the current selection list, so the selection set before a gesture decides which
    // objects a move affects.
    CanvasCommandContext commandContext() override { return m_fixture.context(selection); }
    CanvasServices &canvasServices() override { return services; }
    SpatialIndex &objectIndex() const override { return m_index; }

    Point convertPointFromWindow(Point p) const override { return p; }
    void autoscroll(const MouseEvent &) override { ++autoscrolls; }
    bool pointLeavesView(Point inWindow) const override { return !pointInRect(inWindow, window); }

    ObjectList selectedObjects() const override { return selection; }
    Rect selectedObjectsBounds() override
    {
        // Starts from a default Rect and unions each selected object's bounds into it; an empty
        // selection returns that default rect.
        Rect r;
        for (const auto &object : selection)
            r = unionRect(r, object->bounds());
        return r;
    }
    bool objectIsSelected(const VekObject &object) const override
    {
        // Compares by address, so a different object with equal bounds does not count as selected.
        return std::any_of(selection.begin(), selection.end(), [&](const auto &o) { return o.get() == &object; });
    }
    void selectObject(const std::shared_ptr<VekObject> &object) override
    {
        // Adds an object at most once, so the list never holds the same object twice.
        if (!objectIsSelected(*object))
            selection.push_back(object);
    }
    void selectObjectExclusively(const std::shared_ptr<VekObject> &object) override { selection = {object}; }
    // std::erase removes every entry equal to the pointer.
    void deselectObject(const std::shared_ptr<VekObject> &object) override { std::erase(selection, object); }
    void clearSelection() override { selection.clear(); }
    void selectedBoundsChanged() override {}
    std::shared_ptr<VekObject> objectUnderPoint(Point p, bool extended) const override
    {
        // The index is refreshed before each hit test rather than kept current as the document
        // changes.
        m_index.refresh();
        return ::objectUnderPoint(m_index, selection, p, extended);
    }
    ObjectList objectsIntersectingRect(const Rect &r) const override
    {
        m_index.refresh();
        return ::objectsIntersectingRect(m_index, r);
    }
    std::shared_ptr<VekObject> editingObject() const override { return nullptr; }
    bool shouldDrawControlPointsOf(const VekObject &) const override { return false; }
    void showResizeKnobsOf(const std::shared_ptr<VekObject> &) override {}
    void setKnobsHidden(bool hidden) override { knobsHidden.push_back(hidden); }

    void setNeedsDisplayInRect(const Rect &r) override { needsDisplay.push_back(r); }
    void setNeedsDisplay() override { ++fullDisplays; }
    void invalidateObject(const VekObject &object) override
    {
        // Updates the object's entry in the index before counting the redraw, so a later hit test
        // uses the index as updated here.
        m_index.update(object);
        ++objectRedraws;
    }
    bool marksWholeViewport() const override { return false; }
    // Immediate draws go to the same list and counter as deferred ones, so a test cannot tell the
    // two apart.
    void displayRect(const Rect &r) override { needsDisplay.push_back(r); }
    void display() override { ++fullDisplays; }

    bool snapsToGrid() const override { return snaps; }
    float gridSpacing() const override { return grid; }
    bool rulersVisible() const override { return showsRulers; }
    void updateRulers() override { ++rulerUpdates; }

    void dragSelectionOut() override { ++dragsOut; }
    void prepareDragToObjMatrix() override {}

private:
    CommandFixture &m_fixture;
    // Mutable because the const hit-test methods refresh it.
    mutable SpatialIndex m_index;
};
