// Rendering images of a document without a window.
#include "canvas/offscreen_images.h"

#include "canvas/document_renderer.h"
#include "canvas/offscreen_canvas.h"
#include "canvas/page_geometry.h"
#include "canvas/page_headers.h"
#include "canvas/paper_pages.h"
#include "canvas/spatial_index.h"
#include "canvas/tiled_renderer.h"
#include "document/vek_document.h"
#include "model/vek_object.h"
#include "platform/graphics/graphics_context.h"
#include "platform/image/pixel_budget.h"
#include "toolkit/color_shows.h"
#include "toolkit/image_functions.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_set>

namespace {

// A background is there to draw when its colour shows, or when the canvas does not hide it and the
// document has a valid background image or a background PDF; only then is a selection outline
// worth computing for a path clip.
bool hasBackgroundToDraw(VekDocument &document, const OffscreenCanvas &canvas)
{
    return colorShows(canvas.backgroundColor().alphaComponent())
           || (!canvas.backgroundHidden() && (document.backgroundImage().isValid() || document.backgroundPDF()));
}

// The selected objects' outlines from back to front; a clip path adds its own outline and
// passes over the object it clips.
std::optional<BezierPath> selectionClip(VekDocument &document, const std::vector<std::shared_ptr<VekObject>> &selected)
{
    // Membership is checked by pointer, so each document object costs one set lookup, and a
    // duplicate in `selected` counts once.
    std::unordered_set<const VekObject *> chosen;
    for (const auto &object : selected)
        chosen.insert(object.get());
    BezierPath clip;
    const auto &objects = document.objects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        if (!chosen.count(it->get()))
            continue;
        clip.appendBezierPath((*it)->bezierPath());
        // The check against rend keeps the loop's own ++it from stepping past rend when the clip
        // path is the last object this reverse walk reaches.
        if ((*it)->clipType() == ClipKind::Inside && std::next(it) != objects.rend())
            ++it;
    }
    // A selection not found among the document's objects, or made only of paths with no area,
    // gives no clip at all rather than an empty one.
    if (clip.elementCount() == 0 || clip.bounds().isEmpty())
        return std::nullopt;
    // Non-zero winding keeps two overlapping outlines filled where they overlap; even-odd would
    // leave a hole there.
    clip.setWindingRule(NonZeroWindingRule);
    return clip;
}

double pixelsPerPoint(const CanvasImageRequest &request)
{
    // A scale of 0 or below draws at one pixel per point; for example, a scale of -2 gives 1.
    return request.scale > 0 ? request.scale : 1.0;
}

bool givenPixels(const CanvasImageRequest &request)
{
    // Either side above 0 counts, so QSize(800, 0) asks for exact pixels, while a default QSize,
    // which is -1 by -1, does not.
    return request.pixels.width() > 0 || request.pixels.height() > 0;
}

// A translucent fill is laid under the drawing after it is drawn, so that the pixels hold
// its exact colour: drawn into premultiplied pixels it would be rounded (17 at alpha 68
// reads back as 19).
bool fillsAfterDrawing(const QColor &fill)
{
    // A fill with alpha 0 or 255 goes straight into the tiles, because such a fill loses nothing
    // in premultiplied pixels.
    return fill.alpha() > 0 && fill.alpha() < 255;
}

// The drawing (premultiplied) over the fill, as unpremultiplied pixels.
QImage withFillUnder(const QImage &drawn, const QColor &fill)
{
    // The result is unpremultiplied ARGB32; a null image from a failed allocation is handed back
    // for the callers to test.
    QImage result(drawn.size(), QImage::Format_ARGB32);
    if (result.isNull())
        return result;
    const double fillAlpha = fill.alpha() / 255.0;
    const double fillColour[3] = {double(fill.red()), double(fill.green()), double(fill.blue())};
    for (int y = 0; y < drawn.height(); ++y) {
        const QRgb *from = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
        QRgb *to = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb p = from[x];
            const double drawnAlpha = qAlpha(p) / 255.0;
            // `under` is how much of the fill shows through the drawing. For example, drawn alpha
            // 0.5 over fill alpha 68/255 gives under 0.133 and a result alpha of 0.633.
            const double under = fillAlpha * (1 - drawnAlpha);
            const double alpha = drawnAlpha + under;
            const int premultiplied[3] = {qRed(p), qGreen(p), qBlue(p)};
            int channel[3];
            // The drawn channels are already premultiplied, so adding fill times `under` gives the
            // premultiplied sum, and dividing by alpha unpremultiplies it. Alpha is above 0
            // whenever the fill's alpha is, as both callers ensure. For a clear pixel under fill
            // 17 at alpha 68: 17 x (68/255) / (68/255) = 17 exactly.
            for (int c = 0; c < 3; ++c)
                channel[c] = std::clamp(int(std::lround((premultiplied[c] + fillColour[c] * under) / alpha)), 0, 255);
            to[x] = qRgba(channel[0], channel[1], channel[2], int(std::lround(alpha * 255)));
        }
    }
    return result;
}

// The rectangle an image shows: the one asked for as it is for an image of a given size,
// else grown to whole canvas units unless it is the whole canvas.
Rect drawnRect(const CanvasImageRequest &request, const Rect &canvasBounds)
{
    // When no pixel size is given, a partial rectangle grows outward to whole units. For example,
    // x from 10.3 to 20.6 becomes 10 to 21, width 11. With a pixel size the rectangle stays as
    // asked, so that exactly it is fitted into those pixels.
    const Rect rect = request.rect.isEmpty() ? canvasBounds : request.rect;
    if (givenPixels(request) || rect == canvasBounds)
        return rect;
    return Rect(std::floor(rect.minX()), std::floor(rect.minY()), std::ceil(rect.maxX()) - std::floor(rect.minX()),
                std::ceil(rect.maxY()) - std::floor(rect.minY()));
}

PixelGrid gridOf(const CanvasImageRequest &request, const Rect &drawn)
{
    return givenPixels(request) ? gridFitting(drawn, request.pixels) : gridCovering(drawn, pixelsPerPoint(request));
}

// What imageWithinRect draws: the canvas of the request, the rectangle, its pixels, and the
// objects and background to draw, with an index for the tiles.
struct CanvasDrawing {
    // The canvas is declared before the scope, so it is built first and the scope installs a
    // finished canvas. Destruction runs in reverse, so the previous canvas comes back before this
    // one goes. render.dirty is set before the grid because the grid is made from it.
    CanvasDrawing(VekDocument &document, const CanvasImageRequest &request) : canvas(document), scope(document, canvas)
    {
        render.dirty = drawnRect(request, canvas.bounds());
        grid = gridOf(request, render.dirty);
        // With a translucent fill the tiles draw over transparency, and withFillUnder adds the
        // fill afterwards.
        tiles.fill = fillsAfterDrawing(request.fill) ? QColor(Qt::transparent) : request.fill;
        tiles.tileSide = request.tileSide;
        tiles.threads = request.threads;
        render.drawingToCopy = request.drawingToCopy;
        // A path clip never draws opaque, whatever request.opaque says.
        render.drawingOpaque = request.opaque && !request.pathClip;
        if (request.pathClip) {
            for (const auto &object : request.selected)
                chosen.insert(object.get());
            render.drawSelectedOnly = true;
            // The predicate captures this and reads `chosen`; because copying is deleted, the
            // pointer cannot end up in a copy that outlives this object.
            render.selected = [this](const VekObject &object) { return chosen.count(&object) != 0; };
            // The outline is made only when there is a selection and a background would show,
            // which saves a walk over every object otherwise.
            if (!request.selected.empty() && hasBackgroundToDraw(document, canvas))
                render.backgroundClip = selectionClip(document, request.selected);
        }
        // Each tile looks only at the objects the index finds for it.
        if (!request.index)
            ownIndex.emplace(document);
        // A caller's index is used as given; otherwise the one built just above is used, and it
        // lives as long as this drawing.
        render.index = request.index ? request.index : &*ownIndex;
        if (request.pageHeaders)
            addPageHeaders(document, request.displayName);
    }
    // Copies are deleted because the lambdas hold this and the scope must restore the previous
    // canvas exactly once.
    CanvasDrawing(const CanvasDrawing &) = delete;
    CanvasDrawing &operator=(const CanvasDrawing &) = delete;

    OffscreenCanvas canvas;
    OffscreenCanvasScope scope;
    std::optional<SpatialIndex> ownIndex;
    std::unordered_set<const VekObject *> chosen;
    RenderRequest render;
    PixelGrid grid;
    TileOptions tiles;
    std::map<int, PageFurniture> furniture;   // of the pages drawn that show any

private:
    // Made here for the pages the rectangle meets, since tiles draw on other threads.
    void addPageHeaders(VekDocument &document, const QString &displayName)
    {
        const int pageCount = document.numberOfPages();
        // Only the pages the dirty rectangle meets get furniture. For example, with a page height
        // of 1000, y from 0 to 1500 gives pages 1 and 2; a bottom edge exactly on a boundary also
        // takes the page that starts there.
        const int last = std::min(pageCount, pageHoldingY(document, render.dirty.maxY()));
        for (int page = pageHoldingY(document, render.dirty.minY()); page <= last; ++page)
            if (auto made = pageFurnitureFor(document, page, pageCount, document.drawAreaSizePerPage(), displayName))
                furniture.emplace(page, std::move(*made));
        if (!furniture.empty())
            render.drawOverObjects = [this](int page, const Rect &pageRect) {
                if (const auto it = furniture.find(page); it != furniture.end())
                    drawPageFurniture(it->second, pageRect.origin);
            };
    }
};

}   // namespace

PixelGrid canvasImageGrid(VekDocument &document, const CanvasImageRequest &request)
{
    // This is the same rectangle and grid imageWithinRect uses, taken from canvasBounds without
    // making a canvas or drawing anything.
    return gridOf(request, drawnRect(request, canvasBounds(document)));
}

Image imageWithinRect(VekDocument &document, const CanvasImageRequest &request)
{
    // The drawing's scope keeps the off-screen canvas installed until this function returns.
    CanvasDrawing drawing(document, request);
    QImage image = renderTiled(document, drawing.canvas, drawing.render, drawing.grid, drawing.tiles).image;
    if (!image.isNull() && fillsAfterDrawing(request.fill))
        image = withFillUnder(image, request.fill);
    if (image.isNull())
        return {};
    Image result(image);
    if (request.pathClip) {
        // If trimming gives a null bitmap, the untrimmed image is kept.
        const BitmapRep trimmed = trimToSize(result.bitmap(), Size());
        if (!trimmed.isNull())
            result = Image(trimmed);
    }
    // The conversion runs only when the document uses CMYK and the caller did not ask for RGB; a
    // failed conversion falls back to the RGB image.
    if (document.useCMYK() && !request.keepRGB) {
        const Image cmyk = imageInCMYKColorSpace(result, true);
        if (cmyk.isValid())
            return cmyk;
    }
    return result;
}

bool imageWithinRectInBands(VekDocument &document, const CanvasImageRequest &request,
                            const std::function<int(QSize)> &start,
                            const std::function<void(int, const QImage &)> &take)
{
    // A path clip is refused before anything is built, so `start` is never called for it.
    if (request.pathClip)
        return false;
    CanvasDrawing drawing(document, request);
    const QRect &area = drawing.grid.pixels;
    // The size is checked against the pixel budget before `start`, so a caller never prepares
    // bands for an image that cannot be made.
    if (area.isEmpty() || !PixelBudget::allows(area.width(), area.height()))
        return false;
    if (!fillsAfterDrawing(request.fill))
        return renderInBands(document, drawing.canvas, drawing.render, drawing.grid, start(area.size()), take,
                             drawing.tiles);
    return renderInBands(
        document, drawing.canvas, drawing.render, drawing.grid, start(area.size()),
        [&](int band, const QImage &pixels) { take(band, withFillUnder(pixels, request.fill)); }, drawing.tiles);
}

QImage previewOfPage(VekDocument &document, int page, bool showMargin, float scale, const QString &displayName)
{
    OffscreenCanvas canvas(document);
    OffscreenCanvasScope scope(document, canvas);
    // Page numbers below 1 or above the page count draw page 1.
    if (page < 1 || page > document.numberOfPages())
        page = 1;
    const PaperLayout layout = paperLayoutFor(document, false);
    scale = scale > 0 ? scale : 1;
    // The pixel scale below is taken from the image's actual size, so the paper fills the image
    // even when the budget shrinks it. For example, paper 612 x 792 at scale 2 gives 1224 x 1584
    // and scale factors of 2 when the budget allows it.
    const QSize pixels = PixelBudget::fitted(layout.paper.width * scale, layout.paper.height * scale);
    QImage image = PixelBudget::allocate(pixels.width(), pixels.height(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // The image is filled white first, so that it shows white paper under the page.
    image.fill(Qt::white);
    GraphicsContext context(image);
    // The preview stands for the page as its PDF shows it.
    context.standFor(GraphicsContext::Output::PDF);
    GraphicsContext::Scope current(context);
    AffineTransform toPixels;
    toPixels.scaleXBy(image.width() / layout.paper.width, image.height() / layout.paper.height);
    context.concat(toPixels);
    drawPageOnPaper(document, canvas, layout, page, displayName);
    if (showMargin) {
        // Two opposite corners of the page are mapped into paper coordinates, and the rectangle
        // between them is stroked in grey.
        const AffineTransform t = layout.canvasToPaper(page);
        const Rect pageRect = canvas.rectForPage(page);
        const Point a = t.transformPoint(pageRect.origin);
        const Point b = t.transformPoint(Point(pageRect.maxX(), pageRect.maxY()));
        BezierPath outline = BezierPath::bezierPathWithRect(Rect(a.x, a.y, b.x - a.x, b.y - a.y));
        outline.setLineWidth(0);
        context.setStrokeColor(Color::grayColor());
        context.strokePath(outline);
    }
    return image;
}
