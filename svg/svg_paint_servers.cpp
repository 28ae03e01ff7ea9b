// Paint servers on shapes: a fill the path object holds stays its own; any other becomes a
// picture clipped to the outline, shared by shapes that show the same one; parts in paint order.
#include "svg/svg_paint_servers.h"

#include "platform/graphics/path_conversion.h"
#include "platform/image/bitmap_rep.h"
#include "svg/svg_clipping.h"
#include "svg/svg_definitions.h"
#include "svg/svg_geometry.h"
#include "svg/svg_gradient_paint.h"
#include "svg/svg_pattern_paint.h"
#include "svg/svg_picture_resolution.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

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
    const bool inUserSpace = svgIsLinearGradient(server) || svgIsRadialGradient(server)
                                 ? !svgGradientInBoundingBox(server)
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
    if (svgIsLinearGradient(*server) || svgIsRadialGradient(*server))
        return SvgFillPainter([&info, server](QPainter &painter, const QTransform &userToImage) {
            return svgPaintGradient(info, *server, painter, userToImage);
        });
    if (server->gradientClass == u"SVGPattern")
        return SvgFillPainter([&info, server](QPainter &painter, const QTransform &userToImage) {
            return svgPaintPattern(info, *server, painter, userToImage);
        });
    return std::nullopt;
}

// Whether the server is laid out on the element's box: a gradient in bounding-box units, a
// pattern whose tile or content is.
bool laidOutOnBox(const SvgDefinition &server)
{
    if (svgIsLinearGradient(server) || svgIsRadialGradient(server))
        return svgGradientInBoundingBox(server);
    return server.gradientClass == u"SVGPattern"
           && (server.text(QStringLiteral("patternUnits")) != u"userSpaceOnUse"
               || (!server.patternHasViewBox
                   && server.text(QStringLiteral("patternContentUnits")) == u"objectBoundingBox"));
}

// A gradient of fewer than two stops paints as one colour (the one stop's), or not at all.
std::optional<SvgPaint> plainPaint(const SvgDefinition &server)
{
    if (!(svgIsLinearGradient(server) || svgIsRadialGradient(server)) || server.stops.size() >= 2)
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
    for (SvgPaint *paint : {&state.fillColor, &state.strokeColor}) {
        if (!paint->server)
            continue;
        // A server laid out on a box of no width or height (a horizontal or vertical line)
        // gives way to the colour after its url, or to none.
        if (laidOutOnBox(*paint->server) && !svgBoxTransform(info))
            *paint = SvgPaint{paint->fallback.value_or(svgColor(0, 0, 0, 0)), nullptr};
        else if (const auto plain = plainPaint(*paint->server))
            *paint = *plain;
    }
    const SvgDefinitionRef fill = state.fillColor.isColor() ? nullptr : state.fillColor.server;
    const SvgDefinitionRef stroke = state.strokeColor.isColor() ? nullptr : state.strokeColor.server;
    if (fill)
        info.documentGradient = svgDocumentGradient(info, *fill);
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
