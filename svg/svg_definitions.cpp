// Definitions: defs, symbols, style sheets, gradients and their stops, patterns, clip paths,
// markers, filters and colour profiles; `use` is in svg_use.cpp.
#include "svg/svg_definitions.h"

#include "platform/foundation/c_locale.h"
#include "svg/svg_colors.h"
#include "svg/svg_css.h"
#include "svg/svg_filters.h"
#include "svg/svg_geometry.h"
#include "svg/svg_image.h"
#include "svg/svg_references.h"
#include "svg/svg_scanner.h"
#include "svg/svg_styles.h"

#include <QColorSpace>
#include <QRegularExpression>

#include <cmath>

namespace {

// Answers by scanning every pair of the list for an exact, case-sensitive name match. A present
// attribute with an empty value still counts, so a symbol's empty viewBox is still copied below.
bool hasAttribute(const SvgAttributes &attributes, QStringView name)
{
    for (const auto &[n, v] : attributes)
        if (n == name)
            return true;
    return false;
}

// A stop property, which elements do not inherit: the stop's own, where "inherit" takes its
// parent's (the gradient's, then up the gradient's own ancestors, never from where the
// gradient is used); nothing when none is set.
std::optional<QString> stopProperty(const xmlNode *stop, QStringView name)
{
    // Walks from the stop up through its element ancestors, and the first one whose own value is
    // not "inherit" decides. An unset value also decides: the walk returns nothing, not the
    // parent's value. For example, stop-color="inherit" on a stop inside a gradient with
    // stop-color="blue" gives "blue". Passing the document node, which is not an element, ends the
    // walk with nothing.
    for (const xmlNode *node = stop; node && node->type == XML_ELEMENT_NODE; node = node->parent) {
        std::optional<QString> value = svgOwnProperty(svgAttributes(node), name);
        if (!value || *value != u"inherit")
            return value;
    }
    return std::nullopt;
}

void stopElement(const xmlNode *element, SvgDefinition &definition, const SvgGraphicsState &state)
{
    // Each stop starts as opaque black at offset 0 and keeps whatever the attributes below fail to
    // set.
    SvgStop stop;
    stop.color = svgColor(0, 0, 0, 1);
    if (const auto value = svgAttributeValue(svgAttributes(element), u"offset"); !value.isEmpty()) {
        // A trailing percent scales the number to a fraction and the result is clamped. For
        // example, "50%" gives 50 * 0.01 = 0.5, "1.5" gives 1, and "-3" gives 0.
        double offset = svgLeadingDouble(value);
        if (value.trimmed().endsWith(u'%'))
            offset *= 0.01;
        stop.offset = float(std::clamp(offset, 0.0, 1.0));
    }
    // A stop's colour is a colour, not a paint: "none" is none, and leaves it black.
    if (const auto color = stopProperty(element, u"stop-color"); color && *color != u"none")
        if (const auto paint = svgColorValue(*color, SvgColorTarget::Fill, state); paint && paint->color)
            stop.color = *paint->color;
    // A stop-opacity that svgAlphaValue cannot read gives full opacity rather than leaving the
    // earlier value.
    if (const auto opacity = stopProperty(element, u"stop-opacity"))
        stop.opacity = svgAlphaValue(*opacity).value_or(1);
    // Offsets never go down. A stop at 0.2 after one at 0.6 is moved to 0.6, so the list stays
    // sorted by offset.
    if (!definition.stops.empty())
        stop.offset = std::max(stop.offset, definition.stops.back().offset);
    definition.stops.push_back(stop);
}

Rect patternViewBox(const QString &value, const SvgGraphicsState &state)
{
    // The view box text is split on commas and whitespace. Each token fills its own slot and every
    // later slot, so missing numbers repeat the last one read. For example, "0 0 100" gives width
    // and height 100. Any tokens past the fourth all overwrite the height.
    const QStringList tokens = value.split(QRegularExpression(QStringLiteral("[, \\t\\r\\n]+")), Qt::SkipEmptyParts);
    float x = 0, y = 0, w = 0, h = 0;
    for (int i = 0; i < tokens.size(); ++i) {
        const float v = float(
            unitToPix(tokens[i], state, i == 0 || i == 2 ? svgViewBoxWidth(state) : svgViewBoxHeight(state)));
        if (i == 0)
            x = y = w = h = v;
        else if (i == 1)
            y = w = h = v;
        else if (i == 2)
            w = h = v;
        else
            h = v;
    }
    return Rect(x, y, w, h);
}

std::optional<std::pair<QString, SvgDefinitionRef>> paintServerOrClip(xmlNode *element, const QString &tag,
                                                                      const SvgGraphicsState &parent)
{
    // A copy of the state is taken so that the presentation attributes on this element shape only
    // its own state.
    SvgGraphicsState state = parent;
    const SvgAttributes attributes = svgAttributes(element);
    auto definition = std::make_shared<SvgDefinition>();
    definition->kind = tag == u"clipPath" ? SvgDefinition::Kind::ClipPath : SvgDefinition::Kind::PaintServer;
    // The unit default depends on the kind: a clip path uses user space, while gradients and
    // patterns use the bounding box. Both an href and the element's own units attribute can
    // replace it.
    QString units = tag == u"clipPath" ? QStringLiteral("userSpaceOnUse") : QStringLiteral("objectBoundingBox");
    QHash<QString, QString> texts;
    std::vector<SvgStop> inheritedStops;
    std::vector<xmlNode *> inheritedElements;
    for (const auto &[name, value] : attributes) {
        // Reads a reference to another paint server or clip path with the same id lookup. Its
        // units, the listed texts, its stops and its content become the starting point, and the
        // element's own attributes override them in the second pass.
        if ((name == u"xlink:href" || name == u"href") && value.startsWith(u'#')) {
            const SvgDefinitionRef base = svgDefinitionById(value.mid(1), state);
            // An unknown id or a reference back to this same definition is skipped.
            if (!base || base == definition)
                continue;
            for (const char *key : {"clipPathUnits", "patternUnits", "gradientUnits"})
                if (base->texts.contains(QLatin1String(key)))
                    units = base->texts.value(QLatin1String(key));
            for (const char *key : {"patternContentUnits",
                                    "patternTransform",
                                    "gradientTransform",
                                    "fx",
                                    "fy",
                                    "fr",
                                    "spreadMethod",
                                    "X1",
                                    "Y1",
                                    "X2",
                                    "Y2",
                                    "Cx",
                                    "Cy",
                                    "R",
                                    "x",
                                    "y",
                                    "width",
                                    "height",
                                    "viewBox",
                                    "preserveAspectRatio"})
                if (base->texts.contains(QLatin1String(key)) && !(qstrcmp(key, "fx") == 0 && !base->focalXWritten)
                    && !(qstrcmp(key, "fy") == 0 && !base->focalYWritten))
                    texts.insert(QLatin1String(key), base->texts.value(QLatin1String(key)));
            // These are kept aside and used only when the element has no stops or content of its
            // own. When there are several href attributes, the last usable one sets them.
            inheritedStops = base->stops;
            inheritedElements = base->elements;
        }
    }
    QString id;
    // This runs after the href pass, so each value the element writes overwrites the inherited
    // text of the same key.
    for (const auto &[name, value] : attributes) {
        if (tag == u"pattern"
            && (name == u"x" || name == u"y" || name == u"width" || name == u"height" || name == u"viewBox"
                || name == u"preserveAspectRatio"))
            texts.insert(name, value);
        else if (name == u"id")
            id = value;
        else if (name == u"cx" || name == u"cy" || name == u"r" || name == u"x1" || name == u"y1" || name == u"x2"
                 || name == u"y2") {
            // Geometry is held under capitalised keys such as "Cx" and "X1".
            static const QHash<QString, QString> keys = {{"cx", "Cx"}, {"cy", "Cy"}, {"r", "R"},  {"x1", "X1"},
                                                         {"y1", "Y1"}, {"x2", "X2"}, {"y2", "Y2"}};
            // Each kind has its own geometry: a radial gradient's y2 is no attribute of it, and
            // is not taken by a linear gradient that refers to it.
            const bool linearKey = name.size() == 2 && name.at(1).isDigit();
            if (linearKey == (tag == u"linearGradient"))
                texts.insert(keys.value(name), value);
        } else if (((name == u"fx" || name == u"fy" || name == u"fr") && tag == u"radialGradient")
                   || name == u"patternContentUnits" || name == u"patternTransform" || name == u"gradientTransform"
                   || name == u"spreadMethod" || (tag == u"clipPath" && name == u"transform"))
            texts.insert(name, value);
        else if (name == u"clipPathUnits" || name == u"patternUnits" || name == u"gradientUnits")
            units = value;
        else if (name == u"xlink:href" || name == u"href")
            continue;
        else
            xmlStyle(name, value, state);
    }
    // Everything above is discarded without an id, since nothing could refer to the definition.
    if (id.isEmpty())
        return std::nullopt;
    if (tag == u"linearGradient") {
        definition->gradientClass = QStringLiteral("SVGLinearGradient");
        texts.insert(QStringLiteral("gradientUnits"), units);
        // Geometry that neither the element nor its base wrote takes these fallbacks. For example,
        // only x2 written as "50%" gives X1 "0%", Y1 "0%", X2 "50%" and Y2 "0%".
        for (const auto &[key, fallback] : {std::pair{"X1", "0%"},
                                            {"Y1", "0%"},
                                            {"X2", "100%"},
                                            {"Y2", "0%"},
                                            {"gradientTransform", ""},
                                            {"spreadMethod", "pad"}})
            if (!texts.contains(QLatin1String(key)))
                texts.insert(QLatin1String(key), QLatin1String(fallback));
    } else if (tag == u"radialGradient") {
        definition->gradientClass = QStringLiteral("SVGRadialGradient");
        texts.insert(QStringLiteral("gradientUnits"), units);
        for (const auto &[key, fallback] :
             {std::pair{"Cx", "50%"}, {"Cy", "50%"}, {"R", "50%"}, {"gradientTransform", ""}, {"spreadMethod", "pad"}})
            if (!texts.contains(QLatin1String(key)))
                texts.insert(QLatin1String(key), QLatin1String(fallback));
        // These flags are set after the href merge, so they are true when this gradient or its
        // base wrote the value. Gradients that refer to this one read them in turn.
        definition->focalXWritten = texts.contains(QStringLiteral("fx"));
        definition->focalYWritten = texts.contains(QStringLiteral("fy"));
        // An unwritten focus follows the centre. For example, cx="30%" with no fx gives fx "30%".
        if (!definition->focalXWritten)
            texts.insert(QStringLiteral("fx"), texts.value(QStringLiteral("Cx")));
        if (!definition->focalYWritten)
            texts.insert(QStringLiteral("fy"), texts.value(QStringLiteral("Cy")));
    } else if (tag == u"pattern") {
        definition->gradientClass = QStringLiteral("SVGPattern");
        texts.insert(QStringLiteral("patternUnits"), units);
        if (!texts.contains(QStringLiteral("patternContentUnits")))
            texts.insert(QStringLiteral("patternContentUnits"), QStringLiteral("userSpaceOnUse"));
        if (!texts.contains(QStringLiteral("patternTransform")))
            texts.insert(QStringLiteral("patternTransform"), QString());
        // The tile: in box units a fraction of the box (or a percentage of it), in user
        // space a length (a percentage of the viewport).
        const bool boxUnits = units != u"userSpaceOnUse";
        const Rect unit(0, 0, 1, 1);
        // Each tile edge is read against a unit box, and y and height as vertical values. A key
        // that is absent yields an empty trimmed text.
        auto tileValue = [&](const char *key, bool vertical) {
            return float(
                svgRegionValue(texts.value(QLatin1String(key)).trimmed(), 0, boxUnits, unit, state, vertical, false));
        };
        definition->patternX = tileValue("x", false);
        definition->patternY = tileValue("y", true);
        definition->patternWidth = tileValue("width", false);
        definition->patternHeight = tileValue("height", true);
        definition->patternHasViewBox = texts.contains(QStringLiteral("viewBox"));
        // Without a viewBox, the view box is the tile rectangle itself, so the content is placed
        // in the tile's own coordinates.
        definition->patternViewBox = definition->patternHasViewBox
                                         ? patternViewBox(texts.value(QStringLiteral("viewBox")), state)
                                         : Rect(definition->patternX, definition->patternY, definition->patternWidth,
                                                definition->patternHeight);
        if (texts.contains(QStringLiteral("preserveAspectRatio")))
            definition->patternAspectRatio = svgAspectRatio(texts.value(QStringLiteral("preserveAspectRatio")));
        // Patterns and clip paths keep the state built from their own attributes so their content
        // can draw with it later.
        definition->state = std::make_shared<SvgGraphicsState>(state);
    } else {
        texts.insert(QStringLiteral("clipPathUnits"), units);
        definition->state = std::make_shared<SvgGraphicsState>(state);
    }
    // The texts are stored only after the defaults have been filled in.
    definition->texts = texts;
    // Stop children become stops whatever the kind, and every other element child becomes content.
    for (xmlNode *child : svgElementChildren(element)) {
        if (svgQualifiedName(child) == u"stop")
            stopElement(child, *definition, state);
        else
            definition->elements.push_back(child);
    }
    // A pattern or clip path takes the content of the one it refers to, and a gradient its
    // stops, only when it has none of its own.
    if (definition->elements.empty())
        definition->elements = inheritedElements;
    if (definition->stops.empty())
        definition->stops = inheritedStops;
    // The id is returned with the definition; the caller decides where it is filed.
    return std::pair{id, definition};
}

}   // namespace

void defsElement(xmlNode *defs, const SvgGraphicsState &state)
{
    // The definitions go into tables shared by the whole import.
    SvgImportTables &tables = *state.tables;
    for (xmlNode *child : svgElementChildren(defs)) {
        const QString tag = svgQualifiedName(child);
        if (tag == u"style")
            continue;   // read with the document's other sheets before the walk
        if (tag == u"color-profile") {
            // A colour profile is filed by its name only when colorProfileElement accepts it.
            if (auto entry = colorProfileElement(child, state))
                tables.colorProfiles.insert(entry->first, entry->second);
        } else {
            svgFileMetDefinition(child, state);
        }
    }
}

std::optional<QString> svgOwnProperty(const SvgAttributes &attributes, QStringView name)
{
    // Attributes are scanned in list order. A matching attribute, or a matching declaration inside
    // a style attribute, replaces what was found before, so whichever comes last wins. Values are
    // trimmed, and !important is not looked at.
    std::optional<QString> found;
    for (const auto &[n, v] : attributes) {
        if (n == name)
            found = v.trimmed();
        else if (n == u"style")
            for (const SvgCssDeclaration &declaration : svgCssDeclarations(v))
                if (declaration.name == name)
                    found = declaration.value.trimmed();
    }
    return found;
}

SvgDefinitionRef svgDefinitionOf(xmlNode *element, const SvgGraphicsState &state)
{
    const QString tag = svgQualifiedName(element);
    std::optional<std::pair<QString, SvgDefinitionRef>> entry;
    // The choice is made by exact tag. Any other element with an id attribute is filed as plain
    // content with an empty name.
    if (tag == u"symbol" || tag == u"clipPath" || tag == u"linearGradient" || tag == u"radialGradient"
        || tag == u"pattern")
        entry = symbolElement(element, state);
    else if (tag == u"mask")
        entry = maskElement(element, state);
    else if (tag == u"marker")
        entry = markerElement(element, state);
    else if (tag == u"filter")
        entry = filterElement(element, state);
    else if (xmlHasProp(element, reinterpret_cast<const xmlChar *>("id")))
        entry = std::pair{QString(), std::make_shared<SvgDefinition>()};
    // A kind whose own reader refuses the element, or an element with no id, gives nothing.
    if (!entry)
        return nullptr;
    SvgDefinition &definition = *entry->second;
    definition.element = element;
    // Plain content brings the element itself. A symbol also has the default kind but keeps the
    // children symbolElement gave it, and the other kinds keep what their readers filled in.
    if (definition.kind == SvgDefinition::Kind::Elements && tag != u"symbol")
        definition.elements = {element};
    return entry->second;
}

std::optional<std::pair<QString, SvgDefinitionRef>> symbolElement(xmlNode *element, const SvgGraphicsState &state)
{
    const QString tag = svgQualifiedName(element);
    // Gradients, patterns and clip paths go to the shared paint server reader.
    if (tag != u"symbol")
        return paintServerOrClip(element, tag, state);
    const SvgAttributes attributes = svgAttributes(element);
    const QString id = svgAttributeValue(attributes, u"id");
    const std::vector<xmlNode *> children = svgElementChildren(element);
    // A symbol without an id or without element children gives nothing.
    if (id.isEmpty() || children.empty())
        return std::nullopt;
    auto definition = std::make_shared<SvgDefinition>();
    definition->elements = children;
    // Kept so that a use with a size can fit the symbol's view box into it.
    for (const QString &key : {QStringLiteral("viewBox"), QStringLiteral("preserveAspectRatio")})
        if (hasAttribute(attributes, key))
            definition->texts.insert(key, svgAttributeValue(attributes, key));
    // And whether that viewport lets its content show beyond it.
    if (const std::optional<QString> overflow = svgOwnProperty(attributes, u"overflow"))
        definition->texts.insert(QStringLiteral("overflow"), *overflow);
    return std::pair{id, definition};
}

std::optional<std::pair<QString, SvgDefinitionRef>> maskElement(xmlNode *element, const SvgGraphicsState &parent)
{
    SvgGraphicsState state = parent;
    // The mask's own state starts with maskByAlpha off, whatever the parent's value is.
    state.maskByAlpha = false;
    auto definition = std::make_shared<SvgDefinition>();
    definition->kind = SvgDefinition::Kind::Mask;
    QString id;
    // Region and unit attributes are kept as trimmed text. The style attribute and the other
    // attributes are applied to the mask's state copy.
    for (const auto &[name, value] : svgAttributes(element)) {
        if (name == u"id")
            id = value;
        else if (name == u"x" || name == u"y" || name == u"width" || name == u"height" || name == u"maskUnits"
                 || name == u"maskContentUnits")
            definition->texts.insert(name, value.trimmed());
        else if (name == u"style")
            cssStyle(value, state);
        else
            xmlStyle(name, value, state);
    }
    if (id.isEmpty())
        return std::nullopt;
    // Children are taken even when there are none, so an empty mask is still filed.
    definition->elements = svgElementChildren(element);
    definition->state = std::make_shared<SvgGraphicsState>(state);
    return std::pair{id, definition};
}

std::optional<std::pair<QString, SvgDefinitionRef>> markerElement(xmlNode *element, const SvgGraphicsState &parent)
{
    auto definition = std::make_shared<SvgDefinition>();
    definition->kind = SvgDefinition::Kind::Marker;
    SvgGraphicsState state = parent;
    QString id;
    for (const auto &[name, value] : svgAttributes(element)) {
        if (name == u"style") {
            cssStyle(value, state);
        } else if (name == u"viewBox") {
            // Up to four numbers are read, and the read stops at the first token that is not a
            // number. Fields not reached keep the default view box of {0, 0, -1, -1}.
            SvgScanner scanner(value, u" \t\n\r");
            float numbers[4];
            int count = 0;
            while (count < 4) {
                const auto n = scanner.scanDouble();
                if (!n)
                    break;
                numbers[count++] = float(*n);
            }
            Rect &vb = definition->markerViewBox;
            if (count > 0)
                vb.origin.x = numbers[0];
            if (count > 1)
                vb.origin.y = numbers[1];
            if (count > 2)
                vb.size.width = numbers[2];
            if (count > 3)
                vb.size.height = numbers[3];
            // When all four numbers were read and the text contains "cm", all four are scaled by
            // the same fixed factor.
            if (count == 4 && value.contains(u"cm"))
                vb = Rect(vb.origin.x * 28.34645676f, vb.origin.y * 28.34645676f, vb.size.width * 28.34645676f,
                          vb.size.height * 28.34645676f);
        } else if (name == u"markerWidth") {
            // Marker lengths resolve against the parent's state, not the copy that the marker's
            // own style changes.
            definition->markerWidth = float(unitToPix(value, parent, 100, definition->markerWidth));
        } else if (name == u"markerHeight") {
            definition->markerHeight = float(unitToPix(value, parent, 100, definition->markerHeight));
        } else if (name == u"refX") {
            definition->markerRefX = float(unitToPix(value, parent, 100));
        } else if (name == u"refY") {
            definition->markerRefY = float(unitToPix(value, parent, 100));
        } else if (name == u"markerUnits") {
            // Only "userSpaceOnUse" replaces the default "strokeWidth"; any other value leaves the
            // default.
            if (value == u"userSpaceOnUse")
                definition->markerUnits = value;
        } else if (name == u"orient") {
            definition->markerOrient = value.trimmed();
        } else if (name == u"preserveAspectRatio") {
            // Stretching is set only by a value that begins with "none", after trimming.
            definition->markerStretches = value.trimmed().startsWith(u"none");
        } else if (name == u"id") {
            id = value;
        }
    }
    // Overflow as an attribute or in the style; "inherit" takes the parent's, which is its
    // own or, where it sets none, the initial "visible" (a marker clips only by its own
    // default).
    std::optional<QString> overflow = svgOwnProperty(svgAttributes(element), u"overflow");
    // "inherit" takes the nearest ancestor's own overflow. An ancestor that sets none, or no
    // ancestor at all, gives "visible", and an ancestor that says "inherit" again continues the
    // walk. For example, overflow="inherit" inside a defs without overflow makes the marker
    // overflow. A marker with no overflow at all skips the loop and clips.
    for (const xmlNode *ancestor = element; overflow && *overflow == u"inherit";) {
        ancestor = ancestor->parent;
        overflow = ancestor && ancestor->type == XML_ELEMENT_NODE ? svgOwnProperty(svgAttributes(ancestor), u"overflow")
                                                                  : std::nullopt;
        if (!overflow)
            overflow = QStringLiteral("visible");
    }
    definition->markerOverflows = overflow && (*overflow == u"visible" || *overflow == u"auto");
    // The id is checked only after the overflow walk, so a marker without an id is still read
    // before it is dropped.
    if (id.isEmpty())
        return std::nullopt;
    // Marker content never carries the markers of the element that places it.
    if (!state.context->markers.empty())
        state.context.edit().markers.clear();
    definition->state = std::make_shared<SvgGraphicsState>(state);
    definition->elements = svgElementChildren(element);
    return std::pair{id, definition};
}

std::optional<std::pair<QString, SvgImageColorSpace>> colorProfileElement(xmlNode *element,
                                                                          const SvgGraphicsState &state)
{
    // The intent stays "auto" unless the attribute names one of the five listed values.
    QString name, intent = QStringLiteral("auto");
    std::optional<QByteArray> bytes;
    for (const auto &[n, value] : svgAttributes(element)) {
        if (n == u"name")
            name = value;
        else if (n == u"rendering-intent") {
            if (value == u"auto" || value == u"perceptual" || value == u"saturation"
                || value == u"relative-colorimetric" || value == u"absolute-colorimetric")
                intent = value;
        } else if (n == u"xlink:href" || n == u"href") {
            // A reference that cannot be read leaves any bytes an earlier href gave. A readable
            // one replaces them.
            if (const auto data = svgReferencedData(value, state))
                bytes = data->bytes;
        }
    }
    // A profile is filed only with a name and bytes that Qt accepts as a valid ICC profile.
    if (name.isEmpty() || !bytes || !QColorSpace::fromIccProfile(*bytes).isValid())
        return std::nullopt;
    SvgImageColorSpace profile;
    profile.iccProfile = *bytes;
    profile.renderingIntent = intent;
    return std::pair{name, profile};
}
