// The lighting filter primitives: the input's alpha as a height map lit by a distant, point
// or spot light, diffusely or with specular highlights.
#pragma once

#include "svg/svg_filter_effect.h"

#include <QImage>
#include <QTransform>

// A lighting step's numbers: the surface scale, the diffuse or specular constant, the
// specular exponent, the kernel unit along x and y in user units (0 when not given), then from
// SvgLightKind the light: its kind (-1 none, 0 distant, 1 point, 2 spot), then azimuth and
// elevation, or x, y, z in user space (for a spot also points-at x, y, z, its exponent and
// its cone's angle).
inline constexpr size_t SvgLightKind = 5;

// The step's light over the image's alpha as a surface, in the picture's pixels, lit as SVG
// renderers light the output's pixels: the surface's heights are its alpha times the surface
// scale in output pixels (so a surface drawn larger looks flatter), its slopes are taken
// across an output pixel, or across the kernel unit where the step gives one, and the
// light's place (a user-space point and height) is taken to the pixels by `userToPixel`.
// `pixelsPerOutputPixel` is the picture's pixels to an output pixel; `color` is the light's
// colour in the step's colour space.
QImage svgLit(const QImage &image, const SvgFilterStep &step, const QTransform &userToPixel,
              double pixelsPerOutputPixel, const std::array<float, 4> &color);
