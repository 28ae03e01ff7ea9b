// The noise of the turbulence filter primitive: Perlin's lattice noise with the seeded
// lattice and gradients the filter effects define, summed over octaves.
#pragma once

#include "svg/svg_filter_effect.h"

#include <QImage>
#include <QRect>
#include <QTransform>

// The step's noise over `area` of a picture of `size` (transparent elsewhere), each pixel's
// centre taken back to the user space by `pixelToUser`; stitched tiles repeat over the
// step's subregion `tile` (user space).
QImage svgTurbulence(QSize size, const QRect &area, const QTransform &pixelToUser, const SvgFilterStep &step,
                     const Rect &tile);
