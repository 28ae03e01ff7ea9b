// The pixel work of the filter primitives, over premultiplied ARGB32 images of one size (the
// filter's picture). Each answers a new image; pixels beyond an image count as transparent.
// Lengths are in the picture's pixels.
#pragma once

#include "svg/svg_filter_effect.h"

#include <QImage>
#include <QRect>

// A transparent image of the size.
QImage svgBlankImage(QSize size);
// The image with every pixel outside `keep` made transparent (in place).
void svgClearOutside(QImage &image, const QRect &keep);
// The colours converted between sRGB and linear light (in place).
void svgConvertColorSpace(QImage &image, bool toLinear);

// The image's alpha with black colour.
QImage svgAlphaOf(const QImage &image);
// Gaussian blur of standard deviations sx, sy (box blurs for the larger ones); a zero one
// leaves that direction unblurred.
QImage svgBlurred(const QImage &image, double sx, double sy);
QImage svgOffset(const QImage &image, double dx, double dy);
// The colour (unpremultiplied, alpha its opacity) over `area`.
QImage svgFlood(QSize size, const QRect &area, const std::array<float, 4> &color);
// `in` composited with `in2` (the operator's A and B); k1..k4 for arithmetic.
QImage svgComposite(const QImage &in, const QImage &in2, SvgCompositeOperator op, const std::vector<double> &k);
// `source` blended over `backdrop` under the mode.
QImage svgBlend(const QImage &source, const QImage &backdrop, SvgBlendMode mode);
QImage svgColorMatrix(const QImage &image, const std::array<float, 20> &m);
QImage svgComponentTransfer(const QImage &image, const std::array<SvgTransferFunction, 4> &functions);
// Erosion (the least of each channel) or dilation (the most) over a rectangle reaching rx, ry.
QImage svgMorphology(const QImage &image, int rx, int ry, bool dilate);
// The convolution of the step's kernel (its numbers: target x, y, divisor, bias, kernel).
QImage svgConvolved(const QImage &image, const SvgFilterStep &step);
// The part `tile` of the image repeated over `area`.
QImage svgTiled(const QImage &image, const QRect &tile, const QRect &area);
// The image's pixels moved by the channels of `map` times the scales.
QImage svgDisplaced(const QImage &image, const QImage &map, double sx, double sy, int xChannel, int yChannel);
