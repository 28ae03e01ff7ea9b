#include "platform/graphics/path_dasher.h"

#include <QLineF>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

// Qt's stroker reads no more entries of a pattern than this.
constexpr int MaximumPatternEntries = 32;
// A straight piece longer than this many rounds of the pattern is drawn solid, as Qt's
// stroker draws it.
constexpr qreal RepetitionLimit = 10000;

QPointF pointAt(const QPainterPath &path, int i)
{
    const QPainterPath::Element e = path.elementAt(i);
    return {e.x, e.y};
}

// The points of the segment whose first element is `at`, from the point before it: a line's
// two, or a curve's flattened as Qt flattens curves.
QPolygonF segmentPoints(const QPainterPath &path, int at)
{
    const QPointF from = pointAt(path, at - 1);
    if (path.elementAt(at).type != QPainterPath::CurveToElement)
        return QPolygonF{from, pointAt(path, at)};
    QPainterPath curve(from);
    curve.cubicTo(pointAt(path, at), pointAt(path, at + 1), pointAt(path, at + 2));
    return curve.toSubpathPolygons().value(0);
}

int segmentLength(const QPainterPath &path, int at)
{
    return path.elementAt(at).type == QPainterPath::CurveToElement ? 3 : 1;
}

}   // namespace

PathDasher::PathDasher(const QPainterPath &path, const QPen &pen) : m_path(path)
{
    const QPainterPathStroker stroker(pen);
    const QList<qreal> pattern = stroker.dashPattern();
    const qsizetype count = std::min<qsizetype>(pattern.size(), MaximumPatternEntries) & ~qsizetype(1);
    std::vector<qreal> lengths;
    for (qsizetype i = 0; i < count; ++i) {
        lengths.push_back(std::max<qreal>(pattern[i], 0) * stroker.width());
        m_period += lengths.back();
    }
    if (lengths.empty() || qFuzzyIsNull(m_period) || !std::isfinite(m_period))
        return;
    m_pattern = std::move(lengths);
    // The offset's place in the pattern.
    qreal offset = stroker.dashOffset() * stroker.width();
    offset = std::isfinite(offset) ? offset - std::floor(offset / m_period) * m_period : 0;
    int dash = 0;
    for (size_t passed = 0; offset >= m_pattern[size_t(dash)] && passed < m_pattern.size(); ++passed) {
        offset -= m_pattern[size_t(dash)];
        dash = (dash + 1) % int(m_pattern.size());
    }
    m_subpathStart.dash = dash;
    m_subpathStart.into = std::max<qreal>(offset, 0);
}

QPainterPath PathDasher::nextStretch(DashPlace &place, int elements) const
{
    QPainterPath dashes;
    if (m_pattern.empty())
        return dashes;
    const int count = m_path.elementCount();
    const int entries = int(m_pattern.size());
    // Where the next dash starts, and whether the dash being drawn goes on from the last
    // point made.
    QPointF dashFrom;
    bool drawing = false;
    bool resumed = true;   // `dashFrom` is still to be found on the piece the stretch starts on
    while (place.element < count) {
        const int at = place.element;
        if (m_path.elementAt(at).type == QPainterPath::MoveToElement) {
            if (dashes.elementCount() >= elements)
                return dashes;
            place = m_subpathStart;
            place.element = at + 1;
            dashFrom = pointAt(m_path, at);
            drawing = resumed = false;
            continue;
        }
        const QPolygonF points = segmentPoints(m_path, at);
        for (; place.piece + 1 < points.size(); ++place.piece, place.along = 0) {
            const QPointF a = points[place.piece], b = points[place.piece + 1];
            const QLineF line(a, b);
            const qreal length = line.length();
            if (resumed) {
                dashFrom = length > 0 ? line.pointAt(place.along / length) : a;
                resumed = false;
            }
            if (!(length > 0) || !std::isfinite(length))
                continue;
            if (length / m_period > RepetitionLimit) {
                // The whole rounds are passed over, the pattern's phase moved by what is left.
                const qreal rest = length - std::floor(length / m_period) * m_period;
                qreal pos = place.along;
                for (int dashesLeft = entries; pos < length;) {
                    const qreal end = pos + m_pattern[size_t(place.dash)] - place.into;
                    if (end > rest) {
                        place.into += rest - pos;
                        break;
                    }
                    pos = --dashesLeft > 0 ? end : length;
                    place.dash = (place.dash + 1) % entries;
                    place.into = 0;
                }
                if (!drawing)
                    dashes.moveTo(dashFrom);
                dashes.lineTo(b);
                drawing = true;
                dashFrom = b;
                continue;
            }
            for (qreal pos = place.along; pos < length;) {
                const bool dash = place.dash % 2 == 0, continued = place.into > 0;
                const qreal end = pos + m_pattern[size_t(place.dash)] - place.into;
                QPointF to = b;
                bool ended = false;
                if (end > length) {   // on into the next piece
                    place.into += length - pos;
                    pos = length;
                } else {
                    to = line.pointAt(end / length);
                    pos = end;
                    place.dash = (place.dash + 1) % entries;
                    place.into = 0;
                    ended = true;
                }
                if (dash) {
                    if (!continued || !drawing)
                        dashes.moveTo(dashFrom);
                    dashes.lineTo(to);
                    drawing = true;
                    if (ended && dashes.elementCount() >= elements) {
                        place.along = pos;
                        return dashes;
                    }
                }
                dashFrom = to;
            }
        }
        place.element = at + segmentLength(m_path, at);
        place.piece = 0;
        place.along = 0;
    }
    return dashes;
}
