// Gradient paint servers: whether the document's gradient kinds hold one exactly, and the
// image of one that they do not.
#include "svg/svg_paint_servers.h"

#include "platform/graphics/coverage_fill.h"
#include "platform/graphics/path_conversion.h"
#include "platform/image/bitmap_rep.h"
#include "svg/svg_clipping.h"
#include "svg/svg_copy_budget.h"
#include "svg/svg_definitions.h"
#include "svg/svg_geometry.h"
#include "svg/svg_gradient_stops.h"
#include "svg/svg_picture_resolution.h"
#include "svg/svg_scanner.h"
#include "svg/svg_shapes.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace {

bool isLinear(const SvgDefinition &server)
{
    return server.gradientClass == u"SVGLinearGradient";
}
bool isRadial(const SvgDefinition &server)
{
    return server.gradientClass == u"SVGRadialGradient";
}
bool inBoundingBox(const SvgDefinition &server)
{
    return server.text(QStringLiteral("gradientUnits")) != u"userSpaceOnUse";
}

// A coordinate of the gradient: in bounding-box units a fraction ("50%" or "0.5"), in user
// space a length against the viewport's width or height.
double coordinate(const SvgDefinition &server, const char *key, const SvgGraphicsState &state, bool vertical,
                  double fallback)
{
    const QString text = server.text(QLatin1String(key)).trimmed();
    if (text.isEmpty())
        return fallback;
    if (inBoundingBox(server))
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

// The gradient in its own coordinates, with the stops, spread and focal point of the server;
// nothing when SVG draws it as one colour (a line of no length, a radius of 0).
std::unique_ptr<QGradient> qtGradient(const SvgDefinition &server, const SvgGraphicsState &state)
{
    auto at = [&](const char *key, bool vertical, double fallback) {
        return coordinate(server, key, state, vertical, fallback);
    };
    std::unique_ptr<QGradient> gradient;
    const double half = inBoundingBox(server) ? 0.5 : 0;
    if (isLinear(server)) {
        const QPointF start(at("X1", false, 0), at("Y1", true, 0)), end(at("X2", false, 1), at("Y2", true, 0));
        if (start == end)
            return nullptr;
        gradient = std::make_unique<QLinearGradient>(start, end);
    } else {
        const double cx = at("Cx", false, half), cy = at("Cy", true, half), r = at("R", false, half);
        if (!(r > 0))
            return nullptr;
        double fx = at("fx", false, cx), fy = at("fy", true, cy);
        // A focal point outside the circle is moved onto it, just inside.
        const double distance = std::hypot(fx - cx, fy - cy);
        if (distance > r * 0.999) {
            fx = cx + (fx - cx) * r * 0.999 / distance;
            fy = cy + (fy - cy) * r * 0.999 / distance;
        }
        gradient = std::make_unique<QRadialGradient>(QPointF(cx, cy), r, QPointF(fx, fy),
                                                     std::max(0.0, at("fr", false, 0)));
    }
    const QString spread = server.text(QStringLiteral("spreadMethod")).trimmed();
    gradient->setSpread(spread == u"reflect"  ? QGradient::ReflectSpread
                        : spread == u"repeat" ? QGradient::RepeatSpread
                                              : QGradient::PadSpread);
    gradient->setStops(svgGradientStops(server, *state.tables));
    // SVG mixes the stops' colours and opacities each on their own: a transparent stop keeps
    // its colour (Qt would mix premultiplied colours, so that it turned black).
    gradient->setInterpolationMode(QGradient::ComponentInterpolation);
    return gradient;
}

// The pixels of a picture over `frame` on the page: at the import's resolution, within what
// one picture holds and what the import's budget of pixels for all its pictures has left,
// which is charged for them.
QSize pictureSize(const Rect &frame, SvgImportTables &tables)
{
    const QSize size = svgPicturePixels(frame.size, tables.picturePixelsPerPoint,
                                        SvgMaximumPicturePixels - tables.picturePixels);
    tables.picturePixels += double(size.width()) * size.height();
    return size;
}

// What shapes share the picture of a paint by: the server, the element's user space and
// viewport, and the opacity. Nothing for a paint that depends on the shape's box, or inside a
// pattern's tile (where nested patterns end at the depth bound).
std::optional<QString> sharedPictureKey(const SvgDefinition &server, const SvgGraphicsState &state, float opacity)
{
    const bool inUserSpace = isLinear(server) || isRadial(server)
                                 ? !inBoundingBox(server)
                                 : server.gradientClass == u"SVGPattern"
                                       && server.text(QStringLiteral("patternUnits")) == u"userSpaceOnUse"
                                       && server.text(QStringLiteral("patternContentUnits")) != u"objectBoundingBox";
    if (!inUserSpace || state.tables->patternDepth > 0)
        return std::nullopt;
    const SvgMatrix &m = state.ctm;
    const Size viewport = state.viewBox ? state.viewBox->size : Size();
    return QString::asprintf("%p %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g", static_cast<const void *>(&server),
                             double(m.m11), double(m.m12), double(m.m21), double(m.m22), double(m.tX), double(m.tY),
                             double(viewport.width), double(viewport.height), double(opacity));
}

// The info of a picture of the paint over `frame`, shown clipped to the outline (within the
// info's clip).
SvgObjectInfo pictureInfo(const SvgObjectInfo &info, const SvgClip &outline, const Image &picture, const Rect &frame)
{
    SvgObjectInfo imageInfo;
    imageInfo.objectKind = SvgImageObject;
    imageInfo.state = info.state;
    imageInfo.image = picture;
    imageInfo.imageFrame = frame;
    imageInfo.clip = info.clip ? svgIntersectedClip(outline, *info.clip) : outline;
    return imageInfo;
}

// The image of a paint over the box of `outline` (the fill's outline, or the stroke's) on the
// page, and the info that shows it clipped to the outline; nothing when the outline has no
// area or the paint paints nothing. Shapes in one user space painted by the same server
// (`shareKey`) share one picture over the page once their own pictures would hold more
// pixels than it: a gradient or pattern used by thousands of shapes is drawn, held and
// written once, not once for each, while one used by a few small shapes keeps pictures of
// their size.
std::optional<SvgObjectInfo> filledImage(const SvgObjectInfo &info, const SvgClip &outline, float opacity,
                                         const SvgFillPainter &paint, const std::optional<QString> &shareKey)
{
    // The picture covers only what shows of the outline within the clip.
    Rect bounds = outline.path.bounds();
    if (info.clip)
        bounds = intersectionRect(bounds, info.clip->path.bounds());
    if (!(bounds.size.width > 0 && bounds.size.height > 0))
        return std::nullopt;
    SvgImportTables &tables = *info.state.tables;
    SvgSharedFillPicture *shared = shareKey ? &tables.sharedFillPictures[*shareKey] : nullptr;
    const auto fullPixels = [&tables](const Rect &r) {
        return svgFullPicturePixels(r.size, tables.picturePixelsPerPoint);
    };
    if (shared && !shared->picture.isValid() && !shared->paintsNothing && !tables.page.isEmpty()
        && containsRect(tables.page, bounds) && shared->pixelsDrawn + fullPixels(bounds) > fullPixels(tables.page)) {
        shared->frame = tables.page;
        shared->picture = svgPaintedPicture(shared->frame, info.state.ctm, opacity, paint, tables);
        shared->paintsNothing = !shared->picture.isValid();
    }
    if (shared && shared->paintsNothing)
        return std::nullopt;
    if (shared && shared->picture.isValid() && containsRect(shared->frame, bounds))
        return pictureInfo(info, outline, shared->picture, shared->frame);
    const Image picture = svgPaintedPicture(bounds, info.state.ctm, opacity, paint, tables);
    if (!picture.isValid())
        return std::nullopt;
    if (shared)
        shared->pixelsDrawn += fullPixels(bounds);
    return pictureInfo(info, outline, picture, bounds);
}

// The user-space box of the element, for servers in bounding-box units; nothing for a box
// without area (SVG then paints nothing).
std::optional<QTransform> boxTransform(const SvgObjectInfo &info)
{
    const std::optional<Rect> box = svgUserBounds(info);
    if (!box || !(box->size.width > 0 && box->size.height > 0))
        return std::nullopt;
    return QTransform(box->size.width, 0, 0, box->size.height, box->origin.x, box->origin.y);
}

// The map from the gradient's own coordinates to the page: its gradient transform, the
// element's box for a gradient in bounding-box units, the element's transform.
std::optional<QTransform> gradientToPage(const SvgObjectInfo &info, const SvgDefinition &server)
{
    QTransform toUser;
    if (inBoundingBox(server)) {
        const auto box = boxTransform(info);
        if (!box)
            return std::nullopt;
        toUser = *box;
    }
    return gradientTransform(server, info.state) * toUser * svgQtTransform(info.state.ctm);
}

bool near(double a, double b, double tolerance)
{
    return std::abs(a - b) <= tolerance;
}

// Where the path object's own gradient draws this fill exactly, as the object's rotation and
// centre offset: the linear kind runs across the object's box at any angle, from the corner
// behind to the corner ahead; the circular kind is circles about any point, out to a quarter
// of the box's width and height together. So a linear gradient is the object's when its
// colour changes at the rate and in the direction that angle gives and is halfway at the
// box's middle (across the box in any direction, in bounding-box or user units, under any
// gradient transform); a radial one when it stays circles on the page about its focal point,
// of the radius the box gives. Always of few stops, padded, without hard edges.
std::optional<SvgDocumentGradient> documentGradient(const SvgObjectInfo &info, const SvgDefinition &server)
{
    const QString spread = server.text(QStringLiteral("spreadMethod")).trimmed();
    if (server.stops.size() > MaximumObjectGradientStops || hasHardEdge(server.stops)
        || (!spread.isEmpty() && spread != u"pad") || !(isLinear(server) || isRadial(server)))
        return std::nullopt;
    const Rect bounds = info.bezierPath.bounds();
    const double w = bounds.size.width, h = bounds.size.height;
    const std::optional<QTransform> toPage = gradientToPage(info, server);
    const std::unique_ptr<QGradient> gradient = qtGradient(server, info.state);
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

bool paintGradient(const SvgObjectInfo &info, const SvgDefinition &server, QPainter &painter,
                   const QTransform &userToImage)
{
    QTransform toUser;   // gradient space to user space
    if (inBoundingBox(server)) {
        const auto box = boxTransform(info);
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
    const std::unique_ptr<QGradient> gradient = qtGradient(server, info.state);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient ? QBrush(*gradient) : QBrush(svgStopColor(server.stops.back())));
    painter.setTransform(toImage);
    painter.drawPolygon(fromImage.map(QPolygonF(QRectF(0, 0, painter.device()->width(), painter.device()->height()))));
    return true;
}

// Draws a content info of a pattern tile: its image, or its outline filled in a plain colour
// or a gradient and stroked in a plain colour.
void paintContent(QPainter &painter, const SvgObjectInfo &info, const QTransform &contentToTile)
{
    const SvgGraphicsState &s = info.state;
    painter.setTransform(contentToTile);
    if (info.clip) {
        QPainterPath clip = toQPainterPath(info.clip->path);
        clip.setFillRule(info.clip->rule == 1 ? Qt::OddEvenFill : Qt::WindingFill);
        painter.setClipPath(clip);
    } else {
        painter.setClipping(false);
    }
    if (info.objectKind == SvgImageObject) {
        const Rect &f = info.imageFrame;
        painter.drawImage(QRectF(f.origin.x, f.origin.y, f.size.width, f.size.height), info.image.toQImage());
        return;
    }
    auto qtColor = [&](const Color &c, float alpha) {
        return QColor::fromRgbF(c.redComponent(), c.greenComponent(), c.blueComponent(),
                                std::clamp(c.alphaComponent() * alpha, 0.0f, 1.0f));
    };
    QPainterPath path = toQPainterPath(info.bezierPath);
    path.setFillRule(s.fillRule == 1 ? Qt::OddEvenFill : Qt::WindingFill);
    std::optional<bool> byRows;   // the fill's decision, which the stroke takes
    if (info.documentGradient && s.fillColor.server) {
        // A gradient the document would draw on the object itself is painted here.
        const std::optional<QTransform> toPage = gradientToPage(info, *s.fillColor.server);
        const std::unique_ptr<QGradient> gradient = qtGradient(*s.fillColor.server, s);
        if (toPage && toPage->isInvertible() && gradient) {
            QBrush brush(*gradient);
            brush.setTransform(*toPage);
            painter.setOpacity(std::clamp(double(s.fillOpacity * s.effectiveOpacity()), 0.0, 1.0));
            painter.fillPath(path, brush);
            painter.setOpacity(1);
        }
    } else if (s.fillColor.color && s.fillColor.color->alphaComponent() > 0)
        byRows = fillPathByRows(painter, path, qtColor(*s.fillColor.color, s.fillOpacity * s.effectiveOpacity()));
    if (s.strokeColor.color && s.strokeColor.color->alphaComponent() > 0 && s.strokeWidth > 0) {
        const double scale = 0.5 * (std::abs(s.scaleX) + std::abs(s.scaleY));
        QPen pen(qtColor(*s.strokeColor.color, s.strokeOpacity * s.effectiveOpacity()), s.strokeWidth * scale);
        pen.setCapStyle(s.lineCap == 1 ? Qt::RoundCap : s.lineCap == 2 ? Qt::SquareCap : Qt::FlatCap);
        pen.setJoinStyle(s.lineJoin == 1 ? Qt::RoundJoin : s.lineJoin == 2 ? Qt::BevelJoin : Qt::SvgMiterJoin);
        pen.setMiterLimit(s.miterLimit);
        strokePathByRows(painter, path, pen, byRows);
    }
}

// Patterns nest at most this deep (a pattern whose content uses itself ends here).
constexpr int MaximumPatternDepth = 4;
// Pixels of the pattern tiles kept for other shapes that use the same tile, and of one tile
// (a larger tile is drawn at a lower resolution).
constexpr double MaximumKeptTilePixels = 16e6;
constexpr double MaximumTilePixels = 4e6;

// The pattern's tile of the given size, its content drawn under `toTile`: drawn once for all
// the shapes that show the same tile (a pattern in user space, used by many shapes), each
// drawing charged against the import's bounds; a null image once the import is refused.
// A tile inside another pattern's tile is drawn each time and not kept: it leaves out the
// patterns that contain it, which a tile of the same pattern elsewhere shows. A tile that
// `wraps` shows its content moved under `toTile` and what leaves it on the right or bottom
// coming back in on the left or top.
QImage patternTile(const SvgDefinition &pattern, const QSize &tileSize, const QTransform &toTile, bool wraps)
{
    SvgImportTables &tables = *pattern.state->tables;
    const bool kept = tables.patternDepth == 0;
    const QString key = QString::asprintf("%p %d %d %.9g %.9g %.9g %.9g %.9g %.9g %d",
                                          static_cast<const void *>(&pattern), tileSize.width(), tileSize.height(),
                                          toTile.m11(), toTile.m12(), toTile.m21(), toTile.m22(), toTile.dx(),
                                          toTile.dy(), int(wraps));
    if (const auto found = tables.patternTiles.constFind(key); kept && found != tables.patternTiles.cend())
        return *found;
    if (!svgChargeInstances(tables, pattern, 1, false))
        return QImage();
    QImage tile(tileSize, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    {
        QPainter tilePainter(&tile);
        tilePainter.setRenderHint(QPainter::Antialiasing);
        SvgGraphicsState content = *pattern.state;
        content.resetTransform();
        content.removeClip();
        ++tables.patternDepth;
        for (xmlNode *element : pattern.elements) {
            std::vector<SvgObjectInfo> drawn;
            SvgObjectInfo child = elementToObjInfo(svgQualifiedName(element), svgAttributes(element), content);
            if (child.isEmpty() || !child.state.isDrawn())
                continue;
            child.clip = svgInfoClip(child);
            svgAppendFilledPath(std::move(child), drawn);
            const int w = tileSize.width(), h = tileSize.height();
            for (const SvgObjectInfo &part : drawn)
                for (const QPoint &copy :
                     wraps ? std::vector<QPoint>{{0, 0}, {-w, 0}, {0, -h}, {-w, -h}} : std::vector<QPoint>{{0, 0}})
                    paintContent(tilePainter, part, toTile * QTransform::fromTranslate(copy.x(), copy.y()));
        }
        --tables.patternDepth;
    }
    const double pixels = double(tileSize.width()) * tileSize.height();
    if (kept && tables.keptTilePixels + pixels <= MaximumKeptTilePixels) {
        tables.keptTilePixels += pixels;
        tables.patternTiles.insert(key, tile);
    }
    return tile;
}

bool paintPattern(const SvgObjectInfo &info, const SvgDefinition &pattern, QPainter &painter,
                  const QTransform &userToImage)
{
    if (!pattern.state)
        return false;
    SvgImportTables &tables = *pattern.state->tables;
    // A pattern whose tiles are filled by itself paints nothing there; a chain of patterns
    // ends at the depth bound.
    const SvgInstantiation instantiation(tables, pattern);
    if (!instantiation.entered() || tables.patternDepth >= MaximumPatternDepth)
        return false;
    // The tile in pattern space, and the pattern space on the image.
    double x = pattern.patternX, y = pattern.patternY, w = pattern.patternWidth, h = pattern.patternHeight;
    QTransform contentInTile;   // content units to the tile's own space (origin at its corner)
    const std::optional<QTransform> box = boxTransform(info);
    if (pattern.text(QStringLiteral("patternUnits")) != u"userSpaceOnUse") {
        if (!box)
            return false;
        x = box->dx() + x * box->m11();
        y = box->dy() + y * box->m22();
        w *= box->m11();
        h *= box->m22();
    }
    if (!(w > 0 && h > 0))
        return false;
    if (pattern.patternHasViewBox) {
        const Rect &vb = pattern.patternViewBox;
        if (!(vb.size.width > 0 && vb.size.height > 0))
            return false;
        const Rect fitted = svgFittedRect(vb.size, Rect(0, 0, float(w), float(h)), pattern.patternAspectRatio);
        const double sx = fitted.size.width / vb.size.width, sy = fitted.size.height / vb.size.height;
        contentInTile = QTransform(sx, 0, 0, sy, fitted.origin.x - vb.origin.x * sx,
                                   fitted.origin.y - vb.origin.y * sy);
    } else if (pattern.text(QStringLiteral("patternContentUnits")) == u"objectBoundingBox") {
        if (!box)
            return false;
        contentInTile = QTransform(box->m11(), 0, 0, box->m22(), 0, 0);
    }
    SvgGraphicsState identity = *pattern.state;
    identity.resetTransform();
    const QTransform patternToImage = svgQtTransform(
                                          svgTransform(pattern.text(QStringLiteral("patternTransform")), identity).ctm)
                                      * userToImage;
    // The tile at the resolution it shows with on the image. A tile smaller than a pixel
    // there is drawn into one pixel that repeats pixel by pixel: what the image can show of
    // tiles finer than its pixels is their average.
    const double scale = std::max(1e-3, std::sqrt(std::abs(patternToImage.determinant())));
    const double tileScale = std::min(scale, std::sqrt(MaximumTilePixels / (w * h)));
    const double shownWidth = std::max(w, 1 / scale), shownHeight = std::max(h, 1 / scale);
    // Sides a rounding error over a whole pixel (a fraction of the box kept as a float) are
    // not rounded up to one pixel more: the tile would then be squeezed into its place.
    const auto pixels = [](double length) { return std::max(1, int(std::ceil(length - 1e-3))); };
    const QSize tileSize(pixels(w * tileScale), pixels(h * tileScale));
    QTransform toTile = contentInTile * QTransform::fromScale(tileSize.width() / w, tileSize.height() / h);
    QTransform tileToImage = QTransform::fromScale(shownWidth / tileSize.width(), shownHeight / tileSize.height())
                             * QTransform::fromTranslate(x, y) * patternToImage;
    // Qt places a tile that is only moved on the image at whole pixels: the part of the move
    // short of a whole pixel is made in the tile instead, its content wrapping around.
    const QPointF part(tileToImage.dx() - std::floor(tileToImage.dx()),
                       tileToImage.dy() - std::floor(tileToImage.dy()));
    const bool wraps = tileToImage.type() <= QTransform::TxTranslate && !part.isNull();
    if (wraps) {
        toTile *= QTransform::fromTranslate(part.x(), part.y());
        tileToImage = QTransform::fromTranslate(std::floor(tileToImage.dx()), std::floor(tileToImage.dy()));
    }
    const QImage tile = patternTile(pattern, tileSize, toTile, wraps);
    if (tile.isNull())
        return false;
    QBrush brush(tile);
    brush.setTransform(tileToImage);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.resetTransform();
    // Tiles that are turned, or start between pixels, are sampled between their pixels: taken
    // pixel by pixel they would show jagged and up to half a pixel off their place.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawRect(QRect(0, 0, painter.device()->width(), painter.device()->height()));
    return true;
}

// Whether the matrix scales some directions more than others, which a stroke of one width
// on the page cannot show: its columns differ in length or are not at right angles.
bool stretches(const SvgMatrix &m)
{
    const double a = std::hypot(m.m11, m.m21), b = std::hypot(m.m12, m.m22);
    const double tolerance = 1e-3 * std::max(a, b);
    return std::abs(a - b) > tolerance || std::abs(m.m11 * m.m12 + m.m21 * m.m22) > tolerance * std::max(a, b);
}

// The outline a stroke covers on the page, under the element's width, caps, joins and dashes:
// stroked in user space and mapped to the page, so that a stretched or skewed stroke takes the
// shape its transform gives it.
SvgClip strokeOutline(const SvgObjectInfo &info)
{
    const SvgGraphicsState &s = info.state;
    const QTransform toPage = svgQtTransform(s.ctm);
    bool invertible = false;
    const QTransform toUser = toPage.inverted(&invertible);
    // A transform that flattens everything leaves the page path as it is, at the mean scale.
    const double scale = invertible ? 1 : 0.5 * (std::abs(s.scaleX) + std::abs(s.scaleY));
    QPainterPathStroker stroker;
    stroker.setWidth(s.strokeWidth * scale);
    stroker.setCapStyle(s.lineCap == 1 ? Qt::RoundCap : s.lineCap == 2 ? Qt::SquareCap : Qt::FlatCap);
    stroker.setJoinStyle(s.lineJoin == 1 ? Qt::RoundJoin : s.lineJoin == 2 ? Qt::BevelJoin : Qt::SvgMiterJoin);
    stroker.setMiterLimit(s.miterLimit);
    if (!s.dashArray.empty() && s.strokeWidth > 0) {
        QList<qreal> dashes;
        for (float dash : s.dashArray)
            dashes.append(dash / s.strokeWidth);
        if (dashes.size() % 2 == 1)
            dashes += dashes;
        stroker.setDashPattern(dashes);
        // The offset is kept in page units, along the user space's x axis.
        const double userOffset = invertible && s.scaleX != 0 ? s.dashOffset / s.scaleX : s.dashOffset;
        stroker.setDashOffset(userOffset / s.strokeWidth);
    }
    const QPainterPath path = toQPainterPath(info.bezierPath);
    QPainterPath outline = invertible ? toPage.map(stroker.createStroke(toUser.map(path))) : stroker.createStroke(path);
    outline.setFillRule(Qt::WindingFill);
    return SvgClip{fromQPainterPath(outline.simplified()), 0};
}

// The painter of a gradient or pattern server; nothing for a server of another kind.
std::optional<SvgFillPainter> serverPainter(const SvgObjectInfo &info, const SvgDefinitionRef &server)
{
    if (isLinear(*server) || isRadial(*server))
        return SvgFillPainter([&info, server](QPainter &painter, const QTransform &userToImage) {
            return paintGradient(info, *server, painter, userToImage);
        });
    if (server->gradientClass == u"SVGPattern")
        return SvgFillPainter([&info, server](QPainter &painter, const QTransform &userToImage) {
            return paintPattern(info, *server, painter, userToImage);
        });
    return std::nullopt;
}

// A gradient of fewer than two stops paints as one colour (the one stop's), or not at all.
std::optional<SvgPaint> plainPaint(const SvgDefinition &server)
{
    if (!(isLinear(server) || isRadial(server)) || server.stops.size() >= 2)
        return std::nullopt;
    const SvgStop only = server.stops.empty() ? SvgStop{0, svgColor(0, 0, 0, 0), 0} : server.stops.front();
    return SvgPaint{svgColorWithAlpha(only.color, float(only.color.alphaComponent()) * only.opacity), nullptr};
}

// Appends the parts of a painted path in its paint order: the fill (the path filling, or the
// image of its fill), the stroke (the path stroking, or the image of its stroke) and the
// markers, which go with the part drawn just before them (or, when first, just after them).
// A path that fills and then strokes stays one object.
void appendInPaintOrder(SvgObjectInfo &&path, std::optional<SvgObjectInfo> &&fillImage,
                        std::optional<SvgObjectInfo> &&strokeImage, std::vector<SvgObjectInfo> &&markers,
                        std::vector<SvgObjectInfo> &out)
{
    const SvgGraphicsState &s = path.state;
    const bool filled = !s.fillColor.isColor() || s.fillColor.color->alphaComponent() > 0;
    const bool stroked = s.strokeColor.color && s.strokeColor.color->alphaComponent() > 0;
    const SvgPaint none{svgColor(0, 0, 0, 0), nullptr};
    const std::array<SvgPaintPart, 3> order = s.paintOrder;
    const size_t first = out.size();
    bool markersPlaced = markers.empty(), markersWaiting = false;
    for (size_t k = 0; k < order.size(); ++k) {
        const SvgPaintPart part = order[k];
        if (part == SvgPaintPart::Markers) {
            if (out.size() > first)
                out.back().markerInfos = std::move(markers);
            else
                markersWaiting = true;
            markersPlaced = out.size() > first;
            continue;
        }
        std::optional<SvgObjectInfo> piece;
        if (part == SvgPaintPart::Fill && fillImage) {
            piece = std::move(fillImage);
        } else if (part == SvgPaintPart::Stroke && strokeImage) {
            piece = std::move(strokeImage);
        } else if (part == SvgPaintPart::Fill && filled) {
            piece = path;
            // A plain stroke drawn right after the fill stays in the same object.
            const bool strokeNext = k + 1 < order.size() && order[k + 1] == SvgPaintPart::Stroke && !strokeImage;
            if (strokeNext)
                ++k;
            else
                piece->state.strokeColor = none;
        } else if (part == SvgPaintPart::Stroke && stroked) {
            piece = path;
            piece->state.fillColor = none;
        }
        if (!piece)
            continue;
        if (markersWaiting) {
            piece->markerInfos = std::move(markers);
            piece->markersFirst = true;
            markersWaiting = false;
            markersPlaced = true;
        }
        out.push_back(std::move(*piece));
    }
    if (!markersPlaced) {
        // Nothing of the path shows: it stays, unpainted, for its markers.
        path.state.fillColor = path.state.strokeColor = none;
        path.markerInfos = std::move(markers);
        out.push_back(std::move(path));
    }
}

// A text run that fills and outlines its glyphs, with the stroke before the fill in its paint
// order: a run that only outlines them (a positive stroke width), under one that only fills.
void appendTextInPaintOrder(SvgObjectInfo &&info, std::vector<SvgObjectInfo> &out)
{
    const std::array<SvgPaintPart, 3> &order = info.state.paintOrder;
    const auto stroke = std::find(order.begin(), order.end(), SvgPaintPart::Stroke);
    const auto fill = std::find(order.begin(), order.end(), SvgPaintPart::Fill);
    const std::optional<float> width = info.text->attributes.strokeWidth;
    if (stroke > fill || !width || *width >= 0) {
        out.push_back(std::move(info));
        return;
    }
    SvgObjectInfo outline = info;
    auto outlineRun = std::make_shared<SvgTextRun>(*info.text);
    outlineRun->attributes.strokeWidth = -*width;
    outline.text = std::move(outlineRun);
    auto fillRun = std::make_shared<SvgTextRun>(*info.text);
    fillRun->attributes.strokeWidth = 0.0f;
    info.text = std::move(fillRun);
    out.push_back(std::move(outline));
    out.push_back(std::move(info));
}

}   // namespace

Image svgPaintedPicture(const Rect &frame, const SvgMatrix &ctm, float opacity, const SvgFillPainter &paint,
                        SvgImportTables &tables)
{
    const QSize size = pictureSize(frame, tables);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        const QTransform toPixels = QTransform::fromTranslate(-frame.origin.x, -frame.origin.y)
                                    * QTransform::fromScale(double(size.width()) / frame.size.width,
                                                            double(size.height()) / frame.size.height);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(std::clamp(double(opacity), 0.0, 1.0));
        if (!paint(painter, svgQtTransform(ctm) * toPixels))
            return Image();
    }
    BitmapRep bitmap(image);
    bitmap.setSize(frame.size);
    return Image(bitmap);
}

void svgAppendFilledPath(SvgObjectInfo &&info, std::vector<SvgObjectInfo> &out)
{
    SvgGraphicsState &state = info.state;
    if (info.objectKind == SvgTextObject)
        return appendTextInPaintOrder(std::move(info), out);
    if (info.objectKind != SvgPathObject) {
        out.push_back(std::move(info));
        return;
    }
    for (SvgPaint *paint : {&state.fillColor, &state.strokeColor})
        if (paint->server)
            if (const auto plain = plainPaint(*paint->server))
                *paint = *plain;
    const SvgDefinitionRef fill = state.fillColor.isColor() ? nullptr : state.fillColor.server;
    const SvgDefinitionRef stroke = state.strokeColor.isColor() ? nullptr : state.strokeColor.server;
    if (fill)
        info.documentGradient = documentGradient(info, *fill);
    const bool imageFill = fill && !info.documentGradient;
    const bool usualOrder = state.paintOrder[0] == SvgPaintPart::Fill && state.paintOrder[1] == SvgPaintPart::Stroke;
    // A plain stroke that its transform stretches or skews is drawn as its outline, filled:
    // the document's strokes have one width all round.
    const bool stretchedStroke = !stroke && state.strokeColor.color && state.strokeColor.color->alphaComponent() > 0
                                 && state.strokeWidth > 0 && stretches(state.ctm);
    if (!imageFill && !stroke && !stretchedStroke && usualOrder) {
        out.push_back(std::move(info));
        return;
    }
    std::optional<SvgObjectInfo> fillImage;
    if (imageFill) {
        const float opacity = state.fillOpacity * state.effectiveOpacity();
        if (const auto painter = serverPainter(info, fill))
            fillImage = filledImage(info, SvgClip{info.bezierPath, state.fillRule}, opacity, *painter,
                                    sharedPictureKey(*fill, state, opacity));
        state.fillColor = SvgPaint{svgColor(0, 0, 0, 0), nullptr};
    }
    std::optional<SvgObjectInfo> strokeImage;
    if (stroke) {
        const float opacity = state.strokeOpacity * state.effectiveOpacity();
        if (const auto painter = serverPainter(info, stroke); painter && state.strokeWidth > 0)
            strokeImage = filledImage(info, strokeOutline(info), opacity, *painter,
                                      sharedPictureKey(*stroke, state, opacity));
        state.strokeColor = SvgPaint{svgColor(0, 0, 0, 0), nullptr};
    }
    if (stretchedStroke) {
        SvgObjectInfo outline = info;
        outline.markerInfos.clear();
        outline.documentGradient.reset();
        outline.bezierPath = strokeOutline(info).path;
        outline.state.fillColor = state.strokeColor;
        outline.state.fillOpacity = state.strokeOpacity;
        outline.state.fillRule = 0;
        outline.state.strokeColor = SvgPaint{svgColor(0, 0, 0, 0), nullptr};
        strokeImage = std::move(outline);
        state.strokeColor = SvgPaint{svgColor(0, 0, 0, 0), nullptr};
    }
    std::vector<SvgObjectInfo> markers = std::move(info.markerInfos);
    info.markerInfos.clear();
    appendInPaintOrder(std::move(info), std::move(fillImage), std::move(strokeImage), std::move(markers), out);
}

std::vector<SvgObjectInfo> svgPaintOver(const BezierPath &area, const SvgPaint &paint, float opacity,
                                        const SvgObjectInfo &shape)
{
    std::vector<SvgObjectInfo> out;
    const SvgPaint plain = paint.server ? plainPaint(*paint.server).value_or(paint) : paint;
    if (plain.server) {
        if (const auto painter = serverPainter(shape, plain.server))
            if (auto image = filledImage(shape, SvgClip{area, 0}, opacity * shape.state.effectiveOpacity(), *painter,
                                         std::nullopt))
                out.push_back(std::move(*image));
        return out;
    }
    if (!plain.color || !(plain.color->alphaComponent() > 0))
        return out;
    SvgObjectInfo filled;
    filled.objectKind = SvgPathObject;
    filled.state = shape.state;
    filled.state.fillColor = plain;
    filled.state.fillOpacity = opacity;
    filled.state.fillRule = 0;
    filled.state.strokeColor = SvgPaint{svgColor(0, 0, 0, 0), nullptr};
    filled.bezierPath = area;
    out.push_back(std::move(filled));
    return out;
}
