// Ruler markers of the selection: their places and what dragging them does.
#include "canvas/ruler_markers.h"

#include "canvas/align_commands.h"
#include "model/services/canvas_services.h"
#include "model/vek_object.h"

#include <algorithm>

// These English names double as identifiers: rulerEdgeNamed maps back by comparing with each one,
// so an unknown name gives nothing.
QString rulerEdgeName(RulerEdge edge)
{
    switch (edge) {
    case RulerEdge::Left: return QStringLiteral("Left Edge");
    case RulerEdge::Right: return QStringLiteral("Right Edge");
    case RulerEdge::Top: return QStringLiteral("Top Edge");
    case RulerEdge::Bottom: return QStringLiteral("Bottom Edge");
    }
    return {};
}

std::optional<RulerEdge> rulerEdgeNamed(const QString &name)
{
    for (RulerEdge edge : {RulerEdge::Left, RulerEdge::Right, RulerEdge::Top, RulerEdge::Bottom})
        if (rulerEdgeName(edge) == name)
            return edge;
    return std::nullopt;
}

// Left pairs with Right and Top with Bottom; Bottom falls through to the return of Top.
RulerEdge pairedEdge(RulerEdge edge)
{
    switch (edge) {
    case RulerEdge::Left: return RulerEdge::Right;
    case RulerEdge::Right: return RulerEdge::Left;
    case RulerEdge::Top: return RulerEdge::Bottom;
    case RulerEdge::Bottom: break;
    }
    return RulerEdge::Top;
}

// Only y is taken from the placement in the visible rect, so a repeating object is measured on the
// page shown; its x and size stay its own.
Rect boundsOnRulers(const VekObject &object, const CanvasServices &view)
{
    Rect shown = object.bounds();
    shown.origin.y = object.boundsInVisibleRect(view.visibleRect(), &view).origin.y;
    return shown;
}

// Bottom, and any value outside the four, return bottom.
float RulerMarkerLocations::location(RulerEdge edge) const
{
    switch (edge) {
    case RulerEdge::Left: return left;
    case RulerEdge::Right: return right;
    case RulerEdge::Top: return top;
    case RulerEdge::Bottom: break;
    }
    return bottom;
}

RulerMarkerLocations markerLocationsFor(const VekObject &object, const CanvasServices &view)
{
    const Rect b = boundsOnRulers(object, view);
    // Bounds (10, 20, 30, 40) give left 10, right 40, top 20 and bottom 60.
    return {b.origin.x, b.origin.x + b.size.width, b.origin.y, b.origin.y + b.size.height};
}

RulerMarkerMove moveSelectionWithRulerMarker(CanvasCommandContext &context, const std::shared_ptr<VekObject> &current,
                                             const CanvasServices &view, RulerEdge edge, float location, bool shiftHeld,
                                             bool simplyMoveMarkers)
{
    RulerMarkerMove move{location, std::nullopt};
    // The marker moves to the location and no object changes.
    if (context.selection.empty() || !current || simplyMoveMarkers)
        return move;

    // The vertical markers measure a repeating object on the current page; the drag works
    // in the same place and the object keeps its own.
    const float pageOffset = boundsOnRulers(*current, view).origin.y - current->bounds().origin.y;
    Rect b = current->bounds();
    b.origin.y += pageOffset;
    const float right = b.origin.x + b.size.width, bottom = b.origin.y + b.size.height;
    float &l = move.location;

    // A table is always moved by its markers, never resized.
    if (!shiftHeld && current->kind() != ObjectKind::Grid) {
        if (current->kind() == ObjectKind::Format && context.selection.size() > 1)
            return move;
        switch (edge) {
        case RulerEdge::Left:
            // Each edge is clamped to leave at least 1 unit of size: right edge at 50 and a drag
            // of the left edge to 60 give 49 and width 1. The clamped location is returned so the
            // marker shows the edge.
            l = std::min(l, right - 1.0f);
            b.origin.x = l;
            b.size.width = right - l;
            break;
        case RulerEdge::Right:
            l = std::max(l, b.origin.x + 1.0f);
            b.size.width = l - b.origin.x;
            break;
        case RulerEdge::Top:
            l = std::min(l, bottom - 1.0f);
            b.origin.y = l;
            b.size.height = bottom - l;
            break;
        case RulerEdge::Bottom:
            l = std::max(l, b.origin.y + 1.0f);
            b.size.height = l - b.origin.y;
            break;
        }
    } else {
        // Moving keeps the size and reports where the opposite marker goes: the left edge dragged
        // to 30 with width 20 puts the right marker at 50.
        switch (edge) {
        case RulerEdge::Left:
            b.origin.x = l;
            move.pairedLocation = l + b.size.width;
            break;
        case RulerEdge::Right:
            b.origin.x = l - b.size.width;
            move.pairedLocation = b.origin.x;
            break;
        case RulerEdge::Top:
            b.origin.y = l;
            move.pairedLocation = l + b.size.height;
            break;
        case RulerEdge::Bottom:
            b.origin.y = l - b.size.height;
            move.pairedLocation = b.origin.y;
            break;
        }
    }
    // Back to the object's own coordinates before the bounds are applied to the selection relative
    // to the current object.
    b.origin.y -= pageOffset;
    setSelectedObjectsBoundRelativeTo(context, b, current);
    return move;
}
