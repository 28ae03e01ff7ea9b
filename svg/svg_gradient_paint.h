// Gradient paint servers: whether the document's gradient kinds hold one exactly, and how one
// is painted into a picture where they do not.
#pragma once

#include "svg/svg_object_info.h"

#include <QGradient>
#include <QTransform>

#include <memory>
#include <optional>

class QPainter;

bool svgIsLinearGradient(const SvgDefinition &server);
bool svgIsRadialGradient(const SvgDefinition &server);
// Whether the server's coordinates are fractions of the element's box (the default).
bool svgGradientInBoundingBox(const SvgDefinition &server);

// The gradient in its own coordinates, with the stops, spread and focal point of the server;
// nothing when SVG draws it as one colour (a line of no length, a radius of 0).
std::unique_ptr<QGradient> svgQtGradient(const SvgDefinition &server, const SvgGraphicsState &state);

// The element's user-space box as a map from the unit square; nothing for a box without area
// (servers in bounding-box units then paint nothing).
std::optional<QTransform> svgBoxTransform(const SvgObjectInfo &info);

// The map from the gradient's own coordinates to the page; nothing where it paints nothing.
std::optional<QTransform> svgGradientToPage(const SvgObjectInfo &info, const SvgDefinition &server);

// The path object's own gradient that draws this fill exactly, if there is one.
std::optional<SvgDocumentGradient> svgDocumentGradient(const SvgObjectInfo &info, const SvgDefinition &server);

// Paints the gradient over the whole image, given the map from the element's user space to the
// image's pixels; false when SVG draws nothing.
bool svgPaintGradient(const SvgObjectInfo &info, const SvgDefinition &server, QPainter &painter,
                      const QTransform &userToImage);
