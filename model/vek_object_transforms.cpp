// VekObject's moves, rotation, skew, flips, and replacing the path and fitting it to the
// bounds.
#include "model/vek_object.h"

#include "platform/foundation/undo_manager.h"
#include "platform/geometry/affine_transform.h"
#include "toolkit/path_editing.h"

#include <cmath>

namespace {

// A path's extent at or below this is taken as a line: it is moved but never scaled.
constexpr float UnscalableExtent = 0.1f;
// Skew factors closer than this count as equal, and smaller ones as 0.
constexpr float SkewResolution = 0.001f;

// The initial bounds of a new object and the zero rectangle both mean "no bounds yet".
bool hasRealBounds(const Rect &r)
{
    return r != Rect(0, 0, 1, 1) && r != Rect();
}

Point centreOf(const Rect &r)
{
    return {r.midX(), r.midY()};
}

// Stops undo registration for its lifetime (nothing without an undo manager).
class UndoRegistrationPause {
public:
    explicit UndoRegistrationPause(UndoManager *undo) : m_undo(undo)
    {
        if (m_undo)
            m_undo->disableUndoRegistration();
    }
    ~UndoRegistrationPause()
    {
        if (m_undo)
            m_undo->enableUndoRegistration();
    }
    UndoRegistrationPause(const UndoRegistrationPause &) = delete;
    UndoRegistrationPause &operator=(const UndoRegistrationPause &) = delete;

private:
    UndoManager *m_undo;
};

}   // namespace

// ---- Moves ----

void VekObject::moveBy(float dx, float dy)
{
    setBounds(offsetRect(m_bounds, dx, dy));
}

void VekObject::prefetchFieldsForMove() const
{
    // The first line (the kind's table), the bounds with the bracket depth, and the path's
    // element list, kept bounds and presence flag at its end.
    const char *path = reinterpret_cast<const char *>(&m_path);
    __builtin_prefetch(this, 1);
    __builtin_prefetch(&m_bounds, 1);
    __builtin_prefetch(path, 1);
    __builtin_prefetch(path + sizeof(m_path) - 1, 1);
}

void VekObject::prefetchPathForMove() const
{
    if (!m_path || m_path->isEmpty())
        return;
    constexpr size_t CacheLine = 64;
    const auto &elements = m_path->elements();
    const char *first = reinterpret_cast<const char *>(elements.data());
    const char *last = reinterpret_cast<const char *>(elements.data() + elements.size()) - 1;
    for (const char *line = first; line < last; line += CacheLine)
        __builtin_prefetch(line, 1);
    __builtin_prefetch(last, 1);
}

void VekObject::moveSimplyBy(float dx, float dy)
{
    if (dx == 0 && dy == 0)
        return;
    didChange();
    registerBoundsUndo(m_bounds);
    m_bounds = offsetRect(m_bounds, dx, dy);
    if (m_path && hasEditablePath() && m_bounds != Rect())
        adjustPath(*m_path, m_bounds);
    didChange();
    postBoundsChange();
}

// ---- Rotation, skew and flips ----

// The base turns no path; the kinds that do turn theirs about `center`.
void VekObject::setRotation(float degrees, Point /*center*/, bool update)
{
    if (!update) {
        m_rotation = degrees;
        return;
    }
    const float old = m_rotation;
    if (!(degrees >= 0.0f && degrees <= 359.0f))
        degrees = old;
    if (degrees == old)
        return;
    const Point oldCentre = centreOf(m_bounds);
    registerUndo([old, oldCentre](VekObject &o) { o.setRotation(old, oldCentre, true); });
    m_rotation = degrees;
    didChange();
}

void VekObject::setSkewX(float factor, bool update)
{
    if (update)
        changeSkew(true, factor);
    else
        m_skewX = factor;
}

void VekObject::setSkewY(float factor, bool update)
{
    if (update)
        changeSkew(false, factor);
    else
        m_skewY = factor;
}

void VekObject::changeSkew(bool horizontal, float factor)
{
    float &skew = horizontal ? m_skewX : m_skewY;
    const float old = skew;
    if (!(factor >= -1.0f && factor <= 1.0f))
        factor = old;
    if (std::fabs(old - factor) < SkewResolution)
        return;
    registerUndo([old, horizontal](VekObject &o) {
        if (horizontal)
            o.setSkewX(old, true);
        else
            o.setSkewY(old, true);
    });
    skew = std::fabs(factor) < SkewResolution ? 0.0f : factor;
    if (!hasEditablePath()) {
        didChange();
        return;
    }

    // Shear the path by the change about its centre. The inverse registered above shears it
    // back, so the path and bounds changes made here must not register inverses of their
    // own (undo would otherwise shear back twice).
    BezierPath path = bezierPath();
    const Point before = centreOf(path.bounds());
    AffineTransform shear;
    if (horizontal)
        shear.m12 = double(skew) - double(old);   // y grows with x
    else
        shear.m21 = double(skew) - double(old);   // x grows with y
    path.transformUsingAffineTransform(shear);

    const UndoRegistrationPause pause(undoManager());
    startBoundsManipulation();
    const Point after = centreOf(path.bounds());
    AffineTransform back;
    back.translateXBy(before.x - after.x, before.y - after.y);
    path.transformUsingAffineTransform(back);
    setBezierPath(path);
    setBounds(bezierPath().bounds());
    stopBoundsManipulation();
}

void VekObject::flipHorizontally()
{
    setFlippedHorizontally(!m_flippedHorizontally);
}

void VekObject::flipVertically()
{
    setFlippedVertically(!m_flippedVertically);
}

// ---- The path ----

void VekObject::adjustPath(BezierPath &path, const Rect &bounds)
{
    // The fitted path keeps its bounds, worked out while its points are in cache: the end
    // of a drag and the redraw area ask for them again without walking the points.
    path.keepBounds();
    const Rect current = path.bounds();
    if (current == bounds)
        return;
    // A move (the common case: every step of a drag) shifts the path by the bounds it already
    // has; only a new size needs its bounds again after scaling.
    if (current.size == bounds.size) {
        AffineTransform shift;
        shift.translateXBy(bounds.origin.x - current.origin.x, bounds.origin.y - current.origin.y);
        path.transformUsingAffineTransform(shift);
        path.keepBounds();
        return;
    }
    const auto factor = [](float from, float to) {
        return (from <= UnscalableExtent || to <= UnscalableExtent) ? 1.0 : double(to) / double(from);
    };
    AffineTransform scale;
    scale.scaleXBy(factor(current.width(), bounds.width()), factor(current.height(), bounds.height()));
    path.transformUsingAffineTransform(scale);
    setBoundsAtX(path, bounds.origin.x, bounds.origin.y);
    path.keepBounds();
}

void VekObject::setBezierPath(const std::optional<BezierPath> &path)
{
    int oldCount = 0;
    if (m_path) {
        oldCount = m_path->elementCount();
        didChange();
    }
    // Also without an old path: undo then takes the new one away again.
    registerUndo([old = m_path](VekObject &o) { o.setBezierPath(old); });
    if (!path) {
        m_path.reset();
        return;
    }
    m_path = *path;

    // A drag that only moves points keeps the element count and posts nothing.
    if (!m_isLoadingPropertyList && m_document && !(manipulatingBounds() && m_path->elementCount() == oldCount))
        postNotification(VekObjectPathDidChangeNotification);

    if (hasRealBounds(m_bounds)) {
        if (manipulatingBounds() || !hasEditablePath())
            return;
        adjustPath(*m_path, m_bounds);
        didChange();
    } else {
        setBounds(m_path->bounds());
    }
}

void VekObject::setBezierPathAdjust(const std::optional<BezierPath> &path, bool adjust)
{
    registerUndo([old = m_path](VekObject &o) { o.setBezierPath(old); });
    if (!path) {
        m_path.reset();
        return;
    }
    m_path = *path;

    if (!m_isLoadingPropertyList && m_document && !manipulatingBounds())
        postNotification(VekObjectPathDidChangeNotification);

    const Rect before = m_bounds;
    if (adjust && hasRealBounds(m_bounds)) {
        if (!m_isLoadingPropertyList)
            adjustPath(*m_path, m_bounds);
        return;
    }
    setBounds(m_path->bounds());
    // A new path inside the same bounds still has to be shown.
    if (m_bounds == before)
        didChange();
}

void VekObject::setBezierPathSimplyAs(const std::optional<BezierPath> &path)
{
    m_path = path;
}
