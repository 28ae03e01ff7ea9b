// Fills as the document can draw them: the gradients its own kinds hold exactly (at any
// angle, in bounding-box or user units, under any transform, as long as the object's linear
// or circular kind draws the same colours everywhere) stay gradients of the path object,
// which PDF holds as shadings; every other gradient (reflected or repeated spread, focal
// points, ellipses, hard edges) and every pattern is
// drawn into an image clipped to the outline, so that nothing shows a different fill than the
// file asks for.
#pragma once

#include "svg/svg_object_info.h"

#include <functional>
#include <vector>

class QPainter;
class QTransform;

// Appends the infos that draw the path info: itself when its fill is a colour or a gradient
// the document holds (`documentGradient` set); a one-stop gradient as that stop's colour; otherwise an image of the
// fill (a pattern's tiles drawn from its content's shapes, images and fills, nested patterns
// included) clipped to the outline, followed by the path with its stroke alone.
void svgAppendFilledPath(SvgObjectInfo &&info, std::vector<SvgObjectInfo> &out);

// The infos that paint `paint`, faded by `opacity`, over `area` (page coordinates): a colour
// fills it, a gradient or pattern is laid out as on `shape` (its box, its user space) and
// drawn clipped to it. Nothing for a paint that paints nothing.
std::vector<SvgObjectInfo> svgPaintOver(const BezierPath &area, const SvgPaint &paint, float opacity,
                                        const SvgObjectInfo &shape);

// Paints over a picture: given the painter on its image and the map from the element's user
// space to the image's pixels; false when SVG draws nothing.
using SvgFillPainter = std::function<bool(QPainter &, const QTransform &userToImage)>;

// The paint over `frame` on the page (the element's user space mapped by `ctm`), faded by
// `opacity`, in a picture whose size in points is the frame's, its pixels charged to the
// import's budget; no picture when the paint paints nothing.
Image svgPaintedPicture(const Rect &frame, const SvgMatrix &ctm, float opacity, const SvgFillPainter &paint,
                        SvgImportTables &tables);
