// Lengths and transforms of the SVG importer: SVG lengths to points, transform lists applied
// to a graphics state (the matrix and its decomposed scale, rotation, translation and skew),
// and matrix composition.
#pragma once

#include "svg/svg_graphics_state.h"

#include <QStringView>

#include <QTransform>
#include <optional>

// One SVG length in user units (a CSS pixel each, drawn as one point): a number directly
// followed by one of the units "px", "pt", "pc", "mm", "cm", "in", "em", "ex" (in any case)
// or "%", or by none, blanks around it; 96 px to the inch, a percentage of `reference`.
// Nothing for any other text: an attribute holding it is left out.
std::optional<double> svgLength(QStringView value, const SvgGraphicsState &state, double reference);
// The length, or `fallback` when the text is not one.
double unitToPix(QStringView value, const SvgGraphicsState &state, double reference, double fallback = 0);

// What a percentage of a length along neither axis (a radius, a stroke width, dashes) is of:
// the viewport's normalised diagonal, sqrt((w^2 + h^2) / 2).
double svgViewportDiagonal(const SvgGraphicsState &state);

// The width and height of the nearest view box; 0 without one.
double svgViewBoxWidth(const SvgGraphicsState &state);
double svgViewBoxHeight(const SvgGraphicsState &state);

// One of a mask's or filter's region x, y, width, height, written as `text` (empty: not
// written, `fallback` the fraction it then takes). In bounding-box units a fraction of the
// box `box` (or a percentage of it), in user space a length (a percentage of the
// viewport). `vertical` picks y and height; `isOrigin` x and y, which start at the box's.
double svgRegionValue(const QString &text, double fallback, bool boxUnits, const Rect &box,
                      const SvgGraphicsState &element, bool vertical, bool isOrigin);

// The state with a transform list applied (entries left to right, each inside the previous);
// a list that stops being readable keeps the entries applied so far.
SvgGraphicsState svgTransform(QStringView list, const SvgGraphicsState &state);
// The element's `transform` applied about its `transform-origin` (an attribute, or a
// declaration of the merged "style" attribute, which wins): the origin moved to 0 0, the
// transform, and the origin moved back. Lengths, percentages of the viewport and the
// keywords left, center, right, top and bottom; one value leaves y at the centre.
SvgGraphicsState svgTransformAboutOrigin(QStringView list, const std::vector<std::pair<QString, QString>> &attributes,
                                         const SvgGraphicsState &state);

// The state with the element's "transform" attribute applied, or without one its CSS
// `transform` property (the state as it is without either).
SvgGraphicsState svgTransformed(const std::vector<std::pair<QString, QString>> &attributes,
                                const SvgGraphicsState &state);

// The state with its transform replaced by `matrix` (the whole transform set, so that the
// scale parts the shape handlers read agree with it).
SvgGraphicsState svgStateWithMatrix(const SvgGraphicsState &state, const QTransform &matrix);

// The matrix as a Qt transform.
inline QTransform svgQtTransform(const SvgMatrix &m)
{
    return QTransform(m.m11, m.m21, m.m12, m.m22, m.tX, m.tY);
}

// current x new (the new matrix, given in SVG terms a b c d e f, applies to points first).
SvgMatrix svgNewMatrix(const SvgMatrix &current, double a, double c, double e, double b, double d, double f);

// The angle of (x, y) in [0, 2 pi).
double atan3(double y, double x);

// The inverse mapping of a point; nothing for a singular matrix.
std::optional<Point> svgInverseMap(const SvgMatrix &m, Point p);

// A preserveAspectRatio value: the alignment ("none", "xMinYMin" ... "xMaxYMax"; an unknown one
// reads as "xMidYMid") and whether the content covers the viewport ("slice") or fits in it.
struct SvgAspectRatio {
    QString align = QStringLiteral("xMidYMid");
    bool slice = false;
};
SvgAspectRatio svgAspectRatio(const QString &value);

// Where content of the size `content` lands in the viewport under the aspect ratio.
Rect svgFittedRect(Size content, const Rect &viewport, const SvgAspectRatio &ratio);
