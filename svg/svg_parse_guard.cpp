// Bounds kept from the parser's callbacks, each passed to libxml2's own handler when within them.
#include "svg/svg_parse_guard.h"

#include <libxml/SAX2.h>
#include <libxml/entities.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Entities expanding through more levels than this count as expanding without end (libxml2's
// own bound when its limits apply).
constexpr int MaximumEntityNesting = 40;
constexpr qint64 Unbounded = std::numeric_limits<qint64>::max() / 4;

qint64 saturatedSum(qint64 a, qint64 b)
{
    return std::min(a + b, Unbounded);
}

}   // namespace

SvgParseGuard::SvgParseGuard(xmlParserCtxtPtr context, const SvgParseBounds &bounds)
    : m_context(context), m_original(*context->sax), m_treeBytesLeft(bounds.treeBytes),
      m_expansionLeft(bounds.entityExpansion), m_depthLeft(bounds.depth)
{
    // The parses of entity content libxml2 starts share the handler and this pointer.
    context->_private = this;
    xmlSAXHandler &sax = *context->sax;
    sax.startElementNs = startElement;
    sax.endElementNs = endElement;
    sax.comment = comment;
    sax.processingInstruction = processingInstruction;
    sax.getEntity = entity;
    sax.getParameterEntity = parameterEntity;
    sax.entityDecl = entityDeclaration;
}

SvgParseGuard::~SvgParseGuard()
{
    *m_context->sax = m_original;
    m_context->_private = nullptr;
}

SvgParseGuard *SvgParseGuard::of(void *context)
{
    return static_cast<SvgParseGuard *>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

bool SvgParseGuard::take(void *context, qint64 treeBytes, qint64 expansion)
{
    if (m_passed == SvgParseBound::None) {
        m_treeBytesLeft -= treeBytes;
        m_expansionLeft -= expansion;
        if (m_expansionLeft < 0)
            m_passed = SvgParseBound::EntityExpansion;
        else if (m_treeBytesLeft < 0)
            m_passed = SvgParseBound::TreeBytes;
    }
    if (m_passed == SvgParseBound::None)
        return true;
    // Only the parse whose callback this is is stopped here (stopping an outer one from
    // inside the parse of an entity's content would pull its input from under it); an outer
    // one stops at its own next callback.
    xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
    return false;
}

void SvgParseGuard::startElement(void *context, const xmlChar *localName, const xmlChar *prefix, const xmlChar *uri,
                                 int namespaceCount, const xmlChar **namespaces, int attributeCount, int defaulted,
                                 const xmlChar **attributes)
{
    SvgParseGuard *guard = of(context);
    if (--guard->m_depthLeft < 0 && guard->m_passed == SvgParseBound::None)
        guard->m_passed = SvgParseBound::Depth;
    // Each attribute is five pointers: its name, prefix and namespace, its value and the value's end.
    qint64 valueBytes = 0;
    for (int k = 0; k < attributeCount; ++k)
        valueBytes += attributes[5 * k + 4] - attributes[5 * k + 3];
    if (guard->take(context, svgTreeBytes(1, qint64(namespaceCount) + attributeCount) + valueBytes))
        guard->m_original.startElementNs(context, localName, prefix, uri, namespaceCount, namespaces, attributeCount,
                                         defaulted, attributes);
}

void SvgParseGuard::endElement(void *context, const xmlChar *localName, const xmlChar *prefix, const xmlChar *uri)
{
    SvgParseGuard *guard = of(context);
    ++guard->m_depthLeft;
    guard->m_original.endElementNs(context, localName, prefix, uri);
}

void SvgParseGuard::comment(void *context, const xmlChar *value)
{
    SvgParseGuard *guard = of(context);
    const qint64 length = value ? qint64(std::strlen(reinterpret_cast<const char *>(value))) : 0;
    if (guard->take(context, svgTreeBytes(1, 0) + length))
        guard->m_original.comment(context, value);
}

void SvgParseGuard::processingInstruction(void *context, const xmlChar *target, const xmlChar *data)
{
    SvgParseGuard *guard = of(context);
    if (guard->take(context, svgTreeBytes(1, 0)))
        guard->m_original.processingInstruction(context, target, data);
}

// Every reference to a general entity is looked up here, those inside the text of another
// entity too, so what each expansion adds is counted where it is made (an entity's content
// parsed once and then copied for later references included).
xmlEntityPtr SvgParseGuard::entity(void *context, const xmlChar *name)
{
    SvgParseGuard *guard = of(context);
    const xmlEntityPtr found = guard->m_original.getEntity(context, name);
    if (!found || found->etype != XML_INTERNAL_GENERAL_ENTITY) {
        return guard->take(context, 0) ? found : nullptr;
    }
    const Expansion expansion = guard->expansionOf(found, 0);
    return guard->take(context, svgTreeBytes(expansion.markup, 0), expansion.bytes) ? found : nullptr;
}

// A parameter entity's text holds its references already replaced.
xmlEntityPtr SvgParseGuard::parameterEntity(void *context, const xmlChar *name)
{
    SvgParseGuard *guard = of(context);
    const xmlEntityPtr found = guard->m_original.getParameterEntity(context, name);
    return guard->take(context, 0, found ? found->length : 0) ? found : nullptr;
}

// A declaration may complete the expansion of any entity measured before it.
void SvgParseGuard::entityDeclaration(void *context, const xmlChar *name, int type, const xmlChar *publicId,
                                      const xmlChar *systemId, xmlChar *content)
{
    SvgParseGuard *guard = of(context);
    guard->m_expansions.removeIf([](const auto &measured) { return !measured.value().final; });
    guard->m_original.entityDecl(context, name, type, publicId, systemId, content);
}

SvgParseGuard::Expansion SvgParseGuard::expansionOf(xmlEntityPtr entity, int nesting)
{
    if (entity->etype == XML_INTERNAL_PREDEFINED_ENTITY)
        return {1, 0};
    if (entity->etype != XML_INTERNAL_GENERAL_ENTITY || !entity->content)
        return {};
    if (const auto known = m_expansions.constFind(entity); known != m_expansions.constEnd())
        return *known;
    if (nesting > MaximumEntityNesting)
        return {Unbounded, 0};
    // An entity met again while its own expansion is measured refers to itself: it never ends.
    m_expansions.insert(entity, {Unbounded, 0});
    Expansion expansion;
    const char *text = reinterpret_cast<const char *>(entity->content);
    const char *const end = text + std::max(entity->length, 0);
    while (text < end) {
        const char *reference = static_cast<const char *>(std::memchr(text, '&', size_t(end - text)));
        const char *literalEnd = reference ? reference : end;
        expansion.bytes = saturatedSum(expansion.bytes, literalEnd - text);
        expansion.markup += std::count(text, literalEnd, '<');
        if (!reference)
            break;
        const char *semicolon = static_cast<const char *>(std::memchr(reference, ';', size_t(end - reference)));
        const char *referenceEnd = semicolon ? semicolon + 1 : end;
        Expansion inner{referenceEnd - reference, 0};   // a character reference, or text left as it is
        if (semicolon && reference[1] != '#') {
            const QByteArray innerName(reference + 1, semicolon - reference - 1);
            const auto *name = reinterpret_cast<const xmlChar *>(innerName.constData());
            xmlEntityPtr named = xmlGetPredefinedEntity(name);
            if (!named)
                named = xmlGetDocEntity(entity->doc, name);
            if (named)
                inner = expansionOf(named, nesting + 1);
            else
                inner.final = false;
        }
        expansion.bytes = saturatedSum(expansion.bytes, inner.bytes);
        expansion.markup = saturatedSum(expansion.markup, inner.markup);
        expansion.final = expansion.final && inner.final;
        text = referenceEnd;
    }
    // Kept also when not final, until the next declaration: measured again for every
    // reference, an entity over one never declared cost the product of the levels' fan-outs.
    m_expansions.insert(entity, expansion);
    return expansion;
}
