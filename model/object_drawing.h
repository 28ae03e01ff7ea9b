// How an object draws itself, as the renderer, the canvas and the writers ask for it.
//
// The kinds that draw content answer VekObject::drawing() with this interface; the plain
// base object, which draws nothing of its own, answers null and shows only its frame and
// selection markers. Callers that hold any object draw it through drawObject and
// drawObjectOnPage, which ask for the interface.
#pragma once

#include "platform/geometry/geometry.h"

class CanvasServices;
class VekObject;

class ObjectDrawing {
public:
    virtual ~ObjectDrawing() = default;

    // Draws the object where it lies, then what drawFrameAndSelectionMarkers draws.
    virtual void drawInViewIsSelected(CanvasServices *view, bool selected) = 0;
    // Draws the object on one page: by default the usual page rule (drawOnPageOrRepeated).
    virtual void drawOnPage(CanvasServices *view, bool selected, int page, const Rect &pageRect);
    // Draws a copy of the object into another rectangle (a repeated page).
    virtual void drawInViewInRect(CanvasServices *view, const Rect &rect) = 0;
};

// Draws any object where it lies, or on one page, as its kind draws it.
void drawObject(VekObject &object, CanvasServices *view, bool selected);
void drawObjectOnPage(VekObject &object, CanvasServices *view, bool selected, int page, const Rect &pageRect);

// What every kind draws over its content: a path-less object shows its frame in the system
// knob colour while it is dragged out, and when it strokes an editable path (which is then
// its bounds); then the selection markers, when selected and the canvas is not saving.
void drawFrameAndSelectionMarkers(const VekObject &object, CanvasServices *view, bool selected);
// The usual page rule: nothing when the object does not appear on the page, the object
// where it lies on its own page, else a copy moved into the page (drawInViewInRect) with the
// selection markers around it.
void drawOnPageOrRepeated(VekObject &object, CanvasServices *view, bool selected, int page, const Rect &pageRect);
