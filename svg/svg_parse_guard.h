// The bounds one libxml2 parse of an SVG file keeps. The parser runs without its own fixed
// limits (they stop every file past 10 MB), so these take their place, checked from the
// parser's callbacks: how deep elements nest, how much memory the tree of elements,
// attributes and comments takes, and how much text entity references add. The first bound passed stops the parse.
#pragma once

#include <libxml/parser.h>

#include <QHash>
#include <QtGlobal>

// The memory libxml2's tree takes: a node for each element or comment, and for each attribute
// a record and a node holding its value, besides the names and text themselves.
inline constexpr qint64 SvgTreeElementBytes = 120;
inline constexpr qint64 SvgTreeAttributeBytes = 240;

// The memory a tree of these nodes takes, their text left out.
inline qint64 svgTreeBytes(qint64 elements, qint64 attributes)
{
    return elements * SvgTreeElementBytes + attributes * SvgTreeAttributeBytes;
}

// What stopped a parse.
enum class SvgParseBound { None, Depth, TreeBytes, EntityExpansion };

struct SvgParseBounds {
    int depth;
    qint64 treeBytes;         // as svgTreeBytes counts them, with the text of values and comments
    qint64 entityExpansion;   // bytes
};

class SvgParseGuard {
public:
    // Watches the parse `context` runs (and the parses of entity content it starts) until destroyed.
    SvgParseGuard(xmlParserCtxtPtr context, const SvgParseBounds &bounds);
    ~SvgParseGuard();
    SvgParseGuard(const SvgParseGuard &) = delete;
    SvgParseGuard &operator=(const SvgParseGuard &) = delete;

    SvgParseBound passed() const { return m_passed; }

private:
    // What the expansion of an internal entity adds: its text with every reference inside
    // replaced, and the markup ('<') in that text, which becomes nodes. It is final once
    // every entity it refers to is declared (one declared later may refer to any other);
    // until then it holds until the next declaration.
    struct Expansion {
        qint64 bytes = 0;
        qint64 markup = 0;
        bool final = true;
    };

    static SvgParseGuard *of(void *context);
    static void startElement(void *context, const xmlChar *localName, const xmlChar *prefix, const xmlChar *uri,
                             int namespaceCount, const xmlChar **namespaces, int attributeCount, int defaulted,
                             const xmlChar **attributes);
    static void endElement(void *context, const xmlChar *localName, const xmlChar *prefix, const xmlChar *uri);
    static void comment(void *context, const xmlChar *value);
    static void processingInstruction(void *context, const xmlChar *target, const xmlChar *data);
    static xmlEntityPtr entity(void *context, const xmlChar *name);
    static xmlEntityPtr parameterEntity(void *context, const xmlChar *name);
    static void entityDeclaration(void *context, const xmlChar *name, int type, const xmlChar *publicId,
                                  const xmlChar *systemId, xmlChar *content);

    // Counts what a callback adds; false (and the parse stopped) once a bound is passed.
    bool take(void *context, qint64 treeBytes, qint64 expansion = 0);
    Expansion expansionOf(xmlEntityPtr entity, int nesting);

    xmlParserCtxtPtr m_context;
    xmlSAXHandler m_original;
    qint64 m_treeBytesLeft;
    qint64 m_expansionLeft;
    int m_depthLeft;
    SvgParseBound m_passed = SvgParseBound::None;
    QHash<const xmlEntity *, Expansion> m_expansions;
};
