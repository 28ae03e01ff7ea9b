// Pattern paint servers: the pattern's tile drawn from its content and repeated over a picture.
#pragma once

#include "svg/svg_object_info.h"

class QPainter;
class QTransform;

// Paints the pattern's tiles over the whole image, laid out on the element `info`, given the
// map from the element's user space to the image's pixels; false when SVG draws nothing (no
// tile, a tile without area, a pattern that fills its own tiles, or past the nesting bound).
bool svgPaintPattern(const SvgObjectInfo &info, const SvgDefinition &pattern, QPainter &painter,
                     const QTransform &userToImage);
