// `use`: instances of referenced elements copied in place of the use, within the bounds on
// nesting and on what all copies together may hold.
#include "svg/svg_definitions.h"

#include "platform/foundation/c_locale.h"
#include "svg/svg_copy_budget.h"
#include "svg/svg_css.h"
#include "svg/svg_geometry.h"
#include "svg/svg_references.h"
#include "svg/svg_styles.h"

#include <algorithm>

namespace {

// Bounds on what `use` may build: nesting of instances, and the bytes of names, attributes
// and text all instances together copy (their elements are bounded by the import's limits).
constexpr int MaximumUseNesting = 32;
constexpr qint64 MaximumUseCopiedBytes = 32 * 1024 * 1024;

const xmlChar *utf8(const QByteArray &bytes)
{
    return reinterpret_cast<const xmlChar *>(bytes.constData());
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
    const QString style = svgAttributeValue(attributes, u"style");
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

void setAttribute(xmlNode *element, const QString &name, const QString &value)
{
    xmlNewProp(element, utf8(name.toUtf8()), utf8(value.toUtf8()));
}

}   // namespace

void useElement(const SvgAttributes &attributes, const SvgGraphicsState &state, xmlNode *use)
{
    SvgImportTables &tables = *state.tables;
    double x = 0, y = 0, width = -1, height = -1;
    QString transform, reference;
    bool hasTransform = false;
    for (const auto &[name, value] : attributes) {
        if (name == u"x")
            x = unitToPix(value, state, svgViewBoxWidth(state));
        else if (name == u"y")
            y = unitToPix(value, state, svgViewBoxHeight(state));
        else if (name == u"width")
            width = unitToPix(value, state, svgViewBoxWidth(state), width);
        else if (name == u"height")
            height = unitToPix(value, state, svgViewBoxHeight(state), height);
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
            width = svgViewBoxWidth(state);
        if (height < 0)
            height = svgViewBoxHeight(state);
    }
    // Only a symbol or svg is shown in a viewport of the use's size; the width and height of
    // a use of anything else mean nothing.
    const QString tag = svgQualifiedName(definition->element);
    const bool symbol = tag == u"symbol";
    if (!symbol && tag != u"svg")
        width = height = -1;
    if (!chargeUseCopy(tables, symbol && width > 0 && height > 0 ? 2 : 1, 0))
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
    if (symbol && width > 0 && height > 0) {
        xmlNode *viewport = xmlNewDocNode(use->doc, nullptr, reinterpret_cast<const xmlChar *>("svg"), nullptr);
        setAttribute(viewport, QStringLiteral("width"), formatC("%g", width));
        setAttribute(viewport, QStringLiteral("height"), formatC("%g", height));
        if (definition->texts.contains(QStringLiteral("viewBox")))
            setAttribute(viewport, QStringLiteral("viewBox"), definition->texts.value(QStringLiteral("viewBox")));
        for (const QString &key : {QStringLiteral("preserveAspectRatio"), QStringLiteral("overflow")})
            if (definition->texts.contains(key))
                setAttribute(viewport, key, definition->texts.value(key));
        xmlAddChild(group, viewport);
        target = viewport;
    }
    for (xmlNode *element : definition->elements) {
        xmlNode *copy = copyDrawnContent(element, use->doc, tables);
        if (!copy) {
            xmlFreeNode(group);
            return;
        }
        // The use's width and height stand for those of an svg it shows.
        for (const auto &[name, length] : {std::pair{"width", width}, std::pair{"height", height}})
            if (!symbol && length >= 0)
                xmlSetProp(copy, reinterpret_cast<const xmlChar *>(name), utf8(formatC("%g", length).toUtf8()));
        xmlAddChild(target, copy);
    }
    xmlAddChild(use, group);
}

void svgRefuseUseFanOut(xmlNode *root, SvgImportTables &tables)
{
    if (UseFanOut(tables).ofDrawing(root) > tables.limits.useCopiedElements)
        refuseUseCopies(tables);
}
