// Pattern paint servers: the pattern's tile drawn from its content (shapes, images, gradient
// and pattern fills) once for all the shapes that show it, and repeated over a picture.
#include "svg/svg_pattern_paint.h"

#include "platform/graphics/coverage_fill.h"
#include "platform/graphics/path_conversion.h"
#include "svg/svg_clipping.h"
#include "svg/svg_copy_budget.h"
#include "svg/svg_definitions.h"
#include "svg/svg_geometry.h"
#include "svg/svg_gradient_paint.h"
#include "svg/svg_paint_servers.h"
#include "svg/svg_shapes.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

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
        const std::optional<QTransform> toPage = svgGradientToPage(info, *s.fillColor.server);
        const std::unique_ptr<QGradient> gradient = svgQtGradient(*s.fillColor.server, s);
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

}   // namespace

bool svgPaintPattern(const SvgObjectInfo &info, const SvgDefinition &pattern, QPainter &painter,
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
    const std::optional<QTransform> box = svgBoxTransform(info);
    if (pattern.text(QStringLiteral("patternUnits")) != u"userSpaceOnUse") {
        if (!box)
            return false;
        x = box->dx() + x * box->m11();
        y = box->dy() + y * box->m22();
        w *= box->m11();
        h *= box->m22();
    }
    // A tile of infinite size (1e308 units of a box wider than one) has no pixels to make.
    if (!(w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h) && std::isfinite(x) && std::isfinite(y)))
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
