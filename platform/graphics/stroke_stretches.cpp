#include "platform/graphics/stroke_stretches.h"

#include "platform/graphics/path_dasher.h"

#include <algorithm>
#include <cmath>

namespace {

QPointF pointAt(const QPainterPath &path, int i)
{
    const QPainterPath::Element e = path.elementAt(i);
    return {e.x, e.y};
}

// Elements of the segment whose first element is `at`.
int segmentLength(const QPainterPath &path, int at)
{
    return path.elementAt(at).type == QPainterPath::CurveToElement ? 3 : 1;
}

// Whether Qt's stroker strokes the segment at all (it passes over those of no length).
bool hasLength(const QPainterPath &path, int at)
{
    const QPointF from = pointAt(path, at - 1);
    for (int i = at; i < at + segmentLength(path, at); ++i)
        if (pointAt(path, i) != from)
            return true;
    return false;
}

// The halves of a segment, split in its middle (a curve at t = 0.5).
struct Halves {
    QPointF firstControls[2], middle, secondControls[2], end;
    bool curve;
};

Halves halvesOf(const QPainterPath &path, int at)
{
    const QPointF p0 = pointAt(path, at - 1), p1 = pointAt(path, at);
    if (path.elementAt(at).type != QPainterPath::CurveToElement)
        return {{}, (p0 + p1) / 2, {}, p1, false};
    const QPointF p2 = pointAt(path, at + 1), p3 = pointAt(path, at + 2);
    const QPointF q0 = (p0 + p1) / 2, q1 = (p1 + p2) / 2, q2 = (p2 + p3) / 2;
    const QPointF r0 = (q0 + q1) / 2, r1 = (q1 + q2) / 2;
    return {{q0, r0}, (r0 + r1) / 2, {r1, q2}, p3, true};
}

// Whether a cap drawn at the middle of the segment stays inside the stroke of the whole
// path: it reaches half the pen's width along the segment and to both sides of it, which a
// straight segment at least that long holds; a round cap is inside any stroke whose joins
// are round (which covers every point within half the width of the path).
bool holdsCap(const QPainterPath &path, int at, const QPen &pen)
{
    if (pen.capStyle() == Qt::FlatCap || (pen.capStyle() == Qt::RoundCap && pen.joinStyle() == Qt::RoundJoin))
        return true;
    if (path.elementAt(at).type == QPainterPath::CurveToElement)
        return false;
    const QPointF d = pointAt(path, at) - pointAt(path, at - 1);
    return std::hypot(d.x(), d.y()) >= pen.widthF();
}

// Whether Qt joins the subpath's end to its start (it compares them as it compares numbers).
bool closes(const QPainterPath &path, int first, int end)
{
    const QPointF a = pointAt(path, first), b = pointAt(path, end - 1);
    return qFuzzyCompare(a.x(), b.x()) && qFuzzyCompare(a.y(), b.y());
}

struct Extent {
    qreal left = qInf(), top = qInf(), right = -qInf(), bottom = -qInf();

    void include(const QPainterPath &path, int first, int end)
    {
        for (int i = first; i < end; ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            left = std::min(left, e.x), right = std::max(right, e.x);
            top = std::min(top, e.y), bottom = std::max(bottom, e.y);
        }
    }
};

// Cuts the subpath [first, end), longer than a stretch, into stretches.
void cutSubpath(const QPainterPath &path, int first, int end, const QPen &pen, std::vector<StrokeStretch> &stretches)
{
    const bool closed = closes(path, first, end);
    // Elements searched past a stretch's length for a cut that holds the cap before taking
    // any segment of some length (a path of short segments under a wide pen).
    constexpr int CapSearch = 3 * StrokeStretchElements;
    StrokeStretch stretch;
    int runStart = first;     // the first element of the current stretch's run
    int counted = 0;          // elements in the current stretch
    int wrapTo = first + 1;   // a closed subpath's stretches wrap round to its first cut
    if (closed) {
        // The first cut opens the loop; its first half ends the last stretch.
        int at = first + 1;
        while (at < end && !hasLength(path, at))
            at += segmentLength(path, at);
        if (at >= end) {   // nothing Qt would stroke
            return;
        }
        stretch.startCut = at;
        runStart = at + segmentLength(path, at);
        wrapTo = at;
    }
    for (int at = runStart; at < end;) {
        const int length = segmentLength(path, at);
        if (path.elementAt(at).type == QPainterPath::MoveToElement) {   // not within one subpath
            ++at;
            continue;
        }
        counted += length;
        const bool capped = !closed && (!stretch.startCut || end - at - length < StrokeStretchElements);
        if (counted >= StrokeStretchElements && at + length < end && hasLength(path, at)
            && (!capped || counted >= StrokeStretchElements + CapSearch || holdsCap(path, at, pen))) {
            stretch.runs.emplace_back(runStart, at);
            stretch.endCut = at;
            stretch.cap = !closed && !stretch.startCut ? pen.capStyle() : Qt::FlatCap;
            stretches.push_back(std::move(stretch));
            stretch = StrokeStretch();
            stretch.startCut = at;
            runStart = at + length;
            counted = 0;
        }
        at += length;
    }
    stretch.runs.emplace_back(runStart, end);
    if (closed) {
        stretch.runs.emplace_back(first + 1, wrapTo);
        stretch.endCut = wrapTo;
        stretch.cap = Qt::FlatCap;
    } else {
        stretch.cap = pen.capStyle();
    }
    stretches.push_back(std::move(stretch));
}

void boundStretch(const QPainterPath &path, StrokeStretch &stretch)
{
    Extent extent;
    for (const auto &[from, to] : stretch.runs)
        extent.include(path, from, to);
    for (const std::optional<int> cut : {stretch.startCut, stretch.endCut})
        if (cut)
            extent.include(path, *cut - 1, *cut + segmentLength(path, *cut));
    if (extent.left <= extent.right && extent.top <= extent.bottom)
        stretch.bounds = QRectF(QPointF(extent.left, extent.top), QPointF(extent.right, extent.bottom));
}

}   // namespace

bool strokedInStretches(const QPainterPath &path, const QPen &pen)
{
    return path.elementCount() > StrokeStretchElements
           && (pen.style() == Qt::SolidLine || PathDasher(path, pen).makesDashes());
}

std::vector<StrokeStretch> strokeStretches(const QPainterPath &path, const QPen &pen)
{
    std::vector<StrokeStretch> stretches;
    StrokeStretch gathered;   // whole subpaths
    int gatheredElements = 0;
    const auto flush = [&] {
        if (gatheredElements > 0) {
            gathered.cap = pen.capStyle();
            stretches.push_back(std::move(gathered));
        }
        gathered = StrokeStretch();
        gatheredElements = 0;
    };
    const int count = path.elementCount();
    for (int first = 0; first < count;) {
        int end = first + 1;
        while (end < count && path.elementAt(end).type != QPainterPath::MoveToElement)
            ++end;
        const int elements = end - first;
        if (elements > StrokeStretchElements) {
            flush();
            cutSubpath(path, first, end, pen, stretches);
        } else {
            if (gatheredElements + elements > StrokeStretchElements)
                flush();
            gathered.runs.emplace_back(first, end);
            gatheredElements += elements;
        }
        first = end;
    }
    flush();
    for (StrokeStretch &stretch : stretches)
        boundStretch(path, stretch);
    return stretches;
}

QPainterPath stretchPath(const QPainterPath &path, const StrokeStretch &stretch)
{
    QPainterPath result;
    if (stretch.startCut) {
        const Halves halves = halvesOf(path, *stretch.startCut);
        result.moveTo(halves.middle);
        if (halves.curve)
            result.cubicTo(halves.secondControls[0], halves.secondControls[1], halves.end);
        else
            result.lineTo(halves.end);
    }
    for (const auto &[from, to] : stretch.runs)
        for (int i = from; i < to; ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            if (e.type == QPainterPath::MoveToElement) {
                result.moveTo(e.x, e.y);
            } else if (e.type == QPainterPath::CurveToElement) {
                result.cubicTo(pointAt(path, i), pointAt(path, i + 1), pointAt(path, i + 2));
                i += 2;
            } else {
                result.lineTo(e.x, e.y);
            }
        }
    if (stretch.endCut) {
        const Halves halves = halvesOf(path, *stretch.endCut);
        if (halves.curve)
            result.cubicTo(halves.firstControls[0], halves.firstControls[1], halves.middle);
        else
            result.lineTo(halves.middle);
    }
    return result;
}
