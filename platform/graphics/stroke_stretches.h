// Long paths cut into stretches that are stroked one at a time.
//
// Qt's stroker builds the outline of a whole path at once, in buffers that grow with the
// path and whose failed allocations it does not check: a path of millions of points takes
// gigabytes and can end the program. A long path is cut here into runs of segments of a
// bounded length. Each cut falls in the middle of a segment, where the outline has no join:
// the stretches on both sides end there with flat caps, so their outlines meet edge to edge and
// together cover exactly what the whole path's outline covers, every join included. The true
// ends of an open subpath keep the pen's cap; a stretch holding one ends at its cut with that
// cap too, which stays inside the stroke where the cut segment is long enough to hold it
// (such a segment is sought for those cuts). A subpath that ends where it starts is joined
// there, as Qt joins it. Short subpaths are gathered whole into stretches of the same length.
#pragma once

#include <QPainterPath>
#include <QPen>
#include <QRectF>

#include <optional>
#include <utility>
#include <vector>

// Paths of more elements than this are stroked in stretches of about this many elements.
inline constexpr int StrokeStretchElements = 4096;

// Whether a stroke of the path with the pen goes in stretches: a long path, stroked solid or
// dashed in a pattern that makes dashes (whose dashes are then made a stretch at a time, see
// path_dasher.h, and stroked solid in stretches).
bool strokedInStretches(const QPainterPath &path, const QPen &pen);

// A cut is named by the first element of the segment it halves (a line or a curve).
struct StrokeStretch {
    std::optional<int> startCut;             // starts with the second half of this segment
    std::vector<std::pair<int, int>> runs;   // elements [first, end) of the path, in turn
    std::optional<int> endCut;               // ends with the first half of this segment
    Qt::PenCapStyle cap = Qt::FlatCap;
    QRectF bounds;   // of its points and control points, in the path's units
};

// The stretches of `path` for `pen` (which must stroke an outline, not a cosmetic line).
std::vector<StrokeStretch> strokeStretches(const QPainterPath &path, const QPen &pen);

// The stretch's own path, to stroke with the pen under the stretch's cap.
QPainterPath stretchPath(const QPainterPath &path, const StrokeStretch &stretch);
