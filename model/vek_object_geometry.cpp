// VekObject's geometry: bounds and the manipulation bracket, resize knobs, hit tests, path
// point selection and editing, selection markers, repetition on pages, the inspector's rows.
#include "model/vek_object.h"

#include "model/services/canvas_services.h"
#include "model/services/document_services.h"
#include "model/services/shell_services.h"
#include "model/vek_object_exclusion.h"
#include "platform/foundation/c_locale.h"
#include "platform/foundation/notification_center.h"
#include "platform/geometry/affine_transform.h"
#include "platform/graphics/graphics_context.h"
#include "toolkit/path_editing.h"
#include "toolkit/path_measure.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace {

// Margin around a path's bounds within which a point still counts as on the object's own
// (unshifted) copy; beyond it a repeating object is looked for on the point's page.
constexpr float RepeatedPathHitMargin = 10.0f;
// Margin added around the control points of a selected editable path for the extended hit test.
constexpr float ControlPointHitMargin = 3.0f;
// Side of the square redrawn around a selected path point.
constexpr float SelectionRedrawSide = 8.0f;

// Knobs are numbered 1 to 8 row by row: 1, 2 and 3 along the origin.y edge (origin.x side, middle,
// far side), 4 and 5 at mid height on the two sides, 6, 7 and 8 along the origin.y + height edge.
// Any other number gives the zero point, and flipKnob's tables rely on this same numbering.
Point knobPoint(int knob, const Rect &b)
{
    switch (knob) {
    case 1: return {b.origin.x, b.origin.y};
    case 2: return {b.midX(), b.origin.y};
    case 3: return {b.origin.x + b.width(), b.origin.y};
    case 4: return {b.origin.x, b.midY()};
    case 5: return {b.origin.x + b.width(), b.midY()};
    case 6: return {b.origin.x, b.origin.y + b.height()};
    case 7: return {b.midX(), b.origin.y + b.height()};
    case 8: return {b.origin.x + b.width(), b.origin.y + b.height()};
    default: return {};
    }
}

// The path is taken by value and the shifted copy returned; a zero offset returns it without
// building a transform.
BezierPath translated(BezierPath path, float dx, float dy)
{
    if (dx != 0 || dy != 0) {
        AffineTransform t;
        t.translateXBy(dx, dy);
        path.transformUsingAffineTransform(t);
    }
    return path;
}

// Centred on p: for p = (10, 10) and side 8 the square is (6, 6, 8, 8).
Rect squareAround(Point p, float side)
{
    return {p.x - side / 2, p.y - side / 2, side, side};
}

// The page (from 1) whose band (pageHeight tall, pages stacked from y = 0) holds y, as
// ceil(y / h); pages above the first come out 0 or negative. Kept within int range.
int pageOfY(float y, float pageHeight)
{
    // Worked in double, and clamped before the int conversion so that a huge or infinite quotient
    // still converts. With a page height of 700: y = 1500 gives ceil(2.14) = 3, y = 700 gives 1
    // (the boundary belongs to the upper page), y = 0 gives 0.
    const double page = std::ceil(double(y) / double(pageHeight));
    return int(std::clamp(page, -1.0e9, 1.0e9));
}

}   // namespace

// ---- Bounds ----

BezierPath VekObject::bezierPath() const
{
    // Without a stored path the object is its bounds' rectangle, made anew on each call.
    return m_path ? *m_path : BezierPath::bezierPathWithRect(m_bounds);
}

// Equal bounds return at once, with no undo and no notification. While a drag is under way or a
// dictionary is being read, only the assignment and the path fitting happen; otherwise the undo
// records the old bounds and the change is announced.
void VekObject::setBounds(const Rect &bounds)
{
    if (bounds == m_bounds)
        return;
    const bool live = !manipulatingBounds() && !m_isLoadingPropertyList;
    if (live) {
        didChange();
        registerBoundsUndo(m_bounds);
    }
    m_bounds = bounds;
    // Only an editable path is refitted, and never to the all-zero rect.
    if (m_path && hasEditablePath() && bounds != Rect())
        adjustPath(*m_path, bounds);
    if (live) {
        didChange();
        postBoundsChange();
    }
}

// The same assignment and path fitting as setBounds, but never with undo, didChange or a
// notification, whatever the state.
void VekObject::setBoundsSimplyAs(const Rect &bounds)
{
    if (bounds == m_bounds)
        return;
    m_bounds = bounds;
    if (m_path && hasEditablePath() && bounds != Rect())
        adjustPath(*m_path, bounds);
}

void VekObject::startBoundsManipulation()
{
    // Calls may nest: only the outermost start records the bounds the drag began with.
    if (m_boundsManipulationDepth++ == 0)
        m_origBounds = m_bounds;
}

void VekObject::stopBoundsManipulation()
{
    // A stop without a start is ignored, and inner stops only count down. Unchanged bounds at the
    // end register nothing.
    if (m_boundsManipulationDepth == 0 || --m_boundsManipulationDepth > 0)
        return;
    if (m_bounds == m_origBounds)
        return;
    // Back to where the drag began without touching the path (it already fits the new
    // bounds), then one undoable change to the final bounds.
    const Rect manipulated = m_bounds;
    m_bounds = m_origBounds;
    // The depth is now 0, so this setBounds is live (unless a dictionary is loading) and records
    // m_origBounds as the one undo step for the whole drag.
    setBounds(manipulated);
}

// ---- Knobs ----

int VekObject::flipKnob(int knob, bool horizontal)
{
    // Both tables are indexed by knob number, with 0 mapping to 0. Horizontally the two side
    // columns swap (1 and 3, 4 and 5, 6 and 8); vertically the two outer rows swap (1 and 6, 2 and
    // 7, 3 and 8). A number outside 0 to 8 gives 0.
    static constexpr int leftRight[9] = {0, 3, 2, 1, 5, 4, 8, 7, 6};
    static constexpr int topBottom[9] = {0, 6, 7, 8, 4, 5, 1, 2, 3};
    if (knob < 0 || knob > 8)
        return 0;
    return horizontal ? leftRight[knob] : topBottom[knob];
}

float VekObject::knobSize(const CanvasServices *view)
{
    // The zoom is a percentage, taken as 100 without a view. Up to 100% the side is 4; above it 8
    // / zoom, so 200% gives 4, 400% gives 2, and 1600% would give 0.5 and is raised to the minimum
    // of 1.
    const float zoom = (view ? view->currentZoom() : 100) / 100.0f;
    const float side = zoom <= 1.0f ? 4.0f : 4.0f / (zoom * 0.5f);
    return std::max(side, 1.0f);
}

Rect VekObject::knobRectFor(int knob, const CanvasServices *view) const
{
    // Numbers outside 1 to 8 have no knob and give the empty rect.
    if (knob < 1 || knob > 8)
        return {};
    return squareAround(knobPoint(knob, m_bounds), knobSize(view));
}

int VekObject::knobUnderPoint(Point p, const CanvasServices *view) const
{
    // Knobs are tried in order 1 to 8, so where the squares of a small object overlap the lower
    // number wins; 0 means no knob.
    for (int knob = 1; knob <= 8; ++knob) {
        if (pointInRect(p, knobRectFor(knob, view)))
            return knob;
    }
    return 0;
}

int VekObject::resizeByMovingKnob(int knob, Point p)
{
    // With a smallest size, the point is held back so the dragged edge stays at least that far
    // from the opposite one; the width or height then cannot cross zero, and no flip follows.
    if (const std::optional<Size> &smallest = m_traits.smallestKnobSize) {
        if (knob == 1 || knob == 4 || knob == 6)
            p.x = std::min(p.x, m_bounds.maxX() - smallest->width);
        if (knob == 3 || knob == 5 || knob == 8)
            p.x = std::max(p.x, m_bounds.minX() + smallest->width);
        if (knob >= 1 && knob <= 3)
            p.y = std::min(p.y, m_bounds.maxY() - smallest->height);
        if (knob >= 6 && knob <= 8)
            p.y = std::max(p.y, m_bounds.minY() + smallest->height);
    }
    const Rect b = m_bounds;
    float x = b.origin.x, y = b.origin.y, width = b.width(), height = b.height();

    // Knobs 1, 4 and 6 move the origin.x edge and keep the far one; 3, 5 and 8 move the far edge;
    // the middle knobs 2 and 7 leave x and width alone.
    if (knob == 1 || knob == 4 || knob == 6) {
        x = p.x;
        width = b.origin.x + b.width() - p.x;
    } else if (knob == 3 || knob == 5 || knob == 8) {
        width = p.x - b.origin.x;
    }
    // Dragged past the opposite edge: for bounds x 10, width 50 (far edge 60) and knob 1 dragged
    // to x 80, the width is -20, so it becomes 20, x becomes 60, knob 1 becomes knob 3 and the
    // object is flipped. A horizontal flip keeps the knob in its row, so the row tests below still
    // hold.
    if (width < 0) {
        width = -width;
        knob = flipKnob(knob, true);
        x -= width;
        flipHorizontally();
    }

    // Knobs 1 to 3 move the origin.y edge and keep the other; 6 to 8 move the origin.y + height
    // edge; 4 and 5 leave y and height alone.
    if (knob >= 1 && knob <= 3) {
        y = p.y;
        height = b.origin.y + b.height() - p.y;
    } else if (knob >= 6 && knob <= 8) {
        height = p.y - b.origin.y;
    }
    if (height < 0) {
        height = -height;
        knob = flipKnob(knob, false);
        y -= height;
        flipVertically();
    }

    setBounds(Rect(x, y, width, height));
    // The knob after any flips, so the caller keeps dragging the knob that now sits under the
    // pointer.
    return knob;
}

void VekObject::drawResizeKnobsOnBounds(const Rect &bounds, CanvasServices *view) const
{
    // Knobs are placed on the given bounds, not on m_bounds, so they can follow a copy shown on
    // another page.
    if (!view)
        return;
    const Color color = shellServices().knobColor();
    for (int knob = 1; knob <= 8; ++knob)
        view->drawKnobAtPoint(knobPoint(knob, bounds), color);
}

// ---- Hit testing ----

bool VekObject::containsPoint(Point p, bool extended) const
{
    // The extended test adds the control points' bounds only while the object is selected in the
    // canvas, since only then are its control points shown.
    Rect r = drawingBounds();
    if (extended && hasEditablePath()) {
        const CanvasServices *view = vekView();
        if (view && view->objectIsSelected(*this))
            r = unionRect(r,
                          insetRect(bezierPath().controlPointBounds(), -ControlPointHitMargin, -ControlPointHitMargin));
    }

    const RepeatKind type = repeatType();
    const float pageHeight = (type != RepeatKind::None && m_document) ? m_document->drawAreaSizePerPage().height : 0;
    // Without a page height (no document, or a degenerate page) there are no other pages.
    if (type != RepeatKind::None && pageHeight > 0) {
        // The point's page decides: outside the repeat range (an end of 0 has no limit) or of the
        // wrong parity it misses.
        const int page = pageOfY(p.y, pageHeight);
        const int endPage = repeatEndPage();
        if (page < repeatStartPage() || (endPage > 0 && page > endPage))
            return false;
        if ((type == RepeatKind::OddPages && page % 2 == 0) || (type == RepeatKind::EvenPages && page % 2 != 0))
            return false;
        // A point on page 1 is tested against the unshifted rect; otherwise the rect moves to the
        // point's page. With a page height of 700, y = 1500 is page 3 and the rect moves down by
        // 1400.
        if (p.y > pageHeight)
            r = offsetRect(r, 0, float(page - 1) * pageHeight);
    }
    return pointInRect(p, r);
}

bool VekObject::pathElementUnderPoint(const BezierPath *path, Point p, int *element, int *point)
{
    int foundElement = -1;
    int foundPoint = -1;
    bool hit;
    // A given non-empty path is tested as it is; otherwise the object's own path is used.
    if (!path || path->isEmpty()) {
        BezierPath own = bezierPath();
        if (own.isEmpty())
            return false;
        // A repeating object's own path is moved to the page holding the point when the point lies
        // more than the margin outside the path's bounds; the shift uses the height of page 1.
        if (repeats() && !pointInRect(p, insetRect(own.bounds(), -RepeatedPathHitMargin, -RepeatedPathHitMargin))) {
            if (const CanvasServices *view = vekView())
                own = translated(std::move(own), 0,
                                 float(view->pageIncludingPoint(p) - 1) * view->rectForPage(1).height());
        }
        hit = pointUnder(own, p, &foundElement, &foundPoint);
    } else {
        hit = pointUnder(*path, p, &foundElement, &foundPoint);
    }
    // A miss clears the selection; the outputs, which may be null, are written only on a hit.
    if (!hit) {
        setSelectedElementIndex(-1, -1);
        return false;
    }
    setSelectedElementIndex(foundElement, foundPoint);
    if (element)
        *element = foundElement;
    if (point)
        *point = foundPoint;
    return true;
}

void VekObject::setSelectedElementIndex(int element, int point)
{
    const int oldElement = m_selectedElementIndex;
    const int oldPoint = m_selectedPointIndex;
    m_selectedElementIndex = element;
    m_selectedPointIndex = point;

    // The point index is kept within the element: 0 to 2 for a curve (else 0), -1 for a close, 0
    // for a move or line. A bad element number or a path that cannot be edited clears both
    // indices.
    if (m_path && hasEditablePath() && element >= 0 && element < m_path->elementCount()) {
        const PathElement &e = m_path->element(element);
        if (e.kind == CurveToBezierPathElement)
            m_selectedPointIndex = (point >= 0 && point <= 2) ? point : 0;
        else if (e.kind == ClosePathBezierPathElement)
            m_selectedPointIndex = -1;
        else
            m_selectedPointIndex = 0;

        if (CanvasServices *view = vekView()) {
            if (e.kind != ClosePathBezierPathElement)
                view->setNeedsDisplayInRect(squareAround(e.points[m_selectedPointIndex], SelectionRedrawSide));
            // The old marker goes back to its normal colour: redraw where it was. The path may
            // have lost elements since, so the old number is checked again.
            if (oldElement >= 0 && oldElement < m_path->elementCount()) {
                const PathElement &old = m_path->element(oldElement);
                if (old.kind != ClosePathBezierPathElement) {
                    const int k = (old.kind == CurveToBezierPathElement && oldPoint >= 0 && oldPoint <= 2) ? oldPoint
                                                                                                           : 0;
                    view->setNeedsDisplayInRect(squareAround(old.points[k], SelectionRedrawSide));
                }
            }
        }
    } else {
        m_selectedElementIndex = -1;
        m_selectedPointIndex = -1;
    }
    // Posted on every call, even when the selection did not change.
    postNotification(VekObjectPathSelectionDidChangeNotification);
}

// ---- Path point editing ----

void VekObject::dragPathPoint(int point, int element, Point to)
{
    // The element number is checked first against the unshifted path; actuallyDrawnPath has the
    // same element count.
    if (element < 0 || element >= bezierPath().elementCount())
        return;
    float offset = 0;
    // The point is edited on the copy shown on the current page, whose coordinates `to` is given
    // in, and the result is shifted back onto page 1 by the same offset.
    BezierPath path = actuallyDrawnPath(&offset);
    if (point < 0 || point >= path.element(element).pointCount())
        return;
    Point points[3];
    path.elementAtIndex(element, points);
    points[point] = to;
    path.setAssociatedPoints(points, element);
    path = translated(std::move(path), 0, -offset);
    // The bounds first, then the path, which replaces whatever setBounds fitted to them.
    setBounds(path.bounds());
    setBezierPath(path);
}

bool VekObject::removeElement(int element)
{
    if (!hasEditablePath() || element < 0)
        return false;
    const BezierPath path = bezierPath();
    if (element >= path.elementCount())
        return false;
    // deleteElement may refuse the removal, in which case the object is left unchanged.
    const std::optional<BezierPath> shorter = deleteElement(path, element);
    if (!shorter)
        return false;
    setBounds(shorter->bounds());
    setBezierPath(*shorter);
    // Removing the selected element selects the one now at its index, or the new last one: with 5
    // elements, removing element 4 leaves 4 and selects element 3.
    if (element == m_selectedElementIndex) {
        const int count = shorter->elementCount();
        if (count > 0)
            setSelectedElementIndex(std::min(element, count - 1), 0);
        else
            setSelectedElementIndex(-1, -1);
    }
    return true;
}

BezierPath VekObject::actuallyDrawnPath(float *offset) const
{
    BezierPath path = bezierPath();
    float shift = 0;
    const CanvasServices *view = vekView();
    // Shifted only when the object repeats and its own copy is out of view; otherwise the offset
    // is 0.
    if (view && repeats() && !intersectsRect(path.bounds(), view->visibleRect())) {
        const int page = view->currentPage();
        const Rect pageRect = view->rectForPage(page);
        const float h = pageRect.height();
        const Point origin = path.bounds().origin;
        // The repeated copy shown on the current page; when the path's origin lies outside
        // page 1 (left of it, or above), the copy still belongs on the current page.
        int k = page - 1;
        if (!pointInRect({origin.x, origin.y + float(page - 1) * h}, pageRect) && page > 2
            && pointInRect({origin.x, origin.y + float(page - 2) * h}, view->rectForPage(page - 1)))
            k = page - 2;
        // With a page height of 700 on page 3, k is 2 and the path moves down by 1400, which the
        // caller reads back through offset.
        shift = float(k) * h;
        path = translated(std::move(path), 0, shift);
    }
    if (offset)
        *offset = shift;
    return path;
}

// ---- Selection markers ----

void VekObject::drawSelectionMarkersFor(const Rect &bounds, CanvasServices *view) const
{
    // The markers are drawn without any shadow left set in the context by the object's drawing.
    if (GraphicsContext *context = GraphicsContext::current())
        context->clearShadow();
    const bool controlPoints = hasEditablePath() && view && view->shouldDrawControlPoints();
    // Resize knobs and control points are not shown together: knobs appear unless the view draws
    // control points for an editable path.
    if (!controlPoints)
        drawResizeKnobsOnBounds(bounds, view);
    if (hasEditablePath() && view) {
        if (view->shouldDrawControlLines())
            drawControlLinesInView(view);
        if (controlPoints)
            drawControlPointsInView(view);
    }
}

void VekObject::drawControlLinesInView(CanvasServices * /*view*/) const
{
    GraphicsContext *context = GraphicsContext::current();
    if (!context)
        return;
    // The lines belong to the same copy as the control points (the one on the current page).
    const BezierPath path = actuallyDrawnPath(nullptr);
    BezierPath lines;
    Point current = NoPoint;
    Point subpathStart = NoPoint;
    // Each curve gets a dashed line from the current point through its two control points to its
    // end point; a curve with no current point starts at its first control point, and a close
    // returns the current point to the subpath's start.
    for (const PathElement &e : path.elements()) {
        switch (e.kind) {
        case MoveToBezierPathElement: current = subpathStart = e.points[0]; break;
        case LineToBezierPathElement: current = e.points[0]; break;
        case CurveToBezierPathElement:
            if (current == NoPoint) {
                lines.moveToPoint(e.points[0]);
            } else {
                lines.moveToPoint(current);
                lines.lineToPoint(e.points[0]);
            }
            lines.lineToPoint(e.points[1]);
            lines.lineToPoint(e.points[2]);
            current = e.points[2];
            break;
        case ClosePathBezierPathElement: current = subpathStart; break;
        }
    }
    if (lines.isEmpty())
        return;
    // 3 on, 3 off, drawn at width 0, the thinnest line the context draws.
    static constexpr float dfltDashPtrn[2] = {3.0f, 3.0f};
    lines.setLineDash(dfltDashPtrn, 2, 0);
    lines.setLineWidth(0);
    context->setStrokeColor(shellServices().ctrlLineColor());
    context->strokePath(lines);
}

void VekObject::drawControlPointsInView(CanvasServices *view) const
{
    const float side = knobSize(view);
    const BezierPath path = actuallyDrawnPath(nullptr);
    const ShellServices &shell = shellServices();
    const int last = path.elementCount() - 1;
    // Colours by role: the selected point, the path's first point, its last point, other end
    // points, and curve control points each take their own shell colour.
    for (int i = 0; i < path.elementCount(); ++i) {
        const PathElement &e = path.element(i);
        const bool selected = i == m_selectedElementIndex;
        switch (e.kind) {
        case MoveToBezierPathElement:
        case LineToBezierPathElement:
            drawCtrlPoint(e.points[0],
                          selected    ? shell.ctrlPtCColor()
                          : i == 0    ? shell.ctrlPtBColor()
                          : i == last ? shell.ctrlPtEColor()
                                      : shell.ctrlPtOColor(),
                          side);
            break;
        case CurveToBezierPathElement:
            drawCtrlPoint(e.points[0],
                          (selected && m_selectedPointIndex == 0) ? shell.ctrlPtCColor()
                          : i == 0                                ? shell.ctrlPtBColor()
                                                                  : shell.ctrlPtsColor(),
                          side);
            drawCtrlPoint(e.points[1],
                          (selected && m_selectedPointIndex == 1) ? shell.ctrlPtCColor() : shell.ctrlPtsColor(), side);
            drawCtrlPoint(e.points[2],
                          (selected && m_selectedPointIndex == 2) ? shell.ctrlPtCColor()
                          : i == last                             ? shell.ctrlPtEColor()
                                                                  : shell.ctrlPtOColor(),
                          side);
            break;
        case ClosePathBezierPathElement: break;
        }
    }
}

void VekObject::drawCtrlPoint(Point p, const Color &color, float size)
{
    GraphicsContext *context = GraphicsContext::current();
    if (!context)
        return;
    // The corner is snapped to a pixel and moved by half of one, so the hairline outline falls on
    // pixel centres: p = (10, 10) with size 4 gives the rect (8.5, 8.5, 4, 4).
    BezierPath oval = BezierPath::bezierPathWithOvalInRect(
        Rect(std::floor(p.x - size / 2) + 0.5f, std::floor(p.y - size / 2) + 0.5f, size, size));
    oval.setLineWidth(0);
    context->setFillColor(color);
    context->fillPath(oval);
    // The outline is a darker shade of the fill, or the fill colour itself when no shade can be
    // made.
    context->setStrokeColor(color.shadowWithLevel(0.5f).value_or(color));
    context->strokePath(oval);
}

// ---- Pages ----

bool VekObject::shouldDrawOnPage(int page, const Rect &pageRect) const
{
    const RepeatKind type = repeatType();
    // A single object draws where its bounds, grown by half a point, meet the page's rect.
    if (type == RepeatKind::None)
        return intersectsRect(insetRect(m_bounds, -0.5f, -0.5f), pageRect);
    // A repeating object draws by page number alone: within the range (an end of 0 has no limit)
    // and of the right parity.
    if (page < repeatStartPage())
        return false;
    const int endPage = repeatEndPage();
    if (endPage != 0 && page > endPage)
        return false;
    switch (type) {
    case RepeatKind::EveryPage: return true;
    case RepeatKind::OddPages: return page % 2 != 0;
    case RepeatKind::EvenPages: return page % 2 == 0;
    case RepeatKind::None: break;
    }
    return false;
}

Rect VekObject::boundsOnPage(int page, const Rect &pageRect) const
{
    // Page 1 keeps the bounds; page n moves them down by n - 1 times the given page's height.
    return offsetRect(m_bounds, 0, float(page - 1) * pageRect.height());
}

BezierPath VekObject::bezierPathOnPage(int page, const Rect &pageRect) const
{
    // Page 1 returns the path without making a moved copy.
    if (page == 1)
        return bezierPath();
    return translated(bezierPath(), 0, float(page - 1) * pageRect.height());
}

Rect VekObject::boundsInVisibleRect(const Rect &visibleRect, const CanvasServices *view) const
{
    // Only a repeating object whose own bounds are out of view is placed on the current page.
    if (!repeats() || !view || intersectsRect(m_bounds, visibleRect))
        return m_bounds;
    const int page = view->currentPage();
    return offsetRect(m_bounds, 0, float(page - 1) * view->rectForPage(page).height());
}

void VekObject::setRepeatType(RepeatKind type)
{
    if (type == m_repeatType)
        return;
    // One inverse puts back the type, the page range and the place together; the moves
    // below register their own setBounds as well, which agrees with it.
    const RepeatKind oldType = m_repeatType;
    const int oldStart = m_repeatStart, oldEnd = m_repeatEnd;
    const Rect oldBounds = m_bounds;
    // The inverse is registered before anything moves, so undoing restores the old type, range and
    // bounds in one step.
    registerUndo([=](VekObject &o) { o.restoreRepeatPlacement(oldType, oldStart, oldEnd, oldBounds); });
    m_repeatType = type;
    // Once the object is placed, text on the pages its copies come to or leave flows anew
    // (a batch, as undo and redo are, announces it at its end).
    const auto announce = qScopeGuard([this] {
        // The guard runs on every return below, early ones included.
        if (isExclusive() && postsNotifications() && !m_document->collectsChanges())
            postNotification(VekObjectExclusionDidChangeNotification);
    });

    CanvasServices *view = vekView();
    // Without a canvas only the type changes; nothing moves.
    if (!view) {
        didChange();
        return;
    }
    if (type != RepeatKind::None) {
        const Rect b = m_bounds;
        const float h = m_document->drawAreaSizePerPage().height;
        // Bounds already on page 1, or no usable page height, stay where they are.
        if (!(h > 0) || b.origin.y <= h) {
            didChange();
            return;
        }
        // Bounds at y = 1500 with a page height of 700 make page 3 the start, and the object moves
        // to y = 100 on page 1; y = 1400 gives page 2 and y = 0.
        const int page = pageOfY(b.origin.y, h);
        m_repeatStart = page;
        // A fixed end above the new start is pushed to the last page; an end of 0 (through
        // the last page) stays as it is.
        if (page > 1 && m_repeatEnd > 0 && page > m_repeatEnd)
            m_repeatEnd = std::max(m_document->numberOfPages(), page);
        Rect onFirstPage = b;
        onFirstPage.origin.y = std::fmod(b.origin.y, h);
        setBounds(onFirstPage);
    } else {
        // The bounds themselves move to the start page (not a kind's drawing extent there,
        // which is larger for a rotated image).
        const int start = repeatStartPage();
        // The whole visible area is redrawn, as the copies on every page disappear.
        setBounds(offsetRect(m_bounds, 0, float(start - 1) * view->rectForPage(start).height()));
        view->displayRect(view->visibleRect());
    }
}

void VekObject::restoreRepeatPlacement(RepeatKind type, int start, int end, const Rect &bounds)
{
    // The current state is captured and registered as its own inverse, so undo and redo alternate
    // through this one method.
    const RepeatKind nowType = m_repeatType;
    const int nowStart = m_repeatStart, nowEnd = m_repeatEnd;
    const Rect nowBounds = m_bounds;
    registerUndo([=](VekObject &o) { o.restoreRepeatPlacement(nowType, nowStart, nowEnd, nowBounds); });
    // The fields are set directly, without setRepeatType's moves; setBounds then puts the object
    // where it was.
    m_repeatType = type;
    m_repeatStart = start;
    m_repeatEnd = end;
    setBounds(bounds);
    didChange();
    if (CanvasServices *view = vekView())
        view->displayRect(view->visibleRect());
}

// ---- Inspector ----

QStringList VekObject::pointArrayRelativeTo(int mode) const
{
    const BezierPath path = bezierPath();
    QStringList rows;
    // An empty path gives no rows.
    if (path.isEmpty())
        return rows;
    const Point origin = path.bounds().origin;
    const CanvasServices *view = vekView();
    // Without a canvas there is only the one page, so page coordinates are canvas ones.
    const float pageY = view ? view->convertRelativeToPage(origin).y : origin.y;
    // Mode 0 gives canvas coordinates, mode 1 keeps x and gives y on the origin's page, any other
    // mode is relative to the path's origin; without a canvas mode 1 equals mode 0.
    const auto coordinates = [&](Point p) {
        if (mode == 0)
            return formatC("%4.2f,%4.2f,", double(p.x), double(p.y));
        if (mode == 1)
            return formatC("%4.2f,%4.2f,", double(p.x), double(p.y - origin.y + pageY));
        return formatC("%4.2f,%4.2f,", double(p.x - origin.x), double(p.y - origin.y));
    };
    // Each row is "x,y," then the letter, element index and point index: in mode 2 with origin
    // (10, 20), a line to (15, 30) at element 3 gives "5.00,10.00,L,3,0". A curve gives three
    // rows, the last two with a blank letter; a close has no coordinates and point index -1.
    for (int i = 0; i < path.elementCount(); ++i) {
        const PathElement &e = path.element(i);
        switch (e.kind) {
        case MoveToBezierPathElement: rows << coordinates(e.points[0]) + formatC("M,%d,0", i); break;
        case LineToBezierPathElement: rows << coordinates(e.points[0]) + formatC("L,%d,0", i); break;
        case CurveToBezierPathElement:
            rows << coordinates(e.points[0]) + formatC("C,%d,0", i);
            rows << coordinates(e.points[1]) + formatC(" ,%d,1", i);
            rows << coordinates(e.points[2]) + formatC(" ,%d,2", i);
            break;
        case ClosePathBezierPathElement: rows << formatC(" , ,Z,%d,-1", i); break;
        }
    }
    return rows;
}
