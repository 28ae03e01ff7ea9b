// The kinds of element the walk tells apart by name, and what it asks of an element before
// walking it: whether it lies inside text, whether a `switch` child's conditions hold.
#pragma once

#include <QString>

#include <libxml/tree.h>

// The elements the walk handles each its own way; every other is `Other`.
enum class SvgTag {
    Other,
    Desc,
    Title,
    Defs,
    Path,
    Text,
    Rect,
    Circle,
    Ellipse,
    Line,
    Polyline,
    Polygon,
    Use,
    Image,
    Svg,
    G,
    Style,
    Symbol,
    Marker,
    ClipPath,
    LinearGradient,
    RadialGradient,
    Pattern,
    Filter,
    ColorProfile,
    TextPath,
    Tref,
    Tspan,
    Mask,
    Switch
};

// The kind of the element of that (qualified) name.
SvgTag svgTagOf(const QString &name);
// Whether the kind is a basic shape or path.
bool svgIsShape(SvgTag tag);
// Whether the kind is text or content of text (spans, text along a path, tref).
bool svgIsTextContent(SvgTag tag);
// Whether the element lies inside a text element.
bool svgInsideText(const xmlNode *element);
// Whether elements of the kind make objects of their own (shapes and text).
bool svgMakesObjects(SvgTag tag);
// The attribute's text as written; empty when the element has none.
QString svgAttributeText(const xmlNode *element, const char *name);
// Whether the conditions of a `switch` child hold: no extension is supported, and a
// language list must name the user's language.
bool svgConditionsHold(const xmlNode *element);
