// Bezier paths and their line attributes turned into Qt's paths and pens for painting.
#include "platform/graphics/path_conversion.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

QPainterPath toQPainterPath(const BezierPath &path)
{
    QPainterPath out;
    for (const PathElement &e : path.elements()) {
        switch (e.kind) {
        case MoveToBezierPathElement: out.moveTo(e.points[0].x, e.points[0].y); break;
        case LineToBezierPathElement: out.lineTo(e.points[0].x, e.points[0].y); break;
        case CurveToBezierPathElement:
            out.cubicTo(e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x, e.points[2].y);
            break;
        case ClosePathBezierPathElement: out.closeSubpath(); break;
        }
    }
    out.setFillRule(path.windingRule() == EvenOddWindingRule ? Qt::OddEvenFill : Qt::WindingFill);
    return out;
}

BezierPath fromQPainterPath(const QPainterPath &path)
{
    BezierPath out;
    out.setWindingRule(path.fillRule() == Qt::OddEvenFill ? EvenOddWindingRule : NonZeroWindingRule);
    Point start, last;
    bool open = false;
    auto closeIfBack = [&] {
        if (open && start == last)
            out.closePath();
        open = false;
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const Point p{float(e.x), float(e.y)};
        switch (e.type) {
        case QPainterPath::MoveToElement:
            closeIfBack();
            out.moveToPoint(p);
            start = last = p;
            open = true;
            break;
        case QPainterPath::LineToElement:
            out.lineToPoint(p);
            last = p;
            break;
        case QPainterPath::CurveToElement:
            if (i + 2 < path.elementCount()) {
                const QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
                last = Point{float(end.x), float(end.y)};
                out.curveToPoint(last, p, Point{float(c2.x), float(c2.y)});
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement: break;
        }
    }
    closeIfBack();
    return out;
}

QtDash toQtDash(const std::vector<float> &pattern, float phase, float width, qreal deviceScale, qreal minimumPeriod,
                qreal capLength)
{
    QtDash dash;
    double sum = 0, evenSum = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const float v = pattern[i];
        if (!(v >= 0) || !std::isfinite(v))
            return dash;
        sum += v;
        evenSum += i % 2 ? 0 : v;
    }
    if (!(sum > 0))
        return dash;
    // An odd-length pattern repeats with on and off swapped, so it draws each length once
    // on and once off over two repeats.
    const bool odd = pattern.size() % 2;
    if (sum * deviceScale < minimumPeriod) {
        const double period = odd ? 2 * sum : sum, on = odd ? sum : evenSum;
        const double dashes = odd ? pattern.size() : pattern.size() / 2;
        // Each dash's caps add a cap length to the line it covers.
        dash.coverage = std::min(1.0, (on + dashes * capLength) / period);
        dash.finerThanDevice = true;
        return dash;
    }
    const qreal unit = width > 0 ? 1.0 / width : deviceScale;
    const int copies = odd ? 2 : 1;
    for (int c = 0; c < copies; ++c)
        for (float v : pattern)
            dash.pattern.append(v * unit);
    // A dash of no length still has its caps (a dot for round ones), which Qt's dasher leaves
    // out: it takes a length too short to see, from the gap after it. The pattern starts
    // half that length early, so that such a dash at the very end of a path begins before
    // the end (Qt starts no dash at or past the end).
    constexpr qreal shortest = 1e-3;
    bool lengthened = false;
    if (capLength > 0) {
        for (qsizetype i = 0; i < dash.pattern.size(); i += 2) {
            qreal &gap = dash.pattern[(i + 1) % dash.pattern.size()];
            if (dash.pattern[i] == 0 && gap > shortest) {
                dash.pattern[i] = shortest;
                gap -= shortest;
                lengthened = true;
            }
        }
    }
    dash.offset = (std::isfinite(phase) ? phase * unit : 0) + (lengthened ? shortest / 2 : 0);
    return dash;
}

namespace {

// The brush with its colour or tile made `opacity` times as opaque.
QBrush fadedBrush(const QBrush &brush, qreal opacity)
{
    if (opacity >= 1)
        return brush;
    QBrush faded = brush;
    if (brush.style() == Qt::TexturePattern) {
        const QImage tile = brush.textureImage();
        QImage image(tile.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setOpacity(opacity);
        painter.drawImage(0, 0, tile);
        painter.end();
        faded.setTextureImage(image);
    } else {
        QColor color = brush.color();
        color.setAlphaF(color.alphaF() * opacity);
        faded.setColor(color);
    }
    return faded;
}

}   // namespace

QPen penForPath(const BezierPath &path, const QBrush &brush, qreal deviceScale, qreal minimumDashPeriod,
                bool *dashesFinerThanDevice, qreal widestLine)
{
    float width = path.lineWidth() > 0 ? path.lineWidth() : 0.0f;
    if (widestLine > 0 && !(width <= widestLine))
        width = float(widestLine);
    const qreal capLength = path.lineCapStyle() == ButtLineCapStyle ? 0 : width;
    const QtDash dash = toQtDash(path.lineDash(), path.lineDashPhase(), width, deviceScale, minimumDashPeriod,
                                 capLength);
    if (dashesFinerThanDevice)
        *dashesFinerThanDevice = dash.finerThanDevice;
    QPen pen(fadedBrush(brush, dash.coverage), width);
    switch (path.lineCapStyle()) {
    case ButtLineCapStyle: pen.setCapStyle(Qt::FlatCap); break;
    case RoundLineCapStyle: pen.setCapStyle(Qt::RoundCap); break;
    case SquareLineCapStyle: pen.setCapStyle(Qt::SquareCap); break;
    }
    switch (path.lineJoinStyle()) {
    case MiterLineJoinStyle: pen.setJoinStyle(Qt::SvgMiterJoin); break;
    case RoundLineJoinStyle: pen.setJoinStyle(Qt::RoundJoin); break;
    case BevelLineJoinStyle: pen.setJoinStyle(Qt::BevelJoin); break;
    }
    pen.setMiterLimit(path.miterLimit());
    if (!dash.pattern.isEmpty()) {
        pen.setDashPattern(dash.pattern);
        pen.setDashOffset(dash.offset);
    }
    return pen;
}
