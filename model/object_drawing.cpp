/*
 * Dispatches drawing through the object's optional drawing interface. Kinds without one get only
 * their frame and selection markers. Page drawing first asks whether the object appears on the
 * page at all. When its page bounds equal its own bounds, it draws normally. Otherwise a copy is
 * drawn into the page rectangle with markers around that copy. The default drawOnPage leads back
 * to that same page rule for drawing kinds.
 */
#include "model/object_drawing.h"

#include "model/services/canvas_services.h"
#include "model/services/shell_services.h"
#include "model/vek_object.h"
#include "platform/graphics/graphics_context.h"

void drawObject(VekObject &object, CanvasServices *view, bool selected)
{
    if (ObjectDrawing *drawing = object.drawing())
        drawing->drawInViewIsSelected(view, selected);
    else
        drawFrameAndSelectionMarkers(object, view, selected);
}

void drawObjectOnPage(VekObject &object, CanvasServices *view, bool selected, int page, const Rect &pageRect)
{
    if (ObjectDrawing *drawing = object.drawing())
        drawing->drawOnPage(view, selected, page, pageRect);
    else
        drawOnPageOrRepeated(object, view, selected, page, pageRect);
}

void ObjectDrawing::drawOnPage(CanvasServices *view, bool selected, int page, const Rect &pageRect)
{
    // Every kind that draws is a drawing object.
    if (auto *object = dynamic_cast<VekObject *>(this))
        drawOnPageOrRepeated(*object, view, selected, page, pageRect);
}

void drawFrameAndSelectionMarkers(const VekObject &object, CanvasServices *view, bool selected)
{
    if (!object.pathCreated()) {
        // A path-less object shows its frame while it is dragged out, and when it strokes an
        // editable path (which is then its bounds).
        GraphicsContext *context = GraphicsContext::current();
        // The frame shows while this object is the one the canvas is creating.
        const bool creating = view && view->creatingObject().get() == &object;
        if (context && (creating || (object.drawsStroke() && object.hasEditablePath()))) {
            GraphicsStateSaver saver(*context);
            context->setStrokeColor(systemKnobColor());
            context->strokePath(BezierPath::bezierPathWithRect(object.bounds()));
        }
    }
    // Markers need a canvas, a selection, and a context that shows selection.
    if (!view || !selected || !GraphicsContext::currentShowsSelection())
        return;
    object.drawSelectionMarkersFor(object.bounds(), view);
}

void drawOnPageOrRepeated(VekObject &object, CanvasServices *view, bool selected, int page, const Rect &pageRect)
{
    if (!object.shouldDrawOnPage(page, pageRect))
        return;
    const Rect onPage = object.boundsOnPage(page, pageRect);
    // Equal bounds means the object's own page, so the ordinary draw with its frame is used.
    if (onPage == object.bounds()) {
        drawObject(object, view, selected);
        return;
    }
    // Objects without a drawing interface draw no content in the copy, only the markers.
    if (ObjectDrawing *drawing = object.drawing())
        drawing->drawInViewInRect(view, onPage);
    if (view && selected && GraphicsContext::currentShowsSelection())
        object.drawSelectionMarkersFor(onPage, view);
}
