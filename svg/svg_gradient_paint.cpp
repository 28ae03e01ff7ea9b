// Gradient paint servers: whether the document's gradient kinds hold one exactly, and how
// one is painted into a picture where they do not.
#include "svg/svg_gradient_paint.h"

#include "svg/svg_clipping.h"
#include "svg/svg_geometry.h"
#include "svg/svg_gradient_stops.h"
#include "svg/svg_radial_rows.h"
#include "svg/svg_scanner.h"
#include "svg/svg_shapes.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

// A coordinate of the gradient: in bounding-box units a fraction ("50%" or "0.5"), in user
// space a length against the viewport's width or height.
double coordinate(const SvgDefinition &server, const char *key, const SvgGraphicsState &state, bool vertical,
                  double fallback)
{
    const QString text = server.text(QLatin1String(key)).trimmed();
    if (text.isEmpty())
        return fallback;
    if (svgGradientInBoundingBox(server))
        return text.endsWith(u'%') ? svgLeadingDouble(text) / 100 : svgLeadingDouble(text);
    const double reference = !state.viewBox ? 0 : vertical ? state.viewBox->size.height : state.viewBox->size.width;
    return unitToPix(text, state, reference, fallback * reference);
}

// The gradient transform of the server, applied to user space before the element's.
QTransform gradientTransform(const SvgDefinition &server, const SvgGraphicsState &state)
{
    const QString text = server.text(QStringLiteral("gradientTransform"));
    if (text.trimmed().isEmpty())
        return QTransform();
    SvgGraphicsState identity = state;
    identity.resetTransform();
    return svgQtTransform(svgTransform(text, identity).ctm);
}

bool hasHardEdge(const std::vector<SvgStop> &stops)
{
    for (size_t i = 1; i < stops.size(); ++i)
        if (stops[i].offset <= stops[i - 1].offset)
            return true;
    return false;
}

// Stops a path object's own gradient holds at most. Each object keeps its own copy of them
// (archived colours, made again for every shape a gradient fills), where a picture's stops are
// made once for every shape: a gradient of thousands of stops filling thousands of shapes
// would take gigabytes and minutes as the objects' own.
constexpr size_t MaximumObjectGradientStops = 32;

bool near(double a, double b, double tolerance)
{
    return std::abs(a - b) <= tolerance;
}

}   // namespace

bool svgIsLinearGradient(const SvgDefinition &server)
{
    return server.gradientClass == u"SVGLinearGradient";
}
bool svgIsRadialGradient(const SvgDefinition &server)
{
    return server.gradientClass == u"SVGRadialGradient";
}
bool svgGradientInBoundingBox(const SvgDefinition &server)
{
    return server.text(QStringLiteral("gradientUnits")) != u"userSpaceOnUse";
}

// The gradient in its own coordinates, with the stops, spread and focal point of the server;
// nothing when SVG draws it as one colour (a line of no length, a radius of 0).
std::unique_ptr<QGradient> svgQtGradient(const SvgDefinition &server, const SvgGraphicsState &state)
{
    auto at = [&](const char *key, bool vertical, double fallback) {
        return coordinate(server, key, state, vertical, fallback);
    };
    std::unique_ptr<QGradient> gradient;
    bool reversed = false;
    const double half = svgGradientInBoundingBox(server) ? 0.5 : 0;
    if (svgIsLinearGradient(server)) {
        const QPointF start(at("X1", false, 0), at("Y1", true, 0)), end(at("X2", false, 1), at("Y2", true, 0));
        if (start == end)
            return nullptr;
        gradient = std::make_unique<QLinearGradient>(start, end);
    } else {
        const double cx = at("Cx", false, half), cy = at("Cy", true, half), r = at("R", false, half);
        if (!(r > 0))
            return nullptr;
        // A focal point outside the circle stays there: the gradient fills the cone the
        // focal point and the circle span (svgPaintGradient paints it).
        const double fx = at("fx", false, cx), fy = at("fy", true, cy);
        const double fr = std::max(0.0, at("fr", false, 0));
        // Qt draws nothing for a focal circle larger than the circle: the same circles taken
        // the other way round, with the stops reversed, draw it.
        if (fr > r) {
            gradient = std::make_unique<QRadialGradient>(QPointF(fx, fy), fr, QPointF(cx, cy), r);
            reversed = true;
        } else {
            gradient = std::make_unique<QRadialGradient>(QPointF(cx, cy), r, QPointF(fx, fy), fr);
        }
    }
    const QString spread = server.text(QStringLiteral("spreadMethod")).trimmed();
    gradient->setSpread(spread == u"reflect"  ? QGradient::ReflectSpread
                        : spread == u"repeat" ? QGradient::RepeatSpread
                                              : QGradient::PadSpread);
    QGradientStops stops = svgGradientStops(server, *state.tables);
    if (reversed) {
        std::reverse(stops.begin(), stops.end());
        for (QGradientStop &stop : stops)
            stop.first = 1 - stop.first;
    }
    gradient->setStops(stops);
    // SVG mixes the stops' colours and opacities each on their own: a transparent stop keeps
    // its colour (Qt would mix premultiplied colours, so that it turned black).
    gradient->setInterpolationMode(QGradient::ComponentInterpolation);
    return gradient;
}

// The user-space box of the element, for servers in bounding-box units; nothing for a box
// without area (SVG then paints nothing).
std::optional<QTransform> svgBoxTransform(const SvgObjectInfo &info)
{
    const std::optional<Rect> box = svgUserBounds(info);
    if (!box || !(box->size.width > 0 && box->size.height > 0))
        return std::nullopt;
    return QTransform(box->size.width, 0, 0, box->size.height, box->origin.x, box->origin.y);
}

// The map from the gradient's own coordinates to the page: its gradient transform, the
// element's box for a gradient in bounding-box units, the element's transform.
std::optional<QTransform> svgGradientToPage(const SvgObjectInfo &info, const SvgDefinition &server)
{
    QTransform toUser;
    if (svgGradientInBoundingBox(server)) {
        const auto box = svgBoxTransform(info);
        if (!box)
            return std::nullopt;
        toUser = *box;
    }
    return gradientTransform(server, info.state) * toUser * svgQtTransform(info.state.ctm);
}

// Where the path object's own gradient draws this fill exactly, as the object's rotation and
// centre offset: the linear kind runs across the object's box at any angle, from the corner
// behind to the corner ahead; the circular kind is circles about any point, out to a quarter
// of the box's width and height together. So a linear gradient is the object's when its
// colour changes at the rate and in the direction that angle gives and is halfway at the
// box's middle (across the box in any direction, in bounding-box or user units, under any
// gradient transform); a radial one when it stays circles on the page about its focal point,
// of the radius the box gives. Always of few stops, padded, without hard edges.
std::optional<SvgDocumentGradient> svgDocumentGradient(const SvgObjectInfo &info, const SvgDefinition &server)
{
    const QString spread = server.text(QStringLiteral("spreadMethod")).trimmed();
    if (server.stops.size() > MaximumObjectGradientStops || hasHardEdge(server.stops)
        || (!spread.isEmpty() && spread != u"pad") || !(svgIsLinearGradient(server) || svgIsRadialGradient(server)))
        return std::nullopt;
    const Rect bounds = info.bezierPath.bounds();
    const double w = bounds.size.width, h = bounds.size.height;
    const std::optional<QTransform> toPage = svgGradientToPage(info, server);
    const std::unique_ptr<QGradient> gradient = svgQtGradient(server, info.state);
    if (!(w > 0 && h > 0) || !toPage || !toPage->isInvertible() || !gradient)
        return std::nullopt;
    const QPointF middle(bounds.midX(), bounds.midY());
    if (gradient->type() == QGradient::LinearGradient) {
        const auto &linear = static_cast<const QLinearGradient &>(*gradient);
        const QPointF start = linear.start(), along = linear.finalStop() - start;
        const double squared = QPointF::dotProduct(along, along);
        const QTransform fromPage = toPage->inverted();
        // The place along the gradient of a point on the page, an affine function of it.
        const auto place = [&](QPointF p) { return QPointF::dotProduct(fromPage.map(p) - start, along) / squared; };
        const double atMiddle = place(middle);
        const QPointF rate(place(middle + QPointF(1, 0)) - atMiddle, place(middle + QPointF(0, 1)) - atMiddle);
        const double length = std::hypot(rate.x(), rate.y());
        if (!(length > 0))
            return std::nullopt;
        const double c = rate.x() / length, sn = -rate.y() / length;   // the angle's cosine and sine, y up
        const double across = std::abs(w * c) + std::abs(h * sn);
        if (!near(atMiddle, 0.5, 1e-4) || !near(length * across, 1, 1e-4))
            return std::nullopt;
        // The object draws its gradient at the opposite of its rotation.
        return SvgDocumentGradient{float(-std::atan2(sn, c) * 180 / 3.14159265358979323846), Point(0, 0)};
    }
    const auto &radial = static_cast<const QRadialGradient &>(*gradient);
    const QTransform &m = *toPage;
    const double columnX = std::hypot(m.m11(), m.m12()), columnY = std::hypot(m.m21(), m.m22());
    const bool keepsCircles = near(columnX, columnY, 1e-6 * columnX)
                              && near(m.m11() * m.m21() + m.m12() * m.m22(), 0, 1e-6 * columnX * columnX);
    if (!keepsCircles || radial.focalRadius() > 0 || radial.focalPoint() != radial.center())
        return std::nullopt;
    const QPointF centre = m.map(radial.center());
    if (!near(radial.radius() * columnX, (w + h) / 4, 1e-4 * (w + h)))
        return std::nullopt;
    // The offset of the circles' centre from the box's middle, in box sizes.
    return SvgDocumentGradient{0, Point(float((centre.x() - middle.x()) / w), float((centre.y() - middle.y()) / h))};
}

bool svgPaintGradient(const SvgObjectInfo &info, const SvgDefinition &server, QPainter &painter,
                      const QTransform &userToImage)
{
    QTransform toUser;   // gradient space to user space
    if (svgGradientInBoundingBox(server)) {
        const auto box = svgBoxTransform(info);
        if (!box)
            return false;
        toUser = *box;
    }
    // The gradient transform works in the gradient's own units (the box's, when it has them);
    // the gradient is painted in its own coordinates over the part of its plane the image shows.
    const QTransform toImage = gradientTransform(server, info.state) * toUser * userToImage;
    bool invertible = false;
    const QTransform fromImage = toImage.inverted(&invertible);
    if (!invertible)
        return false;
    const std::unique_ptr<QGradient> gradient = svgQtGradient(server, info.state);
    if (gradient && gradient->type() == QGradient::RadialGradient
        && svgFocalPointOutside(static_cast<const QRadialGradient &>(*gradient))) {
        const QSize size(painter.device()->width(), painter.device()->height());
        painter.save();
        painter.resetTransform();
        painter.drawImage(0, 0,
                          svgRadialGradientRows(static_cast<const QRadialGradient &>(*gradient), fromImage, size));
        painter.restore();
        return true;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient ? QBrush(*gradient) : QBrush(svgStopColor(server.stops.back())));
    painter.setTransform(toImage);
    painter.drawPolygon(fromImage.map(QPolygonF(QRectF(0, 0, painter.device()->width(), painter.device()->height()))));
    return true;
}
