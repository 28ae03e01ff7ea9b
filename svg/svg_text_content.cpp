#include "svg/svg_text_content.h"

#include "svg/svg_definitions.h"
#include "svg/svg_references.h"
#include "svg/svg_text.h"
#include "svg/svg_xml_loader.h"

#include <QStringList>

#include <algorithm>

QString referencedText(const QString &href, const SvgGraphicsState &state)
{
    if (!href.startsWith(u'#'))
        return QString();
    const SvgDefinitionRef definition = svgDefinitionById(href.mid(1), state);
    if (!definition || definition->elements.empty())
        return QString();
    return svgTextContent(definition->elements.front());
}

// The text cut to what the import's bound on text still allows; what is left out is
// counted so that the import can say so.
QString boundedText(const QString &text, SvgImportTables &tables)
{
    const qint64 room = std::max<qint64>(0, SvgMaximumTextCharacters - tables.textCharacters);
    if (text.size() <= room)
        return text;
    tables.textCharactersCut += text.size() - room;
    return text.left(room);
}

// Whether characters other than white space follow the text node in its text element, in
// the order they are read (spans, links and text along a path, their own text and their
// children's); a referenced text counts as following.
bool textFollows(const xmlNode *node)
{
    static const QStringList holders = {"tspan", "textPath", "a"};
    bool descend = false;
    for (const xmlNode *at = node; at;) {
        if (descend && at->children) {
            at = at->children;
        } else {
            while (at && !at->next) {
                at = at->parent;
                if (!at || !svgIsElement(at) || svgQualifiedName(at) == u"text")
                    return false;
            }
            if (!at)
                return false;
            at = at->next;
        }
        descend = false;
        if (svgIsText(at)) {
            const QString content = svgTextContent(at);
            if (std::any_of(content.begin(), content.end(), [](QChar c) { return !c.isSpace(); }))
                return true;
        } else if (svgIsElement(at)) {
            const QString name = svgQualifiedName(at);
            if (name == u"tref")
                return true;
            descend = holders.contains(name);
        }
    }
    return false;
}

namespace {

// Whether no node stands before (`step` prev) or after (next) the node in the element it was
// written in.
bool atEdgeOfItsElement(const xmlNode *node, xmlNode *xmlNode::*step)
{
    for (; node; node = node->parent) {
        if (node->*step)
            return false;
        const xmlNode *parent = node->parent;
        if (!parent || !svgIsElement(parent) || !xmlHasProp(parent, BAD_CAST SvgTextNodeSpan))
            return true;
    }
    return true;
}

}   // namespace

SvgTextNodePlace svgTextNodePlace(const xmlNode *node)
{
    return {textFollows(node), atEdgeOfItsElement(node, &xmlNode::prev), atEdgeOfItsElement(node, &xmlNode::next)};
}
