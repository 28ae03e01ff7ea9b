// Running a laid-out filter effect over a picture of the element it applies to.
#pragma once

#include "svg/svg_filter_effect.h"

#include <QImage>
#include <QTransform>

#include <vector>

// The filter's result over the picture `source` (the element drawn alone, premultiplied
// ARGB32 in sRGB), whose pixels the element's user space maps to by `userToPixel`: each
// primitive in turn, in linear light or sRGB as it asks, written within its subregion;
// results no later primitive reads are let go as soon as they are read. `drawings` are the
// pictures of the effect's drawings, in its order, over the same pixels as the source.
QImage svgFilteredPicture(const SvgFilterEffect &effect, const QImage &source, const std::vector<QImage> &drawings,
                          const QTransform &userToPixel);
