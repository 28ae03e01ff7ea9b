// Marker copies at the vertices of paths, polylines and polygons.
#include "svg/svg_copy_budget.h"
#include "svg/svg_definitions.h"
#include "svg/svg_geometry.h"
#include "svg/svg_scanner.h"
#include "svg/svg_shapes.h"

#include "platform/foundation/c_locale.h"

#include <algorithm>
#include <cmath>

namespace {

// Marker content may itself carry markers; copies stop at this depth (a marker that names
// itself would otherwise never end).
constexpr int MaximumMarkerDepth = 4;

}   // namespace

std::vector<SvgVertexDirections> svgStraightDirections(const std::vector<Point> &points, bool closed)
{
    std::vector<SvgVertexDirections> directions(points.size());
    for (size_t k = 0; k + 1 < points.size(); ++k) {
        const Point a = points[k], b = points[k + 1];
        if (a == b)
            continue;
        const double along = std::atan2(double(b.y) - a.y, double(b.x) - a.x);
        directions[k].out = along;
        directions[k + 1].in = along;
    }
    if (closed && points.size() > 1) {
        directions.front().in = directions.back().in;
        directions.back().out = directions.front().out;
    }
    return directions;
}

std::vector<SvgObjectInfo> markerPaths(const SvgGraphicsState &state, const std::vector<Point> &vertices,
                                       const std::vector<SvgVertexDirections> &directions)
{
    std::vector<SvgObjectInfo> result;
    if (state.context->markers.empty() || vertices.empty())
        return result;
    SvgImportTables &tables = *state.tables;
    if (tables.markerDepth >= MaximumMarkerDepth)
        return result;
    ++tables.markerDepth;

    SvgGraphicsState child = state;
    child.context.edit().markers.clear();
    const float strokeWidth = state.strokeWidth;
    const int n = int(vertices.size());

    // The start's marker first, then the middle ones, then the end's, whichever was set first.
    std::vector<SvgMarkerReference> references = state.context->markers;
    const auto rank = [](const SvgMarkerReference &r) {
        return r.property == u"marker-start" ? 0 : r.property == u"marker-mid" ? 1 : 2;
    };
    std::stable_sort(references.begin(), references.end(),
                     [&](const SvgMarkerReference &a, const SvgMarkerReference &b) { return rank(a) < rank(b); });
    for (const SvgMarkerReference &reference : references) {
        SvgDefinition &marker = *reference.marker;
        // A marker without width or height has no viewport to draw in.
        if (!marker.state || !(marker.markerWidth > 0) || !(marker.markerHeight > 0))
            continue;
        int first = 0, last = -1;
        if (reference.property == u"marker-start") {
            first = last = 0;
        } else if (reference.property == u"marker-mid") {
            if (n > 2) {
                first = 1;
                last = n - 2;
            }
        } else if (reference.property == u"marker-end") {
            first = last = n - 1;
        }
        // A marker whose content carries it again adds nothing there; the copies are counted
        // against the import's bounds before any is made.
        const SvgInstantiation instantiation(tables, marker);
        if (!instantiation.entered() || last < first)
            continue;
        if (!svgChargeInstances(tables, marker, last - first + 1, true)) {
            result.clear();
            break;
        }
        const bool userSpace = marker.markerUnits == u"userSpaceOnUse";
        const double strokeScale = userSpace ? 1 : strokeWidth;
        // The view box fills the marker's viewport, scaled alike both ways ("meet") unless
        // preserveAspectRatio is "none"; the reference point lands on the vertex, so the
        // alignment only moves the viewport, which clips the content unless overflow shows it.
        const Rect &vb = marker.markerViewBox;
        const bool hasViewBox = vb.size.width > 0 && vb.size.height > 0;
        double sx = 1, sy = 1, clipX = 0, clipY = 0;
        if (hasViewBox) {
            sx = marker.markerWidth / vb.size.width;
            sy = marker.markerHeight / vb.size.height;
            if (!marker.markerStretches)
                sx = sy = std::min(sx, sy);
            clipX = vb.origin.x - (marker.markerWidth - vb.size.width * sx) / 2 / sx;
            clipY = vb.origin.y - (marker.markerHeight - vb.size.height * sy) / 2 / sy;
        }
        const bool reverseStart = marker.markerOrient == u"auto-start-reverse";
        const bool automatic = marker.markerOrient == u"auto" || reverseStart;
        for (int k = first; k <= last; ++k) {
            const Point p = vertices[size_t(k)];
            double angle = 0;
            if (automatic) {
                // The bisector of the directions in and out of the vertex, or the one there is
                // (the start's turned round for auto-start-reverse).
                const SvgVertexDirections &at = directions[size_t(k)];
                const std::optional<double> in = at.in ? at.in : at.out, out = at.out ? at.out : at.in;
                if (in)
                    angle = std::atan2(std::sin(*in) + std::sin(*out), std::cos(*in) + std::cos(*out)) * 180 / M_PI;
                if (k == 0 && reverseStart && reference.property != u"marker-mid")
                    angle += 180;
            } else if (!automatic) {
                angle = svgLeadingDouble(marker.markerOrient);
                if (marker.markerOrient.contains(u"grad"))
                    angle *= 0.9;
                else if (marker.markerOrient.contains(u"rad"))
                    angle *= 180 / M_PI;
                else if (marker.markerOrient.contains(u"turn"))
                    angle *= 360;
            }
            const QString placement = formatC("translate(%.9g %.9g) rotate(%.9g) scale(%.9g %.9g) translate(%.9g %.9g)",
                                              double(p.x), double(p.y), angle, strokeScale * sx, strokeScale * sy,
                                              -double(marker.markerRefX), -double(marker.markerRefY));
            SvgGraphicsState &markerState = *marker.state;
            markerState.resetTransform();
            markerState.ctm = child.ctm;
            markerState.scaleX = child.scaleX;
            markerState.scaleY = child.scaleY;
            markerState.rotate = child.rotate;
            markerState = svgTransform(placement, markerState);
            markerState.removeClip();
            SvgContextSettings &paints = markerState.context.edit();
            paints.contextFill = state.fillColor;
            paints.contextStroke = state.strokeColor;
            if (!marker.markerOverflows) {
                const SvgAttributes rect = {{"x", formatC("%.9g", clipX)},
                                            {"y", formatC("%.9g", clipY)},
                                            {"width", formatC("%.9g", marker.markerWidth / sx)},
                                            {"height", formatC("%.9g", marker.markerHeight / sy)}};
                SvgObjectInfo clip;
                polygonElement(rect, markerState, QStringLiteral("rect"), clip);
                SvgContextSettings &context = markerState.context.edit();
                context.clipPath = clip.bezierPath;
                context.clipPathRule = 0;
                context.clipped = !clip.bezierPath.isEmpty();
            }
            for (xmlNode *element : marker.elements) {
                SvgObjectInfo info = elementToObjInfo(svgQualifiedName(element), svgAttributes(element), markerState);
                if (!info.isEmpty())
                    result.push_back(std::move(info));
            }
        }
    }
    --tables.markerDepth;
    return result;
}
