// Definitions: defs, symbols, style sheets, use, gradients and their stops, patterns, clip
// paths, markers, filters and colour profiles.
#include "svg/svg_definitions.h"

#include "platform/foundation/c_locale.h"
#include "svg/svg_colors.h"
#include "svg/svg_copy_budget.h"
#include "svg/svg_css.h"
#include "svg/svg_filters.h"
#include "svg/svg_geometry.h"
#include "svg/svg_image.h"
#include "svg/svg_references.h"
#include "svg/svg_scanner.h"
#include "svg/svg_styles.h"
#include "svg/svg_text_utilities.h"

#include <QColorSpace>
#include <QRegularExpression>

#include <cmath>

namespace {

// Bounds on what `use` may build: nesting of instances, and the bytes of names, attributes
// and text all instances together copy (their elements are bounded by the import's limits).
constexpr int MaximumUseNesting = 32;
constexpr qint64 MaximumUseCopiedBytes = 32 * 1024 * 1024;

const xmlChar *utf8(const QByteArray &bytes)
{
    return reinterpret_cast<const xmlChar *>(bytes.constData());
}

QString attributeValue(const SvgAttributes &attributes, QStringView name)
{
    for (const auto &[n, v] : attributes)
        if (n == name)
            return v;
    return QString();
}

// Nodes that never draw anything: comments, descriptions, titles and metadata.
bool isDrawnContent(const xmlNode *node)
{
    if (node->type == XML_COMMENT_NODE || node->type == XML_PI_NODE)
        return false;
    if (node->type != XML_ELEMENT_NODE)
        return true;
    const char *name = reinterpret_cast<const char *>(node->name);
    return qstrcmp(name, "desc") != 0 && qstrcmp(name, "title") != 0 && qstrcmp(name, "metadata") != 0;
}

void refuseUseCopies(SvgImportTables &tables)
{
    tables.refusal = formatC("The file repeats its content too often: its use elements would copy more than "
                             "%lld elements or %lld MB.",
                             tables.limits.useCopiedElements, MaximumUseCopiedBytes / (1024 * 1024));
}

// Counts elements and bytes against the budget of `use` copies; false, with the import
// refused, once it is spent.
bool chargeUseCopy(SvgImportTables &tables, qint64 elements, qint64 bytes)
{
    tables.useCopiedElements += elements;
    tables.useCopiedBytes += bytes;
    if (tables.useCopiedElements <= tables.limits.useCopiedElements && tables.useCopiedBytes <= MaximumUseCopiedBytes)
        return true;
    refuseUseCopies(tables);
    return false;
}

bool isNamed(const xmlNode *node, const char *name)
{
    return node->type == XML_ELEMENT_NODE && qstrcmp(reinterpret_cast<const char *>(node->name), name) == 0;
}

// Content the walk never visits in place: only its instances are drawn, and they are charged
// as they are made.
bool holdsOnlyDefinitions(const xmlNode *node)
{
    for (const char *name :
         {"defs", "symbol", "clipPath", "linearGradient", "radialGradient", "pattern", "marker", "filter", "style"})
        if (isNamed(node, name))
            return true;
    return false;
}

// The elements instances copy, counted as useElement and copyDrawnContent charge them (the
// group holding an instance, every drawn element copied) and as the walk then instantiates
// the copies' uses, each referenced element's count found once. A mask and the elements the
// image primitives of a filter show are laid out again for each element naming them, their
// uses instantiated each time: an element counts what they copy once more. Counts stop a
// little past the budget, so that no sum overflows.
class UseFanOut {
public:
    explicit UseFanOut(const SvgImportTables &tables) : m_tables(tables), m_cap(tables.limits.useCopiedElements + 1) {}

    qint64 ofUse(const xmlNode *use)
    {
        QString reference;   // the last of href and xlink:href, as useElement reads them
        for (const auto &[name, value] : svgAttributes(use))
            if (name == u"xlink:href" || name == u"href")
                reference = value;
        if (!reference.startsWith(u'#'))
            return 0;
        const xmlNode *target = m_tables.elementsById.value(reference.mid(1));
        // Uses of paint servers, clip paths, masks, markers and filters copy nothing; nor does
        // a use of an element holding it.
        if (!target || (holdsOnlyDefinitions(target) && !isNamed(target, "symbol")) || isNamed(target, "mask"))
            return 0;
        for (const xmlNode *ancestor = use; ancestor; ancestor = ancestor->parent)
            if (ancestor == target)
                return 0;
        qint64 copied = 1;
        if (isNamed(target, "symbol")) {
            for (const xmlNode *child = target->children; child; child = child->next)
                copied = capped(copied + ofContent(child));
        } else {
            copied = capped(copied + ofContent(target));
        }
        return copied;
    }

    // The uses of the drawing under `node` and what their instances copy.
    qint64 ofDrawing(const xmlNode *node)
    {
        if (holdsOnlyDefinitions(node))
            return 0;
        qint64 copied = ofLaidOutFor(node);
        if (isNamed(node, "use"))
            return capped(copied + ofUse(node));
        for (const xmlNode *child = node->children; child && copied < m_cap; child = child->next)
            if (child->type == XML_ELEMENT_NODE)
                copied = capped(copied + ofDrawing(child));
        return copied;
    }

private:
    qint64 capped(qint64 n) const { return std::min(n, m_cap); }

    // What the masks and filters the element names (in its attributes or its style) copy
    // when they are laid out for it.
    qint64 ofLaidOutFor(const xmlNode *node)
    {
        if (node->type != XML_ELEMENT_NODE)
            return 0;
        qint64 copied = 0;
        for (const auto &[name, value] : svgAttributes(node)) {
            if (name != u"mask" && name != u"filter" && name != u"style")
                continue;
            for (qsizetype at = value.indexOf(u"url(#"); at >= 0 && copied < m_cap;
                 at = value.indexOf(u"url(#", at + 5)) {
                const qsizetype end = value.indexOf(u')', at);
                const QString id = value.mid(at + 5, end < 0 ? -1 : end - at - 5).trimmed();
                if (const xmlNode *target = m_tables.elementsById.value(id))
                    copied = capped(copied + ofLaidOut(target));
            }
        }
        return copied;
    }

    // What one layout of a mask's content, or of the elements a filter's image primitives
    // show, copies; nothing for other elements, or for a mask or filter being counted (one
    // inside itself is left out).
    qint64 ofLaidOut(const xmlNode *target)
    {
        const bool mask = isNamed(target, "mask");
        if (!mask && !isNamed(target, "filter"))
            return 0;
        if (const auto known = m_laidOut.constFind(target); known != m_laidOut.cend())
            return *known;
        m_laidOut.insert(target, 0);
        qint64 copied = 0;
        for (const xmlNode *child = target->children; child && copied < m_cap; child = child->next) {
            if (mask) {
                if (child->type == XML_ELEMENT_NODE)
                    copied = capped(copied + ofDrawing(child));
            } else if (isNamed(child, "feImage")) {
                QString reference;
                for (const auto &[name, value] : svgAttributes(child))
                    if (name == u"xlink:href" || name == u"href")
                        reference = value;
                const xmlNode *shown = reference.startsWith(u'#') ? m_tables.elementsById.value(reference.mid(1))
                                                                  : nullptr;
                if (shown)
                    copied = capped(copied + ofDrawing(shown));
            }
        }
        m_laidOut.insert(target, copied);
        return copied;
    }

    // A copy of the node: its drawn elements, and the instances its uses then make.
    qint64 ofContent(const xmlNode *node)
    {
        if (node->type != XML_ELEMENT_NODE || !isDrawnContent(node))
            return 0;
        if (const auto known = m_content.constFind(node); known != m_content.cend())
            return *known;
        m_content.insert(node, 0);   // a copy inside itself is not made again
        qint64 copied = capped(1 + ofLaidOutFor(node));
        if (isNamed(node, "use"))
            copied = capped(copied + ofUse(node));
        else
            for (const xmlNode *child = node->children; child && copied < m_cap; child = child->next)
                copied = capped(copied + ofContent(child));
        m_content.insert(node, copied);
        return copied;
    }

    const SvgImportTables &m_tables;
    const qint64 m_cap;
    QHash<const xmlNode *, qint64> m_content;
    QHash<const xmlNode *, qint64> m_laidOut;
};

// Style sheet rules match a copied element where its original stands, not where the copy
// goes: the copy takes the original's cascaded declarations as its style attribute, marked
// so that the sheet is not matched against it again.
void keepCascadedStyle(const xmlNode *original, xmlNode *copy)
{
    const SvgStyleSheet *sheet = svgStyleSheetOf(original->doc);
    if (original->type != XML_ELEMENT_NODE || !sheet || sheet->isEmpty())
        return;
    const SvgAttributes attributes = svgAttributes(original);
    const QString style = attributeValue(attributes, u"style");
    xmlSetProp(copy, utf8("style"), utf8(style.toUtf8()));
    xmlSetProp(copy, utf8(SvgCascadedMark), utf8("1"));
}

// A copy of the node and the drawn content below it; every node copied counts against the
// budget of `use` copies, and nothing is copied once it is spent. A `use` element is copied
// without the instance the walk may have given it: the copy makes its own.
xmlNode *copyDrawnContent(const xmlNode *node, xmlDoc *doc, SvgImportTables &tables)
{
    if (!chargeUseCopy(tables, node->type == XML_ELEMENT_NODE ? 1 : 0, svgNodeBytes(node)))
        return nullptr;
    // The node with its attributes and namespaces, without children.
    xmlNode *copy = xmlDocCopyNode(const_cast<xmlNode *>(node), doc, 2);
    if (!copy)
        throw std::bad_alloc();
    keepCascadedStyle(node, copy);
    if (node->type == XML_ELEMENT_NODE && qstrcmp(reinterpret_cast<const char *>(node->name), "use") == 0)
        return copy;
    for (const xmlNode *child = node->children; child; child = child->next) {
        if (!isDrawnContent(child))
            continue;
        xmlNode *childCopy = copyDrawnContent(child, doc, tables);
        if (!childCopy) {
            xmlFreeNode(copy);
            return nullptr;
        }
        xmlAddChild(copy, childCopy);
    }
    return copy;
}

bool hasAttribute(const SvgAttributes &attributes, QStringView name)
{
    for (const auto &[n, v] : attributes)
        if (n == name)
            return true;
    return false;
}

void setAttribute(xmlNode *element, const QString &name, const QString &value)
{
    xmlNewProp(element, utf8(name.toUtf8()), utf8(value.toUtf8()));
}

double viewBoxWidth(const SvgGraphicsState &s)
{
    return s.viewBox ? s.viewBox->size.width : 0;
}
double viewBoxHeight(const SvgGraphicsState &s)
{
    return s.viewBox ? s.viewBox->size.height : 0;
}

void stopElement(const SvgAttributes &attributes, SvgDefinition &definition, const SvgGraphicsState &state)
{
    SvgStop stop;
    stop.color = svgColor(0, 0, 0, 1);
    for (const auto &[name, value] : attributes) {
        if (name == u"offset") {
            double offset = svgLeadingDouble(value);
            if (value.trimmed().endsWith(u'%'))
                offset *= 0.01;
            stop.offset = float(std::clamp(offset, 0.0, 1.0));
        } else if (name == u"stop-color") {
            if (const auto paint = svgColorValue(value.trimmed(), SvgColorTarget::Fill, state); paint && paint->color)
                stop.color = *paint->color;
        } else if (name == u"stop-opacity") {
            stop.opacity = float(svgLeadingDouble(value));
        } else if (name == u"style") {
            SvgGraphicsState scratch = state;
            scratch.fillColor = SvgPaint();
            scratch.fillOpacity = NAN;
            cssStyle(value, scratch);
            if (scratch.fillColor.color)
                stop.color = *scratch.fillColor.color;
            if (!std::isnan(scratch.fillOpacity))
                stop.opacity = scratch.fillOpacity;
        }
    }
    if (!definition.stops.empty())
        stop.offset = std::max(stop.offset, definition.stops.back().offset);
    definition.stops.push_back(stop);
}

Rect patternViewBox(const QString &value, const SvgGraphicsState &state)
{
    const QStringList tokens = value.split(QRegularExpression(QStringLiteral("[, \\t\\r\\n]+")), Qt::SkipEmptyParts);
    float x = 0, y = 0, w = 0, h = 0;
    for (int i = 0; i < tokens.size(); ++i) {
        const float v = float(
            unitToPix(tokens[i], state, i == 0 || i == 2 ? viewBoxWidth(state) : viewBoxHeight(state)));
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
    SvgGraphicsState state = parent;
    const SvgAttributes attributes = svgAttributes(element);
    auto definition = std::make_shared<SvgDefinition>();
    definition->kind = tag == u"clipPath" ? SvgDefinition::Kind::ClipPath : SvgDefinition::Kind::PaintServer;
    QString units = tag == u"clipPath" ? QStringLiteral("userSpaceOnUse") : QStringLiteral("objectBoundingBox");
    QHash<QString, QString> texts;
    std::vector<SvgStop> inheritedStops;
    std::vector<xmlNode *> inheritedElements;
    for (const auto &[name, value] : attributes) {
        if ((name == u"xlink:href" || name == u"href") && value.startsWith(u'#')) {
            const SvgDefinitionRef base = svgDefinitionById(value.mid(1), state);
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
                if (base->texts.contains(QLatin1String(key)))
                    texts.insert(QLatin1String(key), base->texts.value(QLatin1String(key)));
            inheritedStops = base->stops;
            inheritedElements = base->elements;
        }
    }
    QString id;
    for (const auto &[name, value] : attributes) {
        if (tag == u"pattern"
            && (name == u"x" || name == u"y" || name == u"width" || name == u"height" || name == u"viewBox"
                || name == u"preserveAspectRatio"))
            texts.insert(name, value);
        else if (name == u"id")
            id = value;
        else if (name == u"cx" || name == u"cy" || name == u"r" || name == u"x1" || name == u"y1" || name == u"x2"
                 || name == u"y2") {
            static const QHash<QString, QString> keys = {{"cx", "Cx"}, {"cy", "Cy"}, {"r", "R"},  {"x1", "X1"},
                                                         {"y1", "Y1"}, {"x2", "X2"}, {"y2", "Y2"}};
            texts.insert(keys.value(name), value);
        } else if (name == u"fx" || name == u"fy" || name == u"fr" || name == u"patternContentUnits"
                   || name == u"patternTransform" || name == u"gradientTransform" || name == u"spreadMethod")
            texts.insert(name, value);
        else if (name == u"clipPathUnits" || name == u"patternUnits" || name == u"gradientUnits")
            units = value;
        else if (name == u"xlink:href" || name == u"href")
            continue;
        else
            xmlStyle(name, value, state);
    }
    if (id.isEmpty())
        return std::nullopt;
    if (tag == u"linearGradient") {
        definition->gradientClass = QStringLiteral("SVGLinearGradient");
        texts.insert(QStringLiteral("gradientUnits"), units);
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
        if (!texts.contains(QStringLiteral("fx")))
            texts.insert(QStringLiteral("fx"), texts.value(QStringLiteral("Cx")));
        if (!texts.contains(QStringLiteral("fy")))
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
        auto tileValue = [&](const char *key, bool vertical) {
            return float(
                svgRegionValue(texts.value(QLatin1String(key)).trimmed(), 0, boxUnits, unit, state, vertical, false));
        };
        definition->patternX = tileValue("x", false);
        definition->patternY = tileValue("y", true);
        definition->patternWidth = tileValue("width", false);
        definition->patternHeight = tileValue("height", true);
        definition->patternHasViewBox = texts.contains(QStringLiteral("viewBox"));
        definition->patternViewBox = definition->patternHasViewBox
                                         ? patternViewBox(texts.value(QStringLiteral("viewBox")), state)
                                         : Rect(definition->patternX, definition->patternY, definition->patternWidth,
                                                definition->patternHeight);
        if (texts.contains(QStringLiteral("preserveAspectRatio")))
            definition->patternAspectRatio = svgAspectRatio(texts.value(QStringLiteral("preserveAspectRatio")));
        definition->state = std::make_shared<SvgGraphicsState>(state);
    } else {
        texts.insert(QStringLiteral("clipPathUnits"), units);
        definition->state = std::make_shared<SvgGraphicsState>(state);
    }
    definition->texts = texts;
    for (xmlNode *child : svgElementChildren(element)) {
        if (svgQualifiedName(child) == u"stop")
            stopElement(svgAttributes(child), *definition, state);
        else
            definition->elements.push_back(child);
    }
    // A pattern or clip path takes the content of the one it refers to, and a gradient its
    // stops, only when it has none of its own.
    if (definition->elements.empty())
        definition->elements = inheritedElements;
    if (definition->stops.empty())
        definition->stops = inheritedStops;
    return std::pair{id, definition};
}

}   // namespace

void defsElement(xmlNode *defs, const SvgGraphicsState &state)
{
    SvgImportTables &tables = *state.tables;
    for (xmlNode *child : svgElementChildren(defs)) {
        const QString tag = svgQualifiedName(child);
        if (tag == u"style")
            continue;   // read with the document's other sheets before the walk
        if (tag == u"color-profile") {
            if (auto entry = colorProfileElement(child, state))
                tables.colorProfiles.insert(entry->first, entry->second);
        } else {
            svgFileMetDefinition(child, state);
        }
    }
}

SvgDefinitionRef svgDefinitionOf(xmlNode *element, const SvgGraphicsState &state)
{
    const QString tag = svgQualifiedName(element);
    std::optional<std::pair<QString, SvgDefinitionRef>> entry;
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
    if (!entry)
        return nullptr;
    SvgDefinition &definition = *entry->second;
    definition.element = element;
    if (definition.kind == SvgDefinition::Kind::Elements && tag != u"symbol")
        definition.elements = {element};
    return entry->second;
}

std::optional<std::pair<QString, SvgDefinitionRef>> symbolElement(xmlNode *element, const SvgGraphicsState &state)
{
    const QString tag = svgQualifiedName(element);
    if (tag != u"symbol")
        return paintServerOrClip(element, tag, state);
    const SvgAttributes attributes = svgAttributes(element);
    const QString id = attributeValue(attributes, u"id");
    const std::vector<xmlNode *> children = svgElementChildren(element);
    if (id.isEmpty() || children.empty())
        return std::nullopt;
    auto definition = std::make_shared<SvgDefinition>();
    definition->elements = children;
    // Kept so that a use with a size can fit the symbol's view box into it.
    for (const QString &key : {QStringLiteral("viewBox"), QStringLiteral("preserveAspectRatio")})
        if (hasAttribute(attributes, key))
            definition->texts.insert(key, attributeValue(attributes, key));
    return std::pair{id, definition};
}

std::optional<std::pair<QString, SvgDefinitionRef>> maskElement(xmlNode *element, const SvgGraphicsState &parent)
{
    SvgGraphicsState state = parent;
    state.maskByAlpha = false;
    auto definition = std::make_shared<SvgDefinition>();
    definition->kind = SvgDefinition::Kind::Mask;
    QString id;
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
    definition->elements = svgElementChildren(element);
    definition->state = std::make_shared<SvgGraphicsState>(state);
    return std::pair{id, definition};
}

void useElement(const SvgAttributes &attributes, const SvgGraphicsState &state, xmlNode *use)
{
    SvgImportTables &tables = *state.tables;
    double x = 0, y = 0, width = -1, height = -1;
    QString transform, reference;
    bool hasTransform = false;
    for (const auto &[name, value] : attributes) {
        if (name == u"x")
            x = unitToPix(value, state, viewBoxWidth(state));
        else if (name == u"y")
            y = unitToPix(value, state, viewBoxHeight(state));
        else if (name == u"width")
            width = unitToPix(value, state, viewBoxWidth(state), width);
        else if (name == u"height")
            height = unitToPix(value, state, viewBoxHeight(state), height);
        else if (name == u"transform") {
            hasTransform = true;
            transform = value;
        } else if (name == u"xlink:href" || name == u"href")
            reference = value;
    }
    if (!reference.startsWith(u'#'))
        return;
    const QString id = reference.mid(1);
    // A use inside its own content (directly or through others), or too deep a nesting,
    // adds nothing.
    if (tables.useChain.contains(id) || tables.useChain.size() >= MaximumUseNesting)
        return;
    const SvgDefinitionRef definition = svgDefinitionById(id, state);
    if (!definition || definition->kind != SvgDefinition::Kind::Elements || definition->elements.empty())
        return;
    // A use of itself or of an element holding it would copy itself without end.
    for (const xmlNode *ancestor = use; ancestor; ancestor = ancestor->parent)
        if (ancestor == definition->element)
            return;
    // A symbol's view box is fitted into the use's width and height, each the whole viewport
    // when left out.
    if (definition->texts.contains(QStringLiteral("viewBox"))) {
        if (width < 0)
            width = viewBoxWidth(state);
        if (height < 0)
            height = viewBoxHeight(state);
    }
    if (!chargeUseCopy(tables, width > 0 && height > 0 ? 2 : 1, 0))
        return;

    xmlNode *group = xmlNewDocNode(use->doc, nullptr, reinterpret_cast<const xmlChar *>("g"), nullptr);
    for (const auto &[name, value] : attributes) {
        // The referenced content must not be looked up again through the group.
        if (name == u"xlink:href" || name == u"href" || name == u"transform" || name == u"x" || name == u"y"
            || name == u"width" || name == u"height")
            continue;
        setAttribute(group, name, value);
    }
    // The use element's own transform applies first, then its x and y (as SVG places them).
    const QString placement = formatC("translate(%g %g)", x, y);
    setAttribute(group, QStringLiteral("transform"),
                 hasTransform ? transform + QLatin1Char(' ') + placement : placement);
    // The walk marks the referenced id as being instantiated while it visits the group.
    setAttribute(group, QStringLiteral("data-vek-use"), id);

    xmlNode *target = group;
    if (width > 0 && height > 0) {
        xmlNode *viewport = xmlNewDocNode(use->doc, nullptr, reinterpret_cast<const xmlChar *>("svg"), nullptr);
        setAttribute(viewport, QStringLiteral("width"), formatC("%g", width));
        setAttribute(viewport, QStringLiteral("height"), formatC("%g", height));
        if (definition->texts.contains(QStringLiteral("viewBox")))
            setAttribute(viewport, QStringLiteral("viewBox"), definition->texts.value(QStringLiteral("viewBox")));
        if (definition->texts.contains(QStringLiteral("preserveAspectRatio")))
            setAttribute(viewport, QStringLiteral("preserveAspectRatio"),
                         definition->texts.value(QStringLiteral("preserveAspectRatio")));
        xmlAddChild(group, viewport);
        target = viewport;
    }
    for (xmlNode *element : definition->elements) {
        xmlNode *copy = copyDrawnContent(element, use->doc, tables);
        if (!copy) {
            xmlFreeNode(group);
            return;
        }
        xmlAddChild(target, copy);
    }
    xmlAddChild(use, group);
}

void svgRefuseUseFanOut(xmlNode *root, SvgImportTables &tables)
{
    if (UseFanOut(tables).ofDrawing(root) > tables.limits.useCopiedElements)
        refuseUseCopies(tables);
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
            if (count == 4 && value.contains(u"cm"))
                vb = Rect(vb.origin.x * 28.34645676f, vb.origin.y * 28.34645676f, vb.size.width * 28.34645676f,
                          vb.size.height * 28.34645676f);
        } else if (name == u"markerWidth") {
            definition->markerWidth = float(unitToPix(value, parent, 100, definition->markerWidth));
        } else if (name == u"markerHeight") {
            definition->markerHeight = float(unitToPix(value, parent, 100, definition->markerHeight));
        } else if (name == u"refX") {
            definition->markerRefX = float(unitToPix(value, parent, 100));
        } else if (name == u"refY") {
            definition->markerRefY = float(unitToPix(value, parent, 100));
        } else if (name == u"markerUnits") {
            if (value == u"userSpaceOnUse")
                definition->markerUnits = value;
        } else if (name == u"orient") {
            definition->markerOrient = value.trimmed();
        } else if (name == u"overflow") {
            // "inherit" takes the nearest ancestor's own value.
            QString overflow = value.trimmed();
            const xmlNode *ancestor = element;
            while (overflow == u"inherit") {
                ancestor = ancestor->parent;
                overflow = ancestor && ancestor->type == XML_ELEMENT_NODE
                               ? attributeValue(svgAttributes(ancestor), u"overflow").trimmed()
                               : QString();
            }
            definition->markerOverflows = overflow == u"visible" || overflow == u"auto";
        } else if (name == u"preserveAspectRatio") {
            definition->markerStretches = value.trimmed().startsWith(u"none");
        } else if (name == u"id") {
            id = value;
        }
    }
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
            if (const auto data = svgReferencedData(value, state))
                bytes = data->bytes;
        }
    }
    if (name.isEmpty() || !bytes || !QColorSpace::fromIccProfile(*bytes).isValid())
        return std::nullopt;
    SvgImageColorSpace profile;
    profile.iccProfile = *bytes;
    profile.renderingIntent = intent;
    return std::pair{name, profile};
}
