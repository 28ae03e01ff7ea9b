// Basic shapes and paths: geometry attributes, outlines in output coordinates, object infos.
#include "svg/svg_shapes.h"

#include "svg/svg_geometry.h"
#include "svg/svg_image.h"
#include "svg/svg_path_data.h"
#include "svg/svg_scanner.h"
#include "svg/svg_styles.h"

#include <cmath>
#include <optional>

namespace {

double viewBoxWidth(const SvgGraphicsState &s)
{
    return s.viewBox ? s.viewBox->size.width : 0;
}
double viewBoxHeight(const SvgGraphicsState &s)
{
    return s.viewBox ? s.viewBox->size.height : 0;
}

// Number pairs of a "points" attribute; reading ends at the first value that does not scan.
std::vector<std::pair<double, double>> pointPairs(const QString &value)
{
    std::vector<std::pair<double, double>> pairs;
    SvgScanner scanner(value, u", \t\n\r)");
    while (!scanner.isAtEnd()) {
        const auto x = scanner.scanDouble();
        if (!x)
            break;
        const auto y = scanner.scanDouble();
        if (!y)
            break;
        pairs.emplace_back(*x, *y);
    }
    return pairs;
}

// Fills the object info of a shape: the state, the outline, and for paths, polylines and
// polygons the marker copies in place of the state's marker references.
// The path with every sub-path of no length (a move followed only by segments back to its own
// point, or a close) made a segment too short to see along the user space's x axis, and left
// open: SVG draws the round or square caps of such a sub-path (a dot, or a square along that
// axis), where Qt's stroker, finding no direction, draws nothing. Butt caps draw nothing there.
BezierPath withCapsOfPointSubpaths(const BezierPath &path, const SvgGraphicsState &state)
{
    if (state.lineCap == ButtLineCapStyle)
        return path;
    const std::vector<PathElement> &elements = path.elements();
    const auto subpathEnd = [&](size_t start) {
        size_t end = start + 1;
        while (end < elements.size() && elements[end].kind != MoveToBezierPathElement)
            ++end;
        return end;
    };
    const auto isPoint = [&](size_t start, size_t end) {
        if (elements[start].kind != MoveToBezierPathElement || end == start + 1)
            return false;
        const Point p = elements[start].points[0];
        for (size_t i = start + 1; i < end; ++i)
            for (int k = 0; k < elements[i].pointCount(); ++k)
                if (elements[i].points[k] != p)
                    return false;
        return true;
    };
    bool any = false;
    for (size_t start = 0; start < elements.size() && !any; start = subpathEnd(start))
        any = isPoint(start, subpathEnd(start));
    if (!any)
        return path;
    // A hundredth of a page unit along the user space's x axis, as the page shows it.
    const double axisLength = std::hypot(state.ctm.m11, state.ctm.m21);
    const float dx = axisLength > 0 ? float(0.01 * state.ctm.m11 / axisLength) : 0.01f,
                dy = axisLength > 0 ? float(0.01 * state.ctm.m21 / axisLength) : 0;
    BezierPath result = path;
    result.removeAllPoints();
    for (size_t start = 0; start < elements.size(); start = subpathEnd(start)) {
        const size_t end = subpathEnd(start);
        if (isPoint(start, end)) {
            const Point p = elements[start].points[0];
            result.moveToPoint(p);
            result.lineToPoint(Point(p.x + dx, p.y + dy));
            continue;
        }
        for (size_t i = start; i < end; ++i) {
            const PathElement &e = elements[i];
            switch (e.kind) {
            case MoveToBezierPathElement: result.moveToPoint(e.points[0]); break;
            case LineToBezierPathElement: result.lineToPoint(e.points[0]); break;
            case CurveToBezierPathElement: result.curveToPoint(e.points[2], e.points[0], e.points[1]); break;
            case ClosePathBezierPathElement: result.closePath(); break;
            }
        }
    }
    return result;
}

// The shape's info; `vertices`, for the shapes that take markers, with the directions there
// (those of straight lines between them when left out).
void fillShapeInfo(SvgObjectInfo &info, SvgGraphicsState &&state, BezierPath path, const std::vector<Point> *vertices,
                   std::vector<SvgVertexDirections> directions = {})
{
    path = withCapsOfPointSubpaths(path, state);
    if (vertices) {
        if (directions.size() != vertices->size())
            directions = svgStraightDirections(*vertices, false);
        info.markerInfos = markerPaths(state, *vertices, directions);
        if (!state.context->markers.empty())
            state.context.edit().markers.clear();
        info.originalPoints = *vertices;
    }
    info.state = std::move(state);
    info.bezierPath = std::move(path);
    info.objectKind = SvgPathObject;
}

// Control distance, in radii, of the Bezier curve that best matches a quarter circle.
constexpr double QuarterCircleControl = 0.5522847498;

// The four-curve outline of an ellipse about (cx, cy), from its rightmost point through its
// lowest (where dashes start and run), built in user space and mapped through `m` (an affine
// map keeps a Bezier curve).
BezierPath cornerCurveEllipse(const SvgMatrix &m, double cx, double cy, double rx, double ry)
{
    const double kx = QuarterCircleControl * rx, ky = QuarterCircleControl * ry;
    BezierPath path;
    path.moveToPoint(m.map(cx + rx, cy));
    path.curveToPoint(m.map(cx, cy + ry), m.map(cx + rx, cy + ky), m.map(cx + kx, cy + ry));
    path.curveToPoint(m.map(cx - rx, cy), m.map(cx - kx, cy + ry), m.map(cx - rx, cy + ky));
    path.curveToPoint(m.map(cx, cy - ry), m.map(cx - rx, cy - ky), m.map(cx - kx, cy - ry));
    path.curveToPoint(m.map(cx + rx, cy), m.map(cx + kx, cy - ry), m.map(cx + rx, cy - ky));
    path.closePath();
    return path;
}

}   // namespace

SvgGraphicsState svgAttributePass(const SvgAttributes &attributes, const QString &tagName,
                                  const SvgGraphicsState &parent, const SvgGeometryReader &geometry)
{
    // The transform first: the element's clip path, mask and lengths are in the user space it
    // makes, wherever the attribute stands.
    SvgGraphicsState state = svgTransformed(attributes, parent);
    // The font size next: lengths in em and ex are of the element's own size, wherever its
    // font-size stands; read in its place again, a relative size would apply twice.
    for (const auto &[name, value] : attributes) {
        if (name == u"font-size")
            xmlStyle(name, value, state);
        else if (name == u"style")
            cssStyle(value, state, u"font-size");
    }
    const float fontSize = state.text->fontSize;
    for (const auto &[name, value] : attributes) {
        // mix-blend-mode is a CSS property only, never an attribute.
        if (name == u"class" || name == u"id" || name == u"transform" || name == u"mix-blend-mode"
            || name == u"font-size")
            continue;
        if (name == u"style") {
            cssStyle(value, state);
            if (state.text->fontSize != fontSize)
                state.text.edit().fontSize = fontSize;
        } else if (!geometry || !geometry(name, value, state)) {
            xmlStyle(name, value, state);
        }
    }
    return state;
}

void pathElement(const SvgAttributes &attributes, const SvgGraphicsState &parent, const QString &tagName,
                 SvgObjectInfo &info)
{
    std::optional<QString> d;
    SvgGraphicsState state = svgAttributePass(attributes, tagName, parent,
                                              [&](const QString &n, const QString &v, SvgGraphicsState &) {
                                                  if (n != u"d")
                                                      return false;
                                                  d = v;
                                                  return true;
                                              });
    if (!d)
        return;
    SvgPathData data = dToPath(*d, state);
    if (data.path.isEmpty())
        return;
    fillShapeInfo(info, std::move(state), std::move(data.path), &data.originalPoints, std::move(data.directions));
}

void circleElement(const SvgAttributes &attributes, const SvgGraphicsState &parent, const QString &tagName,
                   SvgObjectInfo &info)
{
    double cx = 0, cy = 0, r = 0;
    SvgGraphicsState state = svgAttributePass(attributes, tagName, parent,
                                              [&](const QString &n, const QString &v, SvgGraphicsState &s) {
                                                  if (n == u"cx")
                                                      cx = unitToPix(v, s, viewBoxWidth(s));
                                                  else if (n == u"cy")
                                                      cy = unitToPix(v, s, viewBoxHeight(s));
                                                  else if (n == u"r")
                                                      r = unitToPix(v, s, svgViewportDiagonal(s));
                                                  else
                                                      return false;
                                                  return true;
                                              });
    if (!(r > 0))
        return;
    // The outline starts at the rightmost point and runs through the lowest, where SVG starts
    // and runs a circle's dashes. A circle shown smaller than 0.7 page units keeps that radius
    // (a dot too small to see otherwise).
    const double shownRadius =
        std::sqrt(std::abs(double(state.ctm.m11) * state.ctm.m22 - double(state.ctm.m12) * state.ctm.m21)) * r;
    if (shownRadius > 0 && shownRadius < 0.7)
        r *= 0.7 / shownRadius;
    BezierPath path = cornerCurveEllipse(state.ctm, cx, cy, r, r);
    fillShapeInfo(info, std::move(state), std::move(path), nullptr);
}

void ellipseElement(const SvgAttributes &attributes, const SvgGraphicsState &parent, const QString &tagName,
                    SvgObjectInfo &info)
{
    double cx = 0, cy = 0;
    // A radius left out, "auto" or negative (refused) takes the other one.
    std::optional<double> rx, ry;
    auto radius = [](const QString &v, const SvgGraphicsState &s, double reference) -> std::optional<double> {
        const std::optional<double> length = svgLength(v, s, reference);
        return length && *length >= 0 ? length : std::nullopt;
    };
    SvgGraphicsState state = svgAttributePass(attributes, tagName, parent,
                                              [&](const QString &n, const QString &v, SvgGraphicsState &s) {
                                                  if (n == u"cx")
                                                      cx = unitToPix(v, s, viewBoxWidth(s));
                                                  else if (n == u"cy")
                                                      cy = unitToPix(v, s, viewBoxHeight(s));
                                                  else if (n == u"rx")
                                                      rx = radius(v, s, viewBoxWidth(s));
                                                  else if (n == u"ry")
                                                      ry = radius(v, s, viewBoxHeight(s));
                                                  else
                                                      return false;
                                                  return true;
                                              });
    if (!rx)
        rx = ry;
    if (!ry)
        ry = rx;
    if (!rx || !(*rx > 0) || !(*ry > 0))
        return;
    fillShapeInfo(info, std::move(state), cornerCurveEllipse(state.ctm, cx, cy, *rx, *ry), nullptr);
}

void polylineElement(const SvgAttributes &attributes, const SvgGraphicsState &parent, const QString &tagName,
                     SvgObjectInfo &info)
{
    std::vector<double> xs{0, 0}, ys{0, 0};
    auto setAt = [](std::vector<double> &list, size_t index, double value) {
        if (list.size() <= index)
            list.resize(index + 1, 0);
        list[index] = value;
    };
    SvgGraphicsState state = svgAttributePass(attributes, tagName, parent,
                                              [&](const QString &n, const QString &v, SvgGraphicsState &s) {
                                                  if (n == u"x1")
                                                      setAt(xs, 0, unitToPix(v, s, viewBoxWidth(s)));
                                                  else if (n == u"y1")
                                                      setAt(ys, 0, unitToPix(v, s, viewBoxHeight(s)));
                                                  else if (n == u"x2")
                                                      setAt(xs, 1, unitToPix(v, s, viewBoxWidth(s)));
                                                  else if (n == u"y2")
                                                      setAt(ys, 1, unitToPix(v, s, viewBoxHeight(s)));
                                                  else if (n == u"x")
                                                      xs.push_back(unitToPix(v, s, viewBoxWidth(s)));
                                                  else if (n == u"y")
                                                      ys.push_back(unitToPix(v, s, viewBoxHeight(s)));
                                                  else if (n == u"points") {
                                                      xs.clear();
                                                      ys.clear();
                                                      for (const auto &[x, y] : pointPairs(v)) {
                                                          xs.push_back(x);
                                                          ys.push_back(y);
                                                      }
                                                  } else {
                                                      return false;
                                                  }
                                                  return true;
                                              });
    if (xs.size() != ys.size() || xs.empty())
        return;
    std::vector<Point> vertices;
    BezierPath path;
    for (size_t i = 0; i < xs.size(); ++i) {
        vertices.push_back(Point(float(xs[i]), float(ys[i])));
        const Point p = state.ctm.map(xs[i], ys[i]);
        if (i == 0)
            path.moveToPoint(p);
        else
            path.lineToPoint(p);
    }
    fillShapeInfo(info, std::move(state), std::move(path), &vertices);
}

void polygonElement(const SvgAttributes &attributes, const SvgGraphicsState &parent, const QString &tagName,
                    SvgObjectInfo &info)
{
    bool rectangleMode = tagName == u"rect";
    double x = 0, y = 0, width = 0, height = 0, rx = -1, ry = -1;
    std::vector<std::pair<double, double>> points;
    SvgGraphicsState state = svgAttributePass(attributes, tagName, parent,
                                              [&](const QString &n, const QString &v, SvgGraphicsState &s) {
                                                  if (n == u"x") {
                                                      x = unitToPix(v, s, viewBoxWidth(s));
                                                      rectangleMode = true;
                                                  } else if (n == u"y") {
                                                      y = unitToPix(v, s, viewBoxHeight(s));
                                                      rectangleMode = true;
                                                  } else if (n == u"width") {
                                                      width = unitToPix(v, s, viewBoxWidth(s));
                                                      rectangleMode = true;
                                                  } else if (n == u"height") {
                                                      height = unitToPix(v, s, viewBoxHeight(s));
                                                  } else if (n == u"rx") {
                                                      // "auto", or what is no length, leaves the radius to the other one, as leaving it out does.
                                                      rx = unitToPix(v, s, viewBoxWidth(s), rx);
                                                      if (ry < 0)
                                                          ry = rx;
                                                  } else if (n == u"ry") {
                                                      ry = unitToPix(v, s, viewBoxHeight(s), ry);
                                                      if (rx < 0)
                                                          rx = ry;
                                                  } else if (n == u"points") {
                                                      points = pointPairs(v);
                                                      for (const auto &[px, py] : points) {
                                                          x = px;
                                                          y = py;
                                                      }
                                                      rectangleMode = false;
                                                  } else {
                                                      return false;
                                                  }
                                                  return true;
                                              });
    if (rectangleMode) {
        if (!(width > 0) || !(height > 0))
            return;
        points = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
    } else if (points.empty()) {
        return;
    }
    if (rx > 0 || ry > 0) {
        if (rx > width / 2)
            rx = width / 2;
        if (ry < 0)
            ry = rx;
        if (ry > height / 2)
            ry = height / 2;
        if (rx < 0)
            rx = ry;
        if (rx > width / 2)
            rx = width / 2;
    }
    std::vector<Point> vertices, mapped;
    for (const auto &[px, py] : points) {
        vertices.push_back(Point(float(px), float(py)));
        mapped.push_back(state.ctm.map(px, py));
    }
    BezierPath path;
    if (rx > 0 && ry > 0 && mapped.size() == 4) {
        // Quarter ellipses at the corners, built in user space and mapped through the whole
        // transform (an affine map keeps a Bezier curve), so rotated, scaled and skewed
        // rectangles keep their true corners. The outline starts at (x + rx, y), clockwise.
        const double k = QuarterCircleControl, right = x + width, bottom = y + height;
        const auto at = [&](double px, double py) { return state.ctm.map(px, py); };
        path.moveToPoint(at(x + rx, y));
        path.lineToPoint(at(right - rx, y));
        path.curveToPoint(at(right, y + ry), at(right - rx + k * rx, y), at(right, y + ry - k * ry));
        path.lineToPoint(at(right, bottom - ry));
        path.curveToPoint(at(right - rx, bottom), at(right, bottom - ry + k * ry), at(right - rx + k * rx, bottom));
        path.lineToPoint(at(x + rx, bottom));
        path.curveToPoint(at(x, bottom - ry), at(x + rx - k * rx, bottom), at(x, bottom - ry + k * ry));
        path.lineToPoint(at(x, y + ry));
        path.curveToPoint(at(x + rx, y), at(x, y + ry - k * ry), at(x + rx - k * rx, y));
        path.closePath();
    } else {
        path.appendBezierPathWithPoints(mapped.data(), int(mapped.size()));
        path.closePath();
    }
    // Markers go on paths, lines, polylines and polygons only; a polygon's closing line ends at
    // a vertex of its own, on the first point.
    if (rectangleMode && !state.context->markers.empty())
        state.context.edit().markers.clear();
    if (!rectangleMode)
        vertices.push_back(vertices.front());
    std::vector<SvgVertexDirections> directions = svgStraightDirections(vertices, !rectangleMode);
    fillShapeInfo(info, std::move(state), std::move(path), &vertices, std::move(directions));
}

SvgObjectInfo elementToObjInfo(const QString &name, const SvgAttributes &attributes, const SvgGraphicsState &state)
{
    SvgObjectInfo info;
    if (name == u"path")
        pathElement(attributes, state, name, info);
    else if (name == u"rect" || name == u"polygon")
        polygonElement(attributes, state, name, info);
    else if (name == u"circle")
        circleElement(attributes, state, name, info);
    else if (name == u"ellipse")
        ellipseElement(attributes, state, name, info);
    else if (name == u"line" || name == u"polyline")
        polylineElement(attributes, state, name, info);
    else if (name == u"image")
        imageElement(attributes, state, name, info);
    return info;
}
