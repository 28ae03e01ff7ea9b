// Fills of paths that cross a pixel row very many times, on raster devices. Qt's antialiasing
// rasterizer slows down far faster than such a path grows (it splits the device into ever
// smaller bands once its cell pool overflows: a 101-edge star over 2,000 pixels takes
// seconds, a 3,001-edge one minutes). This filler samples each pixel row at a few heights,
// sorts the edges' crossings of each sample line and adds the exact horizontal coverage of
// the spans inside: its time grows with rows times crossings, and the result is the path
// antialiased as Qt would draw it, to within a quarter of a pixel vertically.
#pragma once

#include <QBrush>
#include <QPainterPath>
#include <QPen>

#include <optional>

class QPainter;

// Whether the painter fills the path faster through the coverage filler: a raster device and
// a path that crosses a row of its device pixels many times on average.
bool fillsByCoverage(const QPainter &painter, const QPainterPath &path);

// Fill and stroke the path as QPainter's fillPath and strokePath do, through the coverage
// filler where `fillsByCoverage` says so (a stroke: its outline, for a pen of some width).
// The fill answers whether it went through the filler; a stroke of the same path on the
// same painter may be told that answer (`pathFillsByRows`), which spares flattening the
// path again to make it.
bool fillPathByRows(QPainter &painter, const QPainterPath &path, const QBrush &brush);
void strokePathByRows(QPainter &painter, const QPainterPath &path, const QPen &pen,
                      std::optional<bool> pathFillsByRows = std::nullopt);
// Strokes the path through the coverage filler however few rows it crosses, where its plain
// colour blends straight into an image's pixels (elsewhere, and for a pen without width, as
// QPainter does): for thin lines across a large area, whose outline Qt fills at a cost of
// milliseconds however few pixels it covers, where the filler's time grows with the pixels
// the outline touches.
void strokeOutlineByRows(QPainter &painter, const QPainterPath &path, const QPen &pen);
