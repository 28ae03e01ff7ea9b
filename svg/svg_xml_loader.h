// Loading the bytes of an SVG file into an XML tree with libxml2, safely: no external
// entity, DTD or network access; bounded nesting depth, tree memory and entity expansion.
//
// Parsing runs up to three stages (plain, validating, recovering); in each, bytes that the
// parser refuses as invalid characters are decoded as UTF-8 or else Mac OS Roman and parsed
// again as text. A failure gives no document; the parse report says when a bound refused the bytes.
#pragma once

#include "svg/svg_import_limits.h"

#include <libxml/tree.h>

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct SvgXmlDocumentFree {
    void operator()(xmlDoc *doc) const;
};
using SvgXmlDocument = std::unique_ptr<xmlDoc, SvgXmlDocumentFree>;

// The largest file the importer reads.
inline constexpr qsizetype SvgMaximumFileSize = 128 * 1024 * 1024;

// The nesting depth beyond which the parser stops reading a file.
inline constexpr int SvgParserMaximumDepth = 256;
// The memory libxml2's tree of a file may take (as svgTreeBytes counts it). The tree is
// released before the document's objects are made, but is there while the walk makes their
// descriptions, which the bound on objects' memory keeps apart.
inline constexpr qint64 SvgParserMaximumTreeBytes = qint64(640) << 20;
// The text a file's entity references may add.
inline constexpr qint64 SvgParserMaximumEntityExpansion = 32 * 1024 * 1024;

// Why bytes are refused whole: more of them than the importer reads, elements nested or a
// tree larger than the parser's bounds, entities expanding beyond theirs (or referring to
// themselves), or memory running out.
enum class SvgXmlRefusal { None, TooLarge, TooDeep, TreeTooLarge, EntityExpansion, OutOfMemory };

// How the bytes parsed: whether they are well-formed XML (a file cut short is not; the
// recovering stage then gives what it could read), and what refused them.
struct SvgXmlParseReport {
    bool wellFormed = true;
    SvgXmlRefusal refusal = SvgXmlRefusal::None;
};

// The XML document of the bytes, or null when no stage can parse them, they are refused (the
// report says why) or there are none.
SvgXmlDocument MakeXMLDocumentWithData(const QByteArray &data, SvgXmlParseReport *report = nullptr);

// The bytes as text in the first encoding that decodes them (UTF-8, then Mac OS Roman);
// `encodingName` receives "utf-8" or "macos-roman". Nothing for empty data.
std::optional<QString> guessEncoding(const QByteArray &data, QString *encodingName);

// ---- Reading the tree ----

inline constexpr char SvgNamespace[] = "http://www.w3.org/2000/svg";

// An element's or attribute's name: an element of the SVG namespace (or of none) by its
// local name ("rect" also when written "svg:rect"), another with its prefix ("xlink:href",
// "inkscape:label") or its namespace ("{http://example.org}rect").
QString svgQualifiedName(const xmlNode *node);
QString svgAttributeName(const xmlAttr *attribute);
// The attributes of an element in document order, names as written; during an import the
// "style" attribute comes last and holds what the style sheet and the element give it.
using SvgAttributes = std::vector<std::pair<QString, QString>>;
SvgAttributes svgAttributes(const xmlNode *element);
// The value of the attribute of that name; empty when there is none.
QString svgAttributeValue(const SvgAttributes &attributes, QStringView name);
// The text content of a node and all below it.
QString svgTextContent(const xmlNode *node);
// The element children (in order) of a node.
std::vector<xmlNode *> svgElementChildren(const xmlNode *node);
bool svgIsElement(const xmlNode *node);
bool svgIsText(const xmlNode *node);
