// VekObjPath's model: defaults, undoable setters, clip handling, path commands, natural size,
// flips, rotation, the editing click that adds points, and the path object's part of a copy.
#include "model/vek_obj_path.h"

#include "model/services/canvas_services.h"
#include "model/services/document_services.h"
#include "model/services/panel_services.h"
#include "platform/foundation/undo_manager.h"
#include "platform/geometry/affine_transform.h"
#include "toolkit/path_editing.h"
#include "toolkit/path_measure.h"
#include "toolkit/path_smoothing.h"

#include <algorithm>
#include <cmath>

namespace {

// An editing click outside the bounds grown by this much may belong to a repeated page.
constexpr float EditingClickMargin = 10.0f;

// Stops undo registration for its lifetime: where one inverse restores a change made of
// several setter calls, those calls must not register inverses of their own.
class UndoPause {
public:
    explicit UndoPause(UndoManager *undo) : m_undo(undo)
    {
        if (m_undo)
            m_undo->disableUndoRegistration();
    }
    ~UndoPause()
    {
        if (m_undo)
            m_undo->enableUndoRegistration();
    }
    UndoPause(const UndoPause &) = delete;
    UndoPause &operator=(const UndoPause &) = delete;

private:
    UndoManager *m_undo;
};

VekObjPath &asPath(VekObject &o)
{
    return static_cast<VekObjPath &>(o);
}

}   // namespace

namespace {

// Paths are edited in place (their points); the rest is the plain object's.
ObjectTraits pathTraits()
{
    ObjectTraits traits;
    traits.isEditable = true;
    return traits;
}

}   // namespace

VekObjPath::VekObjPath(Passkey key) : VekObject(key, pathTraits()) {}

VekObjPath::~VekObjPath() = default;

std::shared_ptr<VekObjPath> VekObjPath::create()
{
    return makeObject<VekObjPath>();
}

void VekObjPath::didChange()
{
    clearCachedImage();
    VekObject::didChange();
}

void VekObjPath::setBounds(const Rect &bounds)
{
    // The image is composed at the path's origin, so a move keeps it; a new size does not.
    if (bounds.size != m_bounds.size)
        clearCachedImage();
    VekObject::setBounds(bounds);
}

// ---- Undoable setters ----

void VekObjPath::setStartArrow(int type)
{
    if (type == m_arrowTypeS)
        return;
    registerUndo([old = m_arrowTypeS](VekObject &o) { asPath(o).setStartArrow(old); });
    m_arrowTypeS = type;
    didChange();
}

void VekObjPath::setEndArrow(int type)
{
    if (type == m_arrowTypeE)
        return;
    registerUndo([old = m_arrowTypeE](VekObject &o) { asPath(o).setEndArrow(old); });
    m_arrowTypeE = type;
    didChange();
}

void VekObjPath::setArrowLength(float length, int angle)
{
    if (length == m_arrowLength && angle == m_arrowAngle)
        return;
    registerUndo(
        [length = m_arrowLength, angle = m_arrowAngle](VekObject &o) { asPath(o).setArrowLength(length, angle); });
    m_arrowLength = length;
    m_arrowAngle = angle;
    didChange();
}

void VekObjPath::setAttType(int type)
{
    if (type == m_attType)
        return;
    registerUndo([old = m_attType](VekObject &o) { asPath(o).setAttType(old); });
    m_attType = type;
    didChange();
}

void VekObjPath::setAttSpace(float space)
{
    if (space == m_attSpace)
        return;
    registerUndo([old = m_attSpace](VekObject &o) { asPath(o).setAttSpace(old); });
    m_attSpace = space;
    didChange();
}

void VekObjPath::setAttOffset(float offset)
{
    if (offset == m_attOffset)
        return;
    registerUndo([old = m_attOffset](VekObject &o) { asPath(o).setAttOffset(old); });
    m_attOffset = offset;
    didChange();
}

void VekObjPath::setClipType(ClipKind type)
{
    if (type == m_clipType)
        return;
    registerUndo([old = m_clipType](VekObject &o) { asPath(o).setClipType(old); });
    m_clipType = type;

    // The object behind this one is the one clipped; the one in front may flow its text
    // around this shape. An object not in the list has no neighbours.
    if (m_document) {
        const auto &objects = m_document->objects();
        const auto it = std::find_if(objects.begin(), objects.end(),
                                     [this](const std::shared_ptr<VekObject> &o) { return o.get() == this; });
        if (it != objects.end()) {
            const auto i = size_t(it - objects.begin());
            if (i + 1 < objects.size())
                objects[i + 1]->didChange();
            if (i > 0)
                objects[i - 1]->clipDidChange();
        }
    }
    didChange();
}

void VekObjPath::setDashPatternUpdate(int index, bool update)
{
    if (index == m_dashPattern)
        return;
    if (!update) {
        VekObject::setDashPatternUpdate(index, false);
        return;
    }
    // Undo runs these in reverse: the old index first (which fetches its dash info), then
    // the old dash info exactly as it was.
    registerUndo([old = m_dashInfo](VekObject &o) { asPath(o).setDashInfo(old); });
    registerUndo([old = m_dashPattern](VekObject &o) { o.setDashPatternUpdate(old, true); });
    VekObject::setDashPatternUpdate(index, false);
    // Dash info left from the previous index would keep drawing the old pattern, so an index
    // the inspector knows nothing about clears it (drawing then takes the index's pattern).
    m_dashInfo = index != 0 ? panelServices().dashInfoFor(index) : PropertyList();
    didChange();
}

// ---- Flips and rotation ----

void VekObjPath::setFlippedHorizontally(bool flag)
{
    if (flag == m_flippedHorizontally || !pathCreated())
        return;
    registerUndo([flag](VekObject &o) { o.setFlippedHorizontally(!flag); });
    setFlipped(0);
    VekObject::setFlippedHorizontally(flag);
}

void VekObjPath::setFlippedVertically(bool flag)
{
    if (flag == m_flippedVertically || !pathCreated())
        return;
    registerUndo([flag](VekObject &o) { o.setFlippedVertically(!flag); });
    setFlipped(1);
    VekObject::setFlippedVertically(flag);
}

void VekObjPath::setFlipped(int axis)
{
    BezierPath path = *m_path;
    const Rect before = path.bounds();
    path.transformUsingAffineTransform(axis == 0 ? AffineTransform(-1, 0, 0, 1, 0, 0)
                                                 : AffineTransform(1, 0, 0, -1, 0, 0));
    const Rect after = path.bounds();
    AffineTransform back;
    back.translateXBy(double(before.midX()) - after.midX(), double(before.midY()) - after.midY());
    path.transformUsingAffineTransform(back);

    // The flip's own inverse mirrors back; the path and bounds changes register nothing.
    const UndoPause pause(undoManager());
    startBoundsManipulation();
    setBezierPath(path);
    setBounds(path.bounds());
    stopBoundsManipulation();
}

void VekObjPath::setRotation(float degrees, Point center, bool update)
{
    if (degrees == m_rotation)
        return;
    if (!update) {
        VekObject::setRotation(degrees, center, false);
        return;
    }
    const float old = m_rotation;
    {
        // The common step registers an inverse about the bounds' centre; ours turns back
        // about the same centre as the turn itself.
        const UndoPause pause(undoManager());
        VekObject::setRotation(degrees, center, true);
    }
    if (m_rotation == old)
        return;
    registerUndo([old, center](VekObject &o) { o.setRotation(old, center, true); });
    if (!pathCreated())
        return;

    float d = m_rotation - old;
    if (d < 0)
        d += 360.0f;
    AffineTransform turn;
    turn.translateXBy(center.x, center.y);
    turn.rotateByDegrees(d);
    turn.translateXBy(-center.x, -center.y);
    BezierPath path = *m_path;
    path.transformUsingAffineTransform(turn);

    const UndoPause pause(undoManager());
    startBoundsManipulation();
    setBezierPath(path);
    setBounds(path.bounds());
    stopBoundsManipulation();
}

// ---- Path commands ----

void VekObjPath::closeBezierPath()
{
    if (!pathCreated())
        return;
    BezierPath path = *m_path;
    // A path that already ends closed gets no second close-path.
    if (!path.isEmpty() && path.element(path.elementCount() - 1).kind == ClosePathBezierPathElement)
        return;
    path.closePath();
    setBezierPath(path);
}

void VekObjPath::reverse()
{
    if (!pathCreated() || m_path->elementCount() < 2)
        return;
    setBezierPath(m_path->bezierPathByReversingPath());
}

void VekObjPath::makeSmoother()
{
    if (!pathCreated() || m_path->isEmpty())
        return;
    const BezierPath path = smoother(*m_path);
    if (path.isEmpty())
        return;
    setBounds(path.bounds());
    setBezierPath(path);
}

void VekObjPath::makeStraight()
{
    if (!pathCreated() || m_path->isEmpty())
        return;
    const BezierPath path = straighten(*m_path);
    if (path.isEmpty())
        return;
    setBounds(path.bounds());
    setBezierPath(path);
}

void VekObjPath::makePositive()
{
    if (!pathCreated() || m_path->isEmpty())
        return;
    const BezierPath path = setAllPointsToPositive(*m_path);
    if (path.isEmpty())
        return;
    setBounds(path.bounds());
    setBezierPathSimplyAs(path);
}

void VekObjPath::setToNaturalSize()
{
    // A straight-line shape was recorded with one side 0: it has no proportion to restore.
    if (!(m_orgSize.width > 0 && m_orgSize.height > 0) || !pathCreated())
        return;
    Rect r = m_bounds;
    if (r.size == m_orgSize)
        return;
    if (r.width() > r.height())
        r.size.height = r.width() / m_orgSize.width * m_orgSize.height;
    else
        r.size.width = r.height() / m_orgSize.height * m_orgSize.width;
    setBounds(r);
}

void VekObjPath::simplySetAsClip(ClipKind type, VekObject *objAbove)
{
    m_clipType = type;
    if (!objAbove)
        return;
    if (m_skewX != 0)
        objAbove->setSkewX(m_skewX, false);
    if (m_skewY != 0)
        objAbove->setSkewY(m_skewY, false);
    // The opposite turn, written within 0 to 360 as every stored rotation is.
    if (m_rotation != 0)
        objAbove->setRotation(std::fmod(360.0f - std::fmod(m_rotation, 360.0f), 360.0f), Point(), false);
    if (m_flippedHorizontally)
        objAbove->setFlippedHorizontally(true);
    if (m_flippedVertically)
        objAbove->setFlippedVertically(true);
}

// ---- Editing by mouse ----

void VekObjPath::startEditingWithEvent(const MouseEvent &, CanvasServices *view)
{
    if (!view || !pathCreated() || m_path->isEmpty())
        return;
    view->setEditingObject(shared_from_this(), nullptr);
    view->resetCursorRects();
}

void VekObjPath::endEditingInView(CanvasServices *view)
{
    if (!view || view->editingObject().get() != this)
        return;
    view->setEditingObject(nullptr, nullptr);
    m_clickedElement = -1;
    m_clickedPoint = NoPoint;
    m_editingPath.reset();
    view->resetCursorRects();
}

std::vector<CursorRect> VekObjPath::editingCursorRects(unsigned modifierFlags, const CanvasServices *) const
{
    const CursorKind cursor = (modifierFlags & ShiftKeyMask)       ? CursorKind::Curve
                              : (modifierFlags & AlternateKeyMask) ? CursorKind::Move
                                                                   : CursorKind::Line;
    return {{insetRect(m_bounds, -10.0f, -10.0f), cursor}};
}

void VekObjPath::editWithEvent(const MouseEvent &event, CanvasServices *view)
{
    if (!view || !pathCreated())
        return;
    const Point click = view->convertPointFromWindow(event.locationInWindow);
    m_clickedPoint = click;
    m_clickedElement = -1;
    m_editingPath = *m_path;

    // A click on a repeated page is compared with the path moved onto that page.
    if (!pointInRect(click, insetRect(m_bounds, -EditingClickMargin, -EditingClickMargin)) && repeats()) {
        const int page = view->pageIncludingPoint(click);
        AffineTransform down;
        down.translateXBy(0, double(page - 1) * view->rectForPage(1).height());
        m_editingPath->transformUsingAffineTransform(down);
    }

    Point confirmed;
    int element = -1;
    if (isOnPath(*m_editingPath, click, &confirmed, &element, nullptr)) {
        m_clickedPoint = confirmed;
        m_clickedElement = element;
    } else if (m_selectedElementIndex >= 0 && m_selectedElementIndex < m_path->elementCount()) {
        // A new point goes after an end point: move the selection off control points and
        // off a close-path.
        const int e = m_selectedElementIndex;
        const int k = m_selectedPointIndex;
        const int count = m_path->elementCount();
        switch (m_path->element(e).kind) {
        case CurveToBezierPathElement:
            if (k == 0) {
                if (e > 0)
                    setSelectedElementIndex(e - 1, m_path->element(e - 1).kind == CurveToBezierPathElement ? 2 : 0);
            } else {
                setSelectedElementIndex(e, 2);
            }
            break;
        case ClosePathBezierPathElement:
            if (e + 1 < count)
                setSelectedElementIndex(e + 1, k);
            else if (e > 0)
                setSelectedElementIndex(e - 1, k);
            break;
        default: break;
        }
    }

    const int kind = (event.modifierFlags & ShiftKeyMask) ? 1 : (event.modifierFlags & AlternateKeyMask) ? 2 : 0;
    addPointFor(kind);
    view->setNeedsDisplayInRect(drawingBounds());
}

void VekObjPath::addPointFor(int kind)
{
    Point q = m_clickedPoint;
    const int e = m_clickedElement;
    m_clickedPoint = NoPoint;
    m_clickedElement = -1;
    if (q == NoPoint || !pathCreated())
        return;

    const BezierPath &reference = m_editingPath ? *m_editingPath : *m_path;
    Point anchor = reference.currentPoint();
    const int e1 = m_selectedElementIndex;
    const int count = m_path->elementCount();
    if (e1 >= 0 && e1 < count) {
        int source = e1;
        if (m_path->element(e1).kind == ClosePathBezierPathElement)
            source = e1 + 1 < count ? e1 + 1 : 0;
        const PathElement &element = m_path->element(source);
        // The point number is bounded by what the element has (a line has one point).
        if (element.pointCount() > 0)
            anchor = element.points[std::clamp(m_selectedPointIndex, 0, element.pointCount() - 1)];
    }

    CanvasServices *view = vekView();
    if (view && repeats() && m_editingPath && m_editingPath->bounds() != m_path->bounds()) {
        const int page = view->pageIncludingPoint(q);
        q.y -= float(page - 1) * view->rectForPage(page).height();
    }

    BezierPath path = *m_path;
    const int index = addPointAt(path, q, e, kind, anchor);
    if (index < 0)
        return;
    // The new point may lie outside the bounds: the path is kept as it is and the bounds
    // follow it.
    startBoundsManipulation();
    setBezierPath(path);
    setBounds(path.bounds());
    stopBoundsManipulation();
    setSelectedElementIndex(index, kind == 1 ? 2 : 0);
}

// ---- Copy ----
