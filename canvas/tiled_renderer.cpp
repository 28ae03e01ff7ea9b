// Rendering in tiles on a pool of worker threads.
#include "canvas/tiled_renderer.h"

#include "platform/foundation/out_of_memory.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/pool_drawing.h"
#include "platform/graphics/stroke_outline_cache.h"
#include "platform/image/pixel_budget.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

struct Tile {
    QRect pixels;   // device pixels
};

std::vector<Tile> tilesOf(const QRect &area, int side)
{
    std::vector<Tile> tiles;
    for (int y = area.top(); y <= area.bottom(); y += side)
        for (int x = area.left(); x <= area.right(); x += side)
            tiles.push_back({QRect(x, y, side, side) & area});
    return tiles;
}

// Draws one tile into its part of the result. `once`: nothing of this drawing is drawn
// again, so stroke outlines are not kept for later.
void drawTile(VekDocument &document, CanvasServices &view, RenderRequest request, const PixelGrid &grid, QImage &result,
              const QRect &resultPixels, const QRect &tile, bool once = false)
{
    // Qt's raster engine writes through allocations it does not check: a tile is drawn only
    // with room to spare, else the program ends short of memory, with the message.
    requireMemoryHeadroom(LibraryWorkHeadroom);
    const QPoint at = tile.topLeft() - resultPixels.topLeft();
    uchar *first = result.bits() + qsizetype(at.y()) * result.bytesPerLine() + qsizetype(at.x()) * 4;
    QImage pixels(first, tile.width(), tile.height(), result.bytesPerLine(), result.format());
    GraphicsContext context(pixels);
    context.setShowsSelection(request.forWindow);
    context.setKeepsStrokeOutlines(!once);
    GraphicsContext::Scope scope(context);
    context.concat(
        AffineTransform(grid.scaleX, 0, 0, grid.scaleY, grid.shiftX - tile.left(), grid.shiftY - tile.top()));
    // The tile's rectangle on the canvas, a pixel larger all round: objects are clipped to it,
    // and at a fractional scale its edges would otherwise fall a rounding error inside the
    // tile's outer pixels. The image itself ends at the tile.
    // Never beyond the area asked for: its edges may lie inside a pixel.
    const QRectF canvas = QRectF(tile).adjusted(-1, -1, 1, 1);
    request.dirty = intersectionRect(request.dirty,
                                     Rect(float((canvas.x() - grid.shiftX) / grid.scaleX),
                                          float((canvas.y() - grid.shiftY) / grid.scaleY),
                                          float(canvas.width() / grid.scaleX), float(canvas.height() / grid.scaleY)));
    drawDocumentPages(document, view, request);
}

bool drawable(const PixelGrid &grid)
{
    return !grid.pixels.isEmpty() && grid.scaleX > 0 && grid.scaleY > 0;
}

}   // namespace

PixelGrid gridCovering(const Rect &dirty, double scale)
{
    // Edges a rounding error beside a whole pixel (a width of 100 pixels asked for as a
    // scale) lie on that pixel's boundary, not a pixel further out.
    const auto outwards = [](double value, bool up) {
        const double whole = std::round(value);
        if (std::abs(value - whole) < 1e-4)
            return int(whole);
        return int(up ? std::ceil(value) : std::floor(value));
    };
    PixelGrid grid;
    grid.scaleX = grid.scaleY = scale;
    const double x = dirty.minX() * scale, y = dirty.minY() * scale;
    const int left = outwards(x, false), top = outwards(y, false);
    const int right = outwards(x + dirty.width() * scale, true), bottom = outwards(y + dirty.height() * scale, true);
    grid.pixels = QRect(left, top, right - left, bottom - top);
    return grid;
}

PixelGrid gridFitting(const Rect &area, QSize size)
{
    PixelGrid grid;
    const double width = area.width(), height = area.height();
    if (!(width > 0 && height > 0) || (size.width() <= 0 && size.height() <= 0))
        return grid;
    const int wide = size.width() > 0 ? size.width() : std::max(1, int(std::lround(width * size.height() / height)));
    const int high = size.height() > 0 ? size.height() : std::max(1, int(std::lround(height * size.width() / width)));
    grid.scaleX = wide / width;
    grid.scaleY = high / height;
    if (size.width() > 0 && size.height() > 0)
        grid.scaleX = grid.scaleY = std::min(grid.scaleX, grid.scaleY);
    grid.shiftX = (wide - width * grid.scaleX) / 2 - area.minX() * grid.scaleX;
    grid.shiftY = (high - height * grid.scaleY) / 2 - area.minY() * grid.scaleY;
    grid.pixels = QRect(0, 0, wide, high);
    return grid;
}

RenderedArea renderTiled(VekDocument &document, CanvasServices &view, const RenderRequest &request, double scale,
                         const TileOptions &options)
{
    return renderTiled(document, view, request, gridCovering(request.dirty, scale), options);
}

RenderedArea renderTiled(VekDocument &document, CanvasServices &view, const RenderRequest &request,
                         const PixelGrid &grid, const TileOptions &options)
{
    const QRect &area = grid.pixels;
    if (!drawable(grid))
        return {};
    RenderedArea rendered{
        PixelBudget::allocateFilled(area.width(), area.height(), QImage::Format_ARGB32_Premultiplied, options.fill),
        area};
    if (rendered.image.isNull())
        return {};
    const std::vector<Tile> tiles = tilesOf(area, std::max(16, options.tileSide));
    runOnPoolThreads(tiles.size(), options.threads,
                     [&](size_t i) { drawTile(document, view, request, grid, rendered.image, area, tiles[i].pixels); });
    releaseDroppedStrokeOutlines();
    return rendered;
}

bool renderInBands(VekDocument &document, CanvasServices &view, const RenderRequest &request, const PixelGrid &grid,
                   int bandRows, const std::function<void(int, const QImage &)> &take, const TileOptions &options)
{
    const QRect &area = grid.pixels;
    if (!drawable(grid) || bandRows < 1)
        return false;
    const int bands = int((qint64(area.height()) + bandRows - 1) / bandRows);
    std::atomic<bool> allDrawn{true};
    runOnPoolThreads(
        size_t(bands), options.threads,
        [&](size_t i) {
            const QRect band(area.left(), area.top() + int(i) * bandRows, area.width(),
                             std::min(bandRows, area.bottom() + 1 - (area.top() + int(i) * bandRows)));
            QImage pixels = PixelBudget::allocateFilled(band.width(), band.height(),
                                                        QImage::Format_ARGB32_Premultiplied, options.fill);
            if (pixels.isNull()) {
                allDrawn = false;
                return;
            }
            drawTile(document, view, request, grid, pixels, band, band, true);
            take(int(i), pixels);
        },
        LonePiece::OnPoolThread);
    return allDrawn;
}
