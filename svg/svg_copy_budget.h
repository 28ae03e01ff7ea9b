// What instances of definitions cost (marker copies, pattern tiles, mask content, clip path
// outlines), charged against the import's bounds before they are made, and the guard that
// keeps a definition from being instantiated inside itself.
#pragma once

#include "svg/svg_xml_loader.h"

#include <QtGlobal>

struct SvgDefinition;
struct SvgImportTables;

// The refusal of a file whose objects would take more memory than the bound allows.
QString svgObjectBoundRefusal(const SvgImportLimits &limits);

// Bytes of the node's name, attributes and text (its children left out).
qint64 svgNodeBytes(const xmlNode *node);

// Charges `copies` instances of the definition's content against the import's bounds: each
// instance copies every element of the definition (objects, for marker copies) and their
// bytes. False, with the import refused, once a bound is spent; nothing is made then.
bool svgChargeInstances(SvgImportTables &tables, const SvgDefinition &definition, qint64 copies, bool makesObjects);

// Marks the definition as being instantiated for as long as it lives; `entered()` is false
// when it already was (a reference cycle), and the caller then makes nothing.
class SvgInstantiation {
public:
    SvgInstantiation(SvgImportTables &tables, const SvgDefinition &definition);
    ~SvgInstantiation();
    SvgInstantiation(const SvgInstantiation &) = delete;
    SvgInstantiation &operator=(const SvgInstantiation &) = delete;
    bool entered() const { return m_entered; }

private:
    SvgImportTables &m_tables;
    const SvgDefinition &m_definition;
    bool m_entered;
};
