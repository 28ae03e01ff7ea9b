// Path data of the SVG importer: the text of a `d` attribute turned into a Bezier path
// already mapped through the element's transform, with the untransformed vertices and the
// directions at them (for markers; a close path ends at a vertex of its own, on its sub-path's
// start) and the bounds in the element's own coordinates. Quadratic curves become cubic
// ones; elliptical arcs become cubic segments of at most a quarter turn each.
#pragma once

#include "svg/svg_graphics_state.h"

#include <QStringView>

#include <optional>
#include <vector>

// The directions (radians, in the element's own coordinates) in which an outline arrives at a
// vertex and leaves it: none where no segment of any length arrives or leaves.
struct SvgVertexDirections {
    std::optional<double> in, out;
};

struct SvgPathData {
    BezierPath path;
    std::vector<Point> originalPoints;
    // One for each of the original points: from the tangents of the segments either side.
    std::vector<SvgVertexDirections> directions;
    Rect objectBounds;
};

// Reads `d` under the state's transform; sets the state's current point to where the path ends.
SvgPathData dToPath(QStringView d, SvgGraphicsState &state);
