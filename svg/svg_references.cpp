// Finding the element a reference names and filing its definition.
#include "svg/svg_references.h"

#include "platform/foundation/c_locale.h"
#include "svg/svg_colors.h"
#include "svg/svg_definitions.h"
#include "svg/svg_layers.h"
#include "svg/svg_viewport.h"

#include <vector>

namespace {

// Definitions filed while filing others (a gradient taking the stops of one defined later,
// and so on) nest at most this deep; deeper references find nothing.
constexpr int MaximumFilingNesting = 32;

QString idOf(const xmlNode *element)
{
    xmlChar *value = xmlGetProp(element, reinterpret_cast<const xmlChar *>("id"));
    const QString id = value ? QString::fromUtf8(reinterpret_cast<const char *>(value)) : QString();
    xmlFree(value);
    return id;
}

// The state the walk gives the children of `parent`, worked out from the root's content
// along the ancestors: groups, `switch` and nested `svg` elements pass their properties on
// as the walk pushes them. Each ancestor counts towards the bound on elements; nothing once
// that is spent.
std::optional<SvgGraphicsState> stateBelow(const xmlNode *parent, const SvgGraphicsState &reference)
{
    SvgImportTables &tables = *reference.tables;
    if (parent == tables.lastFiledParent && tables.lastFiledParentState)
        return *tables.lastFiledParentState;
    std::vector<const xmlNode *> ancestors;
    for (const xmlNode *node = parent;
         node && node->type == XML_ELEMENT_NODE && node->parent && node->parent->type == XML_ELEMENT_NODE;
         node = node->parent)
        ancestors.push_back(node);
    // While the root's own attributes are read, the root's state so far stands for its content.
    SvgGraphicsState state = tables.rootContentState ? *tables.rootContentState : reference;
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        if (++tables.elementsVisited > tables.limits.elements) {
            tables.refusal = formatC("The file holds more than %d elements.", tables.limits.elements);
            return std::nullopt;
        }
        const QString tag = svgQualifiedName(*it);
        if (tag != u"g" && tag != u"switch" && tag != u"svg")
            continue;
        const SvgAttributes attributes = svgAttributes(*it);
        if (attributes.empty())
            continue;
        state = tag == u"svg" ? svgElement(attributes, state) : gElement(attributes, state);
        svgTakeLayerRequest(state);
        state.enterGroup();
    }
    tables.lastFiledParent = parent;
    tables.lastFiledParentState = std::make_shared<const SvgGraphicsState>(state);
    return state;
}

// Files the element's definition under the id, under the state `stateFor` gives. The id
// counts as being filed from the start: working out that state may file others (an ancestor
// naming a paint server), and a reference back to the id then finds nothing.
template <class StateFor>
SvgDefinitionRef fileDefinition(xmlNode *element, const QString &id, SvgImportTables &tables, StateFor stateFor)
{
    tables.filing.append(id);
    struct Filed {
        QStringList &filing;
        ~Filed() { filing.removeLast(); }
    } filed{tables.filing};
    const std::optional<SvgGraphicsState> state = stateFor();
    if (!state)
        return nullptr;
    SvgDefinitionRef definition = svgDefinitionOf(element, *state);
    tables.defs.insert(id, definition);
    return definition;
}

}   // namespace

void svgNoteId(xmlNode *element, SvgImportTables &tables)
{
    const QString id = idOf(element);
    if (!id.isEmpty() && !tables.elementsById.contains(id))
        tables.elementsById.insert(id, element);
}

void svgFileMetDefinition(xmlNode *element, const SvgGraphicsState &state)
{
    const QString id = idOf(element);
    SvgImportTables &tables = *state.tables;
    if (id.isEmpty() || tables.elementsById.value(id) != element || tables.defs.contains(id)
        || tables.filing.contains(id))
        return;
    fileDefinition(element, id, tables, [&state] { return std::optional<SvgGraphicsState>(state); });
}

SvgDefinitionRef svgDefinitionById(const QString &id, const SvgGraphicsState &state)
{
    SvgImportTables &tables = *state.tables;
    if (const auto filed = tables.defs.constFind(id); filed != tables.defs.constEnd())
        return *filed;
    xmlNode *element = tables.elementsById.value(id);
    if (!element || tables.filing.contains(id) || tables.filing.size() >= MaximumFilingNesting)
        return nullptr;
    return fileDefinition(element, id, tables, [&] { return stateBelow(element->parent, state); });
}
