// A page of a document as an image export draws it (imageWithinRect), for tests and
// benchmarks of the drawing: at `scale` pixels a point, in tiles of `tileSide` pixels on
// `threads` threads (0: one per core).
#pragma once

#include "canvas/offscreen_images.h"
#include "canvas/page_geometry.h"

inline QImage pageImage(VekDocument &document, int page, float scale, bool opaque = false, TileOptions tiles = {})
{
    CanvasImageRequest request;
    request.rect = pageRect(document, page);
    request.scale = scale;
    request.opaque = opaque;
    request.tileSide = tiles.tileSide;
    request.threads = tiles.threads;
    return imageWithinRect(document, request).toQImage();
}
