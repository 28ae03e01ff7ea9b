// Definitions of the SVG importer: what `defs`, `symbol`, paint servers, clip paths,
// markers, filters and colour profiles file under their ids, and the handlers that file
// them or bring them back (`use`).
#pragma once

#include "platform/image/image.h"
#include "svg/svg_filter_primitive.h"
#include "svg/svg_geometry.h"
#include "svg/svg_graphics_state.h"
#include "svg/svg_xml_loader.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

struct SvgStop {
    float offset = 0;   // a stop without an offset sits at 0 (then no earlier than the stop before it)
    Color color;
    float opacity = 1;
};

struct SvgDefinition {
    enum class Kind { Elements, PaintServer, ClipPath, Marker, Filter, Mask };
    Kind kind = Kind::Elements;

    // The element filed under the id, and the elements it brings (the element itself for
    // content that `use` copies, a symbol's children, a paint server's other children, a
    // clip path's, marker's or mask's children): the file's own elements, which draw
    // through copies (`use`) or are only read.
    xmlNode *element = nullptr;
    std::vector<xmlNode *> elements;

    // Paint servers and clip paths: "GradientClass" ("SVGLinearGradient",
    // "SVGRadialGradient", "SVGPattern"; empty for a clip path) and the attribute texts
    // ("gradientUnits", "spreadMethod", "X1", "Cx", "fx", "patternUnits", "clipPathUnits"...).
    QString gradientClass;
    QHash<QString, QString> texts;
    std::vector<SvgStop> stops;
    Rect patternViewBox;
    bool patternHasViewBox = false;
    SvgAspectRatio patternAspectRatio;
    float patternX = 0, patternY = 0, patternWidth = 0, patternHeight = 0;
    // Radial gradients: whether fx and fy were written (here or in a referenced gradient).
    // One not written follows the centre, also in the gradients that refer to this one.
    bool focalXWritten = false, focalYWritten = false;
    // Filters: "filterUnits", "primitiveUnits" and the region as written among the texts,
    // their primitives as read. Filter
    // functions of the `filter` property cover all the page shows (they have no region).
    std::vector<SvgFilterPrimitive> filterPrimitives;
    bool filterCoversPage = false;
    // A list of filters in the `filter` property: each filters what the one before made.
    std::vector<SvgDefinitionRef> filterStages;
    // Masks: "maskUnits", "maskContentUnits" and the region's "x", "y", "width", "height"
    // as written, among the texts.
    // The element's own state: "PatternGstate", "ClipPathGstate", the marker's or the mask's.
    std::shared_ptr<SvgGraphicsState> state;

    // Markers.
    Rect markerViewBox{0, 0, -1, -1};
    QString markerUnits = QStringLiteral("strokeWidth");
    float markerRefX = 0, markerRefY = 0, markerWidth = 3, markerHeight = 3;
    QString markerOrient = QStringLiteral("0.0");
    bool markerStretches = false;   // preserveAspectRatio="none"
    bool markerOverflows = false;   // overflow="visible": the viewport does not clip

    QString text(const QString &key) const { return texts.value(key); }
};

// The text a property is given on the element: in its style (which comes last and wins) or
// as an attribute.
std::optional<QString> svgOwnProperty(const SvgAttributes &attributes, QStringView name);

// Files a `defs` element's children into the shared tables.
void defsElement(xmlNode *defs, const SvgGraphicsState &state);
// What the element defines (filed under its id), by its kind: a symbol, paint server, clip
// path, mask, marker or filter, or else the element itself as content for `use`; nothing
// without an id or where the kind's own conditions fail.
SvgDefinitionRef svgDefinitionOf(xmlNode *element, const SvgGraphicsState &state);
// A `symbol`, gradient, pattern or clip path filed under its id; nothing without an id.
std::optional<std::pair<QString, SvgDefinitionRef>> symbolElement(xmlNode *element, const SvgGraphicsState &state);
// Appends to the `use` element a group holding copies of the referenced content.
void useElement(const SvgAttributes &attributes, const SvgGraphicsState &state, xmlNode *use);
// Counts the elements the `use` elements of the drawing under `root` would copy, those of
// the copies' own uses included, before any is made, and refuses the import when they are
// more than the budget of `use` copies: a file of a few kilobytes nesting fan-outs is refused
// at once, not after the walk has copied, laid out and drawn the budget's worth.
void svgRefuseUseFanOut(xmlNode *root, SvgImportTables &tables);
// A `mask` filed under its id with its children and its own state; nothing without an id.
std::optional<std::pair<QString, SvgDefinitionRef>> maskElement(xmlNode *element, const SvgGraphicsState &state);
std::optional<std::pair<QString, SvgDefinitionRef>> markerElement(xmlNode *element, const SvgGraphicsState &state);
std::optional<std::pair<QString, SvgImageColorSpace>> colorProfileElement(xmlNode *element,
                                                                          const SvgGraphicsState &state);
