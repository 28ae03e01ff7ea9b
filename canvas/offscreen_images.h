// Off-screen images of a document as the canvas draws it: any rectangle (or the selected
// objects alone, trimmed to what they cover) and the preview of a page on its paper.
#pragma once

#include "canvas/tiled_renderer.h"
#include "platform/geometry/geometry.h"
#include "platform/image/image.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

#include <memory>
#include <vector>

class SpatialIndex;
class VekDocument;
class VekObject;

struct CanvasImageRequest {
    Rect rect;             // canvas coordinates; empty: the whole canvas
    bool opaque = false;   // a (nearly) transparent background becomes white
    // Only `selected` is drawn, the background only inside their outlines, and the image
    // is trimmed to the drawn pixels.
    bool pathClip = false;
    bool drawingToCopy = false;   // no background at all (the clipboard's picture)
    std::vector<std::shared_ptr<VekObject>> selected;
    bool keepRGB = false;   // no CMYK conversion, whatever the document uses
    float scale = 1;        // pixels per point
    // Exactly these pixels in place of `scale` when a side is above 0: the rectangle fitted
    // in as gridFitting (tiled_renderer.h) places it. No path clip then.
    QSize pixels;
    QColor fill = Qt::transparent;   // the pixels under the drawing
    // Each page's header and footer as printing draws them, where the document adds them;
    // those standing on the paper around a page fall outside its image. The display name
    // stands for a missing title.
    bool pageHeaders = false;
    QString displayName;
    // An index of the document's objects (refreshed) that a caller drawing many images keeps
    // for all of them; without one each image makes its own, a pass over every object.
    const SpatialIndex *index = nullptr;
    // How the drawing is cut into tiles and spread over threads (TileOptions).
    int tileSide = TileOptions{}.tileSide;
    int threads = 0;
};

// Where the request's rectangle lies on the image's pixels.
PixelGrid canvasImageGrid(VekDocument &document, const CanvasImageRequest &request);

// `scale` pixels per point (one as the canvas draws at 100 %); a CMYK image when the document uses
// CMYK (the RGB image when that conversion fails). Invalid when nothing can be drawn.
Image imageWithinRect(VekDocument &document, const CanvasImageRequest &request);

// The image imageWithinRect makes (in RGB, whatever the document uses), drawn in bands
// (renderInBands) rather than whole: `start` gets the image's size and answers the height of
// the bands, then `take` gets each band as it is drawn, from several threads and in any
// order. False (and nothing started) for a path clip, which trims the image to what it
// draws, or when nothing can be drawn; false afterwards when a band could not be drawn.
bool imageWithinRectInBands(VekDocument &document, const CanvasImageRequest &request,
                            const std::function<int(QSize pixels)> &start,
                            const std::function<void(int band, const QImage &pixels)> &take);

// The preview of a page on white paper of the print settings' size, at `scale` pixels per
// point: the page at its place on the paper, with header and footer when the document
// adds them there, and the page's outline in grey when showMargin. A page number out of
// range shows page 1.
QImage previewOfPage(VekDocument &document, int page, bool showMargin, float scale, const QString &displayName);
