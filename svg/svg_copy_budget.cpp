/*
 * Charges the instances of a definition against the import's bounds before they are made.
 * svgChargeInstances weighs a definition only once, counting the elements and bytes of all its
 * subtrees through weigh and svgNodeBytes, and caches that pair in tables.definitionWeights under
 * the definition's address. It then adds copies times that weight to the running totals in tables.
 * The first bound that is exceeded sets tables.refusal, and every later charge returns false at
 * once. SvgInstantiation keeps the definition in tables.instantiating for its lifetime, so a
 * nested instantiation of the same definition sees entered() false.
 */
#include "svg/svg_copy_budget.h"

#include "platform/foundation/c_locale.h"
#include "svg/svg_definitions.h"

namespace {

// Elements and bytes of the element and everything below it.
void weigh(const xmlNode *node, std::pair<qint64, qint64> &weight)
{
    // Only element nodes count as elements, but text and other nodes still add their bytes below.
    if (node->type == XML_ELEMENT_NODE)
        ++weight.first;
    weight.second += svgNodeBytes(node);
    for (const xmlNode *child = node->children; child; child = child->next)
        weigh(child, weight);
}

}   // namespace

QString svgObjectBoundRefusal(const SvgImportLimits &limits)
{
    const qint64 bytes = limits.objectBytes;
    // Whole megabytes from 1 MiB upward, else kilobytes, both truncated by the shift: 3145728
    // bytes gives "3 MB", 1572864 gives "1 MB" and 524288 gives "512 KB".
    return bytes >= (1 << 20)
               ? formatC("The file holds too many objects: they would take more than %lld MB.", bytes >> 20)
               : formatC("The file holds too many objects: they would take more than %lld KB.", bytes >> 10);
}

qint64 svgNodeBytes(const xmlNode *node)
{
    // A node without a name adds zero for its name.
    qint64 bytes = node->name ? qstrlen(reinterpret_cast<const char *>(node->name)) : 0;
    if (node->content)
        bytes += qstrlen(reinterpret_cast<const char *>(node->content));
    // Only elements carry attributes here; an attribute's value bytes are the sum of the content
    // of its child nodes.
    if (node->type == XML_ELEMENT_NODE)
        for (const xmlAttr *a = node->properties; a; a = a->next) {
            bytes += qstrlen(reinterpret_cast<const char *>(a->name));
            for (const xmlNode *v = a->children; v; v = v->next)
                if (v->content)
                    bytes += qstrlen(reinterpret_cast<const char *>(v->content));
        }
    return bytes;
}

bool svgChargeInstances(SvgImportTables &tables, const SvgDefinition &definition, qint64 copies, bool makesObjects)
{
    // A refusal is sticky: once any bound is spent, nothing more is charged and every call fails.
    if (!tables.refusal.isEmpty())
        return false;
    // The cache key is the definition's address, so each definition is walked only once however
    // often it is charged.
    auto known = tables.definitionWeights.constFind(&definition);
    if (known == tables.definitionWeights.cend()) {
        std::pair<qint64, qint64> weight{0, 0};
        for (const xmlNode *element : definition.elements)
            weigh(element, weight);
        known = tables.definitionWeights.insert(&definition, weight);
    }
    const SvgImportLimits &limits = tables.limits;
    // Example: a definition whose subtrees hold 3 elements and 400 bytes, charged for 10 copies,
    // adds 30 elements and 4000 bytes.
    tables.instanceElements += copies * known->first;
    tables.instanceBytes += copies * known->second;
    // Objects count only the definition's top-level elements, not their descendants.
    if (makesObjects)
        tables.instanceObjects += copies * qint64(definition.elements.size());
    // The bounds are checked in this order and only the first one exceeded names the refusal; the
    // totals keep the charge either way.
    if (tables.instanceObjects * SvgObjectBytes > limits.objectBytes)
        tables.refusal = svgObjectBoundRefusal(limits);
    else if (tables.instanceElements > limits.elements)
        tables.refusal = formatC("The file holds more than %d elements.", limits.elements);
    else if (tables.instanceBytes > limits.instanceBytes)
        tables.refusal = formatC("The file repeats its content too often: its markers, patterns, masks and clip "
                                 "paths would copy more than %lld MB.",
                                 limits.instanceBytes / (1024 * 1024));
    return tables.refusal.isEmpty();
}

// Entry is decided before inserting, so a guard for a definition that is already marked leaves the
// set untouched.
SvgInstantiation::SvgInstantiation(SvgImportTables &tables, const SvgDefinition &definition)
    : m_tables(tables), m_definition(definition), m_entered(!tables.instantiating.contains(&definition))
{
    if (m_entered)
        m_tables.instantiating.insert(&definition);
}

SvgInstantiation::~SvgInstantiation()
{
    // Only the guard that inserted the mark removes it, so an inner guard that failed to enter
    // cannot clear the outer guard's mark.
    if (m_entered)
        m_tables.instantiating.remove(&m_definition);
}
