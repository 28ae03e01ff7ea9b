// The lighting filter primitives: the input's alpha as a height map lit by a distant, point
// or spot light, diffusely or with specular highlights.
#pragma once

#include "svg/svg_filter_effect.h"

#include <QImage>
#include <QTransform>

// The step's light over the image's alpha as a surface (in the picture's pixels; the light's
// position is in user space, taken to the pixels by `userToPixel`, heights scaled by
// `unitZ` pixels a user unit). The surface's slopes are taken per user unit (`unitX`,
// `unitY` pixels each), so that it lights alike at every resolution. `color` is the light's
// colour in the step's colour space.
QImage svgLit(const QImage &image, const SvgFilterStep &step, const QTransform &userToPixel, double unitX, double unitY,
              const std::array<float, 4> &color);
