// The import driver: ids and style sheets read before the walk, the root's viewport, the
// walk of the document, and what the import notes; the tables released after.
#include "svg/svg_import.h"

#include "svg/svg_copy_budget.h"
#include "svg/svg_css.h"
#include "svg/svg_definitions.h"
#include "svg/svg_element_kinds.h"
#include "svg/svg_references.h"
#include "svg/svg_text.h"
#include "svg/svg_text_utilities.h"
#include "svg/svg_viewport.h"
#include "svg/svg_walk.h"

#include "platform/foundation/c_locale.h"

#include <algorithm>
#include <cmath>

namespace {

// Definitions hold states that hold the shared tables: emptying the tables at the end of
// an import breaks those cycles, so everything of the import is freed with the result.
void releaseTables(SvgImportTables &tables)
{
    for (const SvgDefinitionRef &definition : std::as_const(tables.defs)) {
        if (!definition)
            continue;
        definition->state.reset();
        definition->elements.clear();
        definition->element = nullptr;
    }
    tables.defs.clear();
    tables.walkClipText = nullptr;
    tables.elementsById.clear();
    tables.rootContentState.reset();
    tables.lastFiledParentState.reset();
    tables.lastFiledParent = nullptr;
}

// Adds the rules of a `style` element to the sheet: CSS (the only style language read) for
// the screen.
void readStyleSheet(const xmlNode *style, SvgStyleSheet &sheet)
{
    for (const auto &[name, value] : svgAttributes(style)) {
        const QString v = value.trimmed().toLower();
        if (name == u"type" && !v.isEmpty() && v != u"text/css")
            return;
        if (name == u"media" && !v.isEmpty() && !v.contains(u"all") && !v.contains(u"screen"))
            return;
    }
    for (const xmlNode *child = style->children; child; child = child->next)
        if (svgIsText(child))
            sheet.addSheet(svgTextContent(child));
}

// The walk of the whole document into `result`.
void importDocument(xmlNode *root, const QString &filePath, const SvgImportLimits &limits,
                    const SvgPictureResolution &resolution, const SvgFileAccess &files, SvgImportPropertyList &result)
{
    SvgGraphicsState defaults = SvgGraphicsState::defaults(filePath, files);
    SvgImportTables &tables = *defaults.tables;
    tables.limits = limits;
    // Also when memory runs out half-way, everything the walk made is freed.
    struct Release {
        SvgImportTables &tables;
        xmlDoc *document;
        ~Release()
        {
            svgSetStyleSheet(document, nullptr);
            releaseTables(tables);
        }
    } release{tables, root->doc};

    // Every id is known before anything refers to one (the root's own attributes may).
    // Infos are large: room for one per element that makes objects avoids moving them
    // while the list grows (copies made by `use` may still grow it).
    int elements = 0, objectElements = 0;
    for (xmlNode *node = root; node && elements < limits.elements;) {
        if (node->type == XML_ELEMENT_NODE) {
            ++elements;
            if (svgMakesObjects(svgTagOf(svgQualifiedName(node))))
                ++objectElements;
            svgNoteId(node, tables);
            if (svgTagOf(svgQualifiedName(node)) == SvgTag::Style)
                readStyleSheet(node, tables.styles);
        }
        if (node->children) {
            node = node->children;
            continue;
        }
        while (node && node != root && !node->next)
            node = node->parent;
        node = node && node != root ? node->next : nullptr;
    }
    // Shapes and text enough to pass the bound on objects even if each made one, however
    // plain, refuse the file before any is made.
    if (qint64(objectElements) * SvgObjectBytes > limits.objectBytes) {
        result.refusal = svgObjectBoundRefusal(limits);
        return;
    }
    result.objectInfos.reserve(size_t(objectElements));
    // The sheets apply to the whole document, wherever they stand in it.
    svgSetStyleSheet(root->doc, &tables.styles);

    SvgRootSize rootSize = SvgRootSize::Given;
    SvgGraphicsState rootState = svgRootElement(svgAttributes(root), defaults, rootSize);
    if (rootSize == SvgRootSize::Empty) {
        result.refusal = QStringLiteral("The drawing has no size: its width or height is 0.");
        return;
    }
    tables.page = rootState.bounds;
    // A drawing that gives no size leaves the page to the document (what it draws).
    if (rootSize == SvgRootSize::Given) {
        result.bounds = rootState.bounds;
        result.svgScaleX = rootState.scaleX;
        result.svgScaleY = rootState.scaleY;
        result.svgViewBox = rootState.viewBox;
    }
    result.svgFileURL = filePath;
    result.picturePixelsPerPoint = resolution.pixelsPerPointFor(svgPageSize(result));
    tables.picturePixelsPerPoint = result.picturePixelsPerPoint;

    // The root's opacity, mask and blending apply to the whole drawing at once.
    const SvgLayerRequest rootRequest = svgTakeLayerRequest(rootState);
    const SvgGraphicsState rootElement = rootState;
    const bool rootStartsBackground = rootState.newBackground;
    rootState.enterGroup();
    tables.rootContentState = std::make_shared<const SvgGraphicsState>(rootState);
    tables.lastFiledParent = nullptr;
    SvgElementWalk walk{{std::move(rootState)}, result, tables.limits, {}};
    if (rootStartsBackground)
        walk.backgroundStarts.push_back(0);
    tables.walkClipText = [&walk](xmlNode *text, const SvgGraphicsState &state, std::vector<SvgObjectInfo> &runs) {
        walk.walkClipText(text, state, runs);
    };
    svgRefuseUseFanOut(root, tables);
    walk.checkElement(root);
    if (rootRequest.asksForLayer())
        walk.composite(0, 0, rootRequest, rootElement);
    if (!tables.refusal.isEmpty()) {
        result.objectInfos.clear();
        result.refusal = tables.refusal;
    }
    result.picturePixels = tables.picturePixels;
    if (tables.textCharactersCut > 0)
        result.notes.append(formatC("The text was cut to %lld characters: %lld more characters were left out.",
                                    SvgMaximumTextCharacters, tables.textCharactersCut));
    if (const QString refused = tables.files.refusalNote(); !refused.isEmpty())
        result.notes.append(refused);
    if (const QString unread = tables.files.unreadNote(); !unread.isEmpty())
        result.notes.append(unread);
    if (tables.picturesLeftOut > 0)
        result.notes.append(formatC("The file's pictures hold more than %lld megapixels: %d of them were left out.",
                                    SvgMaximumDecodedPicturePixels / 1000000, tables.picturesLeftOut));
}

}   // namespace

std::optional<SvgImportPropertyList> GetPropertyListFromXMLDocument(xmlDoc *document, const QString &filePath,
                                                                    const SvgImportLimits &limits,
                                                                    const SvgPictureResolution &resolution,
                                                                    const SvgFileAccess &files)
{
    if (!document)
        return std::nullopt;
    xmlNode *root = xmlDocGetRootElement(document);
    if (!root)
        return std::nullopt;
    SvgImportPropertyList result;
    try {
        importDocument(root, filePath, limits, resolution, files, result);
    } catch (const std::bad_alloc &) {
        result = SvgImportPropertyList();
        result.refusal = SvgOutOfMemoryMessage;
    }
    return result;
}

std::optional<SvgImportPropertyList> svgPropertyListFromData(const QByteArray &data, const QString &filePath,
                                                             const SvgImportLimits &limits,
                                                             const SvgPictureResolution &resolution,
                                                             const SvgFileAccess &files)
{
    const SvgXmlDocument document = MakeXMLDocumentWithData(data);
    return GetPropertyListFromXMLDocument(document.get(), filePath, limits, resolution, files);
}

std::optional<Size> svgPageSize(const SvgImportPropertyList &list)
{
    if (list.bounds && list.bounds->size.width > 0 && list.bounds->size.height > 0)
        return list.bounds->size;
    if (!list.svgViewBox)
        return std::nullopt;
    // A scale of 0 counts as 1.
    const auto usable = [](const std::optional<double> &scale) {
        const double value = scale.value_or(1);
        return value == 0 ? 1 : value;
    };
    Size size = list.svgViewBox->size;
    if (const double sx = usable(list.svgScaleX); std::abs(sx) != 1)
        size.width *= float(sx);
    if (const double sy = usable(list.svgScaleY); std::abs(sy) != 1)
        size.height *= float(sy);
    return size.width > 0 && size.height > 0 ? std::optional(size) : std::nullopt;
}
