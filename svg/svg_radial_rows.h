// Radial gradients whose focal point lies on or outside their circle, painted pixel by pixel:
// Qt's gradient draws nothing for a focal point on the circle's edge.
#pragma once

#include <QImage>
#include <QRadialGradient>
#include <QTransform>

// Whether the gradient's focal point lies on or outside its circle (its focal circle no
// larger than the circle), where it is painted by svgRadialGradientRows.
bool svgFocalPointOutside(const QRadialGradient &gradient);

// The gradient over an image of `size` pixels whose pixels map to the gradient's own
// coordinates by `fromImage`. Each pixel takes the colour of the largest place t whose circle
// (the focal circle at 0, the circle at 1, in between and beyond by the same steps) passes
// through it with a radius of at least 0; pixels no such circle reaches (outside the cone a
// focal point outside the circle makes, behind a focal point on the edge) are left
// transparent.
QImage svgRadialGradientRows(const QRadialGradient &gradient, const QTransform &fromImage, QSize size);
