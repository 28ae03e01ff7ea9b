// TiledRenderer: draws an area of the canvas into an image, in tiles on worker threads.
//
// The area is cut into square tiles of device pixels; each tile draws with its own graphics
// context into its own QImage, which shares the memory of its part of the result, so that
// the tiles compose without copying. Each tile runs the page loop (document_renderer.h) for
// its own rectangle and, with an index, looks only at the objects it finds there. Tiles run
// on Qt's global thread pool, never on the thread that asks or on a pool of our own: Qt's
// raster engine hands each large blended fill painted outside that pool to the pool in
// parts and waits for them, which would make every tile wait on the others.
//
// While a rendering runs, the calling thread waits, so nothing changes the document; the
// drawing objects guard the caches they fill while drawing.
#pragma once

#include "canvas/document_renderer.h"

#include <QColor>
#include <QImage>

#include <QRect>
#include <functional>

class CanvasServices;
class VekDocument;

struct TileOptions {
    int tileSide = 512;              // device pixels
    int threads = 0;                 // 0: one per core; 1 draws the tiles one after the other
    QColor fill = Qt::transparent;   // the pixels under the drawing
};

// Where the canvas lies on the device pixels: device x = canvas x * scaleX + shiftX (y the
// same), and which device pixels are drawn.
struct PixelGrid {
    double scaleX = 1, scaleY = 1;
    double shiftX = 0, shiftY = 0;
    QRect pixels;
};

// The device pixels a dirty rectangle touches at `scale` device pixels per canvas unit:
// the grid renderTiled draws at a scale.
PixelGrid gridCovering(const Rect &dirty, double scale);
// `area` in exactly `size` pixels, from (0, 0): a side of 0 follows the other in proportion
// (rounded, the area then covers every pixel); with both sides the area keeps its
// proportions, as large as fits and centred, and the pixels beside it stay as filled.
PixelGrid gridFitting(const Rect &area, QSize size);

struct RenderedArea {
    QImage image;   // premultiplied ARGB, the fill colour where nothing was drawn
    QRect pixels;   // where the image lies in device pixels
};

// Draws `request.dirty` at `scale` device pixels per canvas unit. The result covers the
// device pixels the dirty rectangle touches. An index in the request must be refreshed.
RenderedArea renderTiled(VekDocument &document, CanvasServices &view, const RenderRequest &request, double scale,
                         const TileOptions &options = {});
// The same onto the pixels of a grid; what falls beyond `request.dirty` is not drawn.
RenderedArea renderTiled(VekDocument &document, CanvasServices &view, const RenderRequest &request,
                         const PixelGrid &grid, const TileOptions &options = {});

// The same drawing as renderTiled, cut into bands of `bandRows` device pixels of the grid's
// whole width, top to bottom numbered from 0, each drawn into an image of its own that is
// handed to `take` on the thread that drew it, bands in any order, while others are still
// being drawn. No image of the whole area is made, and nothing is kept for a later drawing
// (a band is drawn once). Even a lone band is drawn on a pool thread, where Qt's engine does
// not split its fills among threads an export would start only for them. False when a band
// could not be drawn.
bool renderInBands(VekDocument &document, CanvasServices &view, const RenderRequest &request, const PixelGrid &grid,
                   int bandRows, const std::function<void(int band, const QImage &pixels)> &take,
                   const TileOptions &options = {});
