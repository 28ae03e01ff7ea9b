// The element walk: dispatch of each element to its handler, the graphics-state stack, the
// order of object infos, and the import driver.
#include "svg/svg_import.h"

#include "svg/svg_clipping.h"
#include "svg/svg_definitions.h"
#include "svg/svg_image.h"
#include "svg/svg_layers.h"
#include "svg/svg_paint_servers.h"
#include "svg/svg_references.h"
#include "svg/svg_shapes.h"
#include "svg/svg_text.h"
#include "svg/svg_text_outlines.h"
#include "svg/svg_viewport.h"

#include "platform/foundation/c_locale.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <deque>
#include <iterator>
#include <optional>
#include <tuple>
#include <utility>

namespace {

enum class Tag {
    Other,
    Desc,
    Title,
    Defs,
    Path,
    Text,
    Rect,
    Circle,
    Ellipse,
    Line,
    Polyline,
    Polygon,
    Use,
    Image,
    Svg,
    G,
    Style,
    Symbol,
    Marker,
    ClipPath,
    LinearGradient,
    RadialGradient,
    Pattern,
    Filter,
    ColorProfile,
    TextPath,
    Tref,
    Tspan,
    Mask,
    Switch
};

Tag tagOf(const QString &name)
{
    static const QHash<QString, Tag> tags = {
        {"desc", Tag::Desc},
        {"title", Tag::Title},
        {"defs", Tag::Defs},
        {"path", Tag::Path},
        {"text", Tag::Text},
        {"rect", Tag::Rect},
        {"circle", Tag::Circle},
        {"ellipse", Tag::Ellipse},
        {"line", Tag::Line},
        {"polyline", Tag::Polyline},
        {"polygon", Tag::Polygon},
        {"use", Tag::Use},
        {"image", Tag::Image},
        {"svg", Tag::Svg},
        {"g", Tag::G},
        {"a", Tag::G},   // a link draws its content as a group does
        {"style", Tag::Style},
        {"symbol", Tag::Symbol},
        {"marker", Tag::Marker},
        {"clipPath", Tag::ClipPath},
        {"linearGradient", Tag::LinearGradient},
        {"radialGradient", Tag::RadialGradient},
        {"pattern", Tag::Pattern},
        {"filter", Tag::Filter},
        {"color-profile", Tag::ColorProfile},
        {"textPath", Tag::TextPath},
        {"tref", Tag::Tref},
        {"tspan", Tag::Tspan},
        {"mask", Tag::Mask},
        {"switch", Tag::Switch},
    };
    return tags.value(name, Tag::Other);
}

bool isShape(Tag tag)
{
    switch (tag) {
    case Tag::Path:
    case Tag::Rect:
    case Tag::Circle:
    case Tag::Ellipse:
    case Tag::Line:
    case Tag::Polyline:
    case Tag::Polygon:
    case Tag::Image: return true;
    default: return false;
    }
}

bool isTextContent(Tag tag)
{
    return tag == Tag::Text || tag == Tag::Tspan || tag == Tag::Tref || tag == Tag::TextPath;
}

// Whether the element lies inside a text element.
bool insideText(const xmlNode *element)
{
    for (const xmlNode *at = element->parent; at && at->type == XML_ELEMENT_NODE; at = at->parent)
        if (svgQualifiedName(at) == u"text")
            return true;
    return false;
}

bool makesObjects(Tag tag)
{
    return isShape(tag) || isTextContent(tag);
}

QString attributeText(const xmlNode *element, const char *name)
{
    xmlChar *value = xmlGetProp(element, reinterpret_cast<const xmlChar *>(name));
    const QString text = value ? QString::fromUtf8(reinterpret_cast<const char *>(value)) : QString();
    xmlFree(value);
    return text;
}

// Whether the conditions of a `switch` child hold: no extension is supported, and a
// language list must name the user's language.
bool conditionsHold(const xmlNode *element)
{
    if (xmlHasProp(element, reinterpret_cast<const xmlChar *>("requiredExtensions")))
        return false;
    if (!xmlHasProp(element, reinterpret_cast<const xmlChar *>("systemLanguage")))
        return true;
    const QString language = QLocale::system().name().section(u'_', 0, 0).toLower();
    for (const QString &entry : attributeText(element, "systemLanguage").split(u',', Qt::SkipEmptyParts)) {
        const QString tag = entry.trimmed().toLower();
        if (tag == language || tag.section(u'-', 0, 0) == language)
            return true;
    }
    return false;
}

struct Walk {
    // A deque: walking a mask's content pushes states while handlers hold the top one.
    std::deque<SvgGraphicsState> stack;
    SvgImportPropertyList &result;
    const SvgImportLimits &limits;
    std::vector<SvgObjectInfo> pendingText;   // runs of the open text element
    // A clip path's text element being walked, and where its runs go instead of being drawn.
    const xmlNode *capturedText = nullptr;
    std::vector<SvgObjectInfo> *capturedRuns = nullptr;
    size_t markerObjects = 0;    // marker copies held by the path infos
    size_t layeredObjects = 0;   // infos moved into layers and masks
    int depth = 0;
    // Where the infos of each open container that starts a new background begin, innermost
    // last; none where content is walked apart from the page (a mask's, an image's).
    std::vector<std::optional<size_t>> backgroundStarts{};
    // The page outlines of shapes that draw nothing in place (hidden, or of opacity 0) but
    // count in the box of the groups holding them, each with where the infos stood when it
    // was met: the content of a group that began there holds it.
    std::vector<std::pair<size_t, BezierPath>> unseenShapes{};

    void collectInfo(xmlNode *element);
    void checkElement(xmlNode *element);
    void checkSwitch(xmlNode *element);
    void collectHidden(xmlNode *element);
    // The infos appended since `start`, taken out of the result (they still count towards
    // the bound on objects).
    std::vector<SvgObjectInfo> takeInfosFrom(size_t start)
    {
        std::vector<SvgObjectInfo> taken(std::make_move_iterator(result.objectInfos.begin() + std::ptrdiff_t(start)),
                                         std::make_move_iterator(result.objectInfos.end()));
        result.objectInfos.resize(start);
        layeredObjects += taken.size();
        keepUnseenWithin(start);
        return taken;
    }
    // The unseen shapes met since the infos stood at `end` are now held by the content that
    // ends there (the layer made of it, or what is left of it).
    void keepUnseenWithin(size_t end)
    {
        for (auto &[at, outline] : unseenShapes)
            at = std::min(at, end);
    }
    // The outlines of the unseen shapes held by the content made since `start`.
    std::vector<BezierPath> unseenSince(size_t start) const
    {
        std::vector<BezierPath> outlines;
        for (const auto &[at, outline] : unseenShapes)
            if (at >= start)
                outlines.push_back(outline);
        return outlines;
    }
    // The infos a mask's content or an element a filter shows makes, walked like any content
    // under the given state.
    std::vector<SvgObjectInfo> walkContent(const std::vector<xmlNode *> &elements, const SvgGraphicsState &contentState)
    {
        // The mask element's own opacity is left out, as renderers do.
        SvgGraphicsState state = contentState;
        state.opacity = 1;
        state.enterGroup();
        stack.push_back(std::move(state));
        backgroundStarts.push_back(std::nullopt);
        const size_t start = result.objectInfos.size(), unseenBefore = unseenShapes.size();
        for (xmlNode *element : elements)
            collectInfo(element);
        backgroundStarts.pop_back();
        stack.pop_back();
        std::vector<SvgObjectInfo> content = takeInfosFrom(start);
        // What it holds unseen counts in no box of the groups around the element it serves.
        unseenShapes.resize(unseenBefore);
        return content;
    }
    // The anchored runs of a clip path's text, walked under `state` and drawn nowhere. A clip
    // may be laid out while a text is walked (a span's clip-path): that text's runs and
    // white space and character counts are put back after.
    void walkClipText(xmlNode *text, const SvgGraphicsState &state, std::vector<SvgObjectInfo> &runs)
    {
        SvgImportTables &tables = *state.tables;
        std::vector<SvgObjectInfo> open = std::exchange(pendingText, {});
        const auto capture = std::pair(capturedText, capturedRuns);
        const auto textStatus = std::tuple(tables.whiteSpaceStatus, tables.textChunkAnchor,
                                           tables.textElementCharacters);
        const size_t start = result.objectInfos.size();
        capturedText = text;
        capturedRuns = &runs;
        tables.whiteSpaceStatus = 0;
        stack.push_back(state);
        collectInfo(text);
        stack.pop_back();
        // Anything else the walk made (a filter's layer of the text) is not part of the clip.
        if (result.objectInfos.size() > start)
            result.objectInfos.resize(start);
        std::tie(capturedText, capturedRuns) = capture;
        std::tie(tables.whiteSpaceStatus, tables.textChunkAnchor, tables.textElementCharacters) = textStatus;
        pendingText = std::move(open);
    }
    // The clip paths in bounding-box units `state` holds beyond those of its parent: the
    // element's own, taken out of the state.
    static std::vector<SvgBoundingBoxClip> takeOwnBoundingBoxClips(SvgGraphicsState &state,
                                                                   const SvgGraphicsState &parent)
    {
        const size_t inherited = parent.context->boundingBoxClips.size();
        if (state.context->boundingBoxClips.size() <= inherited)
            return {};
        std::vector<SvgBoundingBoxClip> &all = state.context.edit().boundingBoxClips;
        std::vector<SvgBoundingBoxClip> own(all.begin() + qsizetype(inherited), all.end());
        all.resize(inherited);
        return own;
    }
    // Cuts what the element made since `start` by its clip paths in bounding-box units, laid
    // out on the box of all of it; what they clip away whole is left out.
    void clipToContentBox(size_t start, const std::vector<SvgBoundingBoxClip> &clips)
    {
        std::vector<SvgObjectInfo> &infos = result.objectInfos;
        if (start >= infos.size())
            return;
        const std::span<const SvgObjectInfo> content(infos.data() + start, infos.size() - start);
        const std::optional<Rect> box = svgContentUserBox(content, clips.front().userToPage, unseenSince(start));
        std::optional<SvgClip> clip;
        for (const SvgBoundingBoxClip &pending : clips) {
            const SvgClip outline = svgClipPathOutline(*pending.clipPath, pending.userToPage, box).value_or(SvgClip());
            clip = clip ? svgIntersectedClip(*clip, outline) : outline;
        }
        const auto clipped = [&clip](SvgObjectInfo &info) {
            info.clip = info.clip ? svgIntersectedClip(*info.clip, *clip) : *clip;
            return info.clip->path.isEmpty();
        };
        for (auto it = infos.begin() + qsizetype(start); it != infos.end(); ++it)
            std::erase_if(it->markerInfos, clipped);
        infos.erase(std::remove_if(infos.begin() + qsizetype(start), infos.end(), clipped), infos.end());
        keepUnseenWithin(infos.size());
    }
    // Appends what content made since `start` draws under the compositing the element asks for.
    void composite(size_t start, SvgLayerRequest request, const SvgGraphicsState &element)
    {
        if (!stack.back().tables->refusal.isEmpty())
            return;
        request.unseenContent = unseenSince(start);
        std::vector<SvgObjectInfo> content = takeInfosFrom(start);
        const size_t taken = content.size();
        // What the element's filter reads as its background: the infos drawn since the
        // innermost open container that starts one (by index: reading an image's element
        // may grow the list meanwhile).
        const std::optional<size_t> backgroundStart = backgroundStarts.empty() ? std::nullopt : backgroundStarts.back();
        SvgBackgroundReader background;
        if (backgroundStart && *backgroundStart <= start)
            background = [this, from = *backgroundStart, start]() -> std::vector<SvgObjectInfo> {
                // The copies count towards the bound on objects: many filtered elements
                // reading a long background would otherwise copy it over and over.
                layeredObjects += start - from;
                if (!withinObjectBound())
                    return {};
                return std::vector<SvgObjectInfo>(result.objectInfos.begin() + std::ptrdiff_t(from),
                                                  result.objectInfos.begin() + std::ptrdiff_t(start));
            };
        const bool layered = svgAppendComposited(
            std::move(content), request, element,
            [this](const std::vector<xmlNode *> &elements, const SvgGraphicsState &state) {
                return walkContent(elements, state);
            },
            result.objectInfos, background);
        // Content that stays infos counts in the result again (or not at all, left out).
        if (!layered)
            layeredObjects -= taken;
    }
    // A shape or image: drawn plainly, or through a layer when it asks for one.
    void appendShape(SvgObjectInfo &&info)
    {
        if (info.isEmpty())
            return;
        const SvgGraphicsState &s = info.state;
        if (s.displayed && (!s.visible || !(s.opacity > 0)) && info.objectKind == SvgPathObject)
            unseenShapes.emplace_back(result.objectInfos.size(), info.bezierPath);
        if (!info.state.isDrawn())
            return;
        const SvgLayerRequest request = svgTakeLayerRequest(info.state);
        if (!request.asksForLayer()) {
            append(std::move(info));
            return;
        }
        const SvgGraphicsState element = info.state;
        // A filter works on the unclipped shape; its layer takes the clip to cut the result.
        if (request.filter)
            info.state.removeClip();
        const size_t start = result.objectInfos.size();
        append(std::move(info));
        composite(start, request, element);
    }
    void append(SvgObjectInfo &&info)
    {
        if (info.isEmpty() || !info.state.isDrawn())
            return;
        // Marker copies are drawn like any element: clipped, and with their fills resolved.
        if (!info.markerInfos.empty()) {
            std::vector<SvgObjectInfo> markers;
            for (SvgObjectInfo &marker : info.markerInfos)
                addDrawn(std::move(marker), markers);
            markerObjects += markers.size();
            info.markerInfos = std::move(markers);
        }
        addDrawn(std::move(info), result.objectInfos);
        if (!withinObjectBound())
            result.objectInfos.resize(std::min(result.objectInfos.size(), size_t(limits.objects)));
    }
    // Whether the objects made so far stay within the bound; the import is refused once not.
    bool withinObjectBound()
    {
        if (result.objectInfos.size() + markerObjects + layeredObjects <= size_t(limits.objects))
            return true;
        stack.back().tables->refusal = formatC("The file holds more than %d objects to draw.", limits.objects);
        return false;
    }
    // The info with its clip, unless clipped away whole, as the objects that draw it.
    static void addDrawn(SvgObjectInfo &&info, std::vector<SvgObjectInfo> &out)
    {
        if (info.isEmpty() || !info.state.isDrawn())
            return;
        info.clip = svgInfoClip(info);
        if (info.clip && info.clip->path.isEmpty())
            return;
        svgAppendFilledPath(std::move(info), out);
    }
};

void Walk::checkElement(xmlNode *element)
{
    // A snapshot of the children: handlers may add to the tree while it is walked.
    std::vector<xmlNode *> children;
    for (xmlNode *child = element->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            children.push_back(child);
    for (xmlNode *child : children)
        collectInfo(child);
}

// Only the first child of a switch whose conditions hold is drawn; the others are walked
// for the definitions and style rules they hold.
void Walk::checkSwitch(xmlNode *element)
{
    bool chosen = false;
    for (xmlNode *child : svgElementChildren(element)) {
        if (!chosen && conditionsHold(child)) {
            chosen = true;
            collectInfo(child);
        } else {
            collectHidden(child);
        }
    }
}

// Walks content that is never drawn in place: it may still define what others use.
void Walk::collectHidden(xmlNode *element)
{
    SvgGraphicsState hidden = stack.back();
    hidden.displayed = false;
    stack.push_back(std::move(hidden));
    collectInfo(element);
    stack.pop_back();
}

void Walk::collectInfo(xmlNode *element)
{
    SvgImportTables &shared = *stack.back().tables;
    if (!shared.refusal.isEmpty())
        return;
    // A file beyond these bounds is refused whole: drawing part of it would look like all of it.
    if (++shared.elementsVisited > limits.elements) {
        shared.refusal = formatC("The file holds more than %d elements.", limits.elements);
        return;
    }
    if (depth >= limits.depth) {
        shared.refusal = formatC("The file nests its elements more than %d deep.", limits.depth);
        return;
    }
    ++depth;
    const QString name = svgQualifiedName(element);
    const Tag tag = tagOf(name);
    const SvgAttributes attributes = svgAttributes(element);
    const SvgGraphicsState &top = stack.back();
    SvgImportTables &tables = *top.tables;
    // Where text content starts: content that is not displayed gives the pen and the white
    // space back as they were.
    const Point penBefore = top.currentPoint;
    const int whiteSpaceBefore = tables.whiteSpaceStatus;
    SvgObjectInfo info;
    std::optional<SvgGraphicsState> pushed;
    bool walkChildren = true;
    QString useId;
    xmlNode *useInstance = nullptr;

    switch (tag) {
    case Tag::Desc:
        if (!result.svgDesc)
            result.svgDesc = svgTextContent(element);
        break;
    case Tag::Title:
        if (!result.svgTitle)
            result.svgTitle = svgTextContent(element);
        break;
    case Tag::Defs:
        defsElement(element, top);
        walkChildren = false;
        break;
    case Tag::Path:
    case Tag::Rect:
    case Tag::Polygon:
    case Tag::Circle:
    case Tag::Ellipse:
    case Tag::Line:
    case Tag::Polyline:
    case Tag::Image:
        if (!attributes.empty()) {
            info = elementToObjInfo(name, attributes, top);
            appendShape(std::move(info));
        }
        walkChildren = false;
        break;
    case Tag::Text:
    case Tag::Tspan: pushed = textElement(element, top, info); break;
    case Tag::Tref: pushed = trefElement(element, top, info); break;
    case Tag::TextPath:
        pushed = textPathElement(element, top, info);
        // Text along a path holds its spans' text already.
        walkChildren = !info.text || !info.text->alongPath;
        break;
    case Tag::Use:
        if (!attributes.empty()) {
            xmlNode *last = element->last;
            useElement(attributes, top, element);
            if (element->last != last)
                useInstance = element->last;
        }
        break;
    case Tag::Svg:
        if (!attributes.empty())
            pushed = svgElement(attributes, top);
        break;
    case Tag::G:
    case Tag::Switch:
        if (!attributes.empty()) {
            pushed = gElement(attributes, top);
            for (const auto &[n, v] : attributes)
                if (n == u"data-vek-use")
                    useId = v;
            // The content of a `use` paints "context-fill" and "context-stroke" with the
            // use element's own fill and stroke.
            if (!useId.isEmpty()) {
                SvgContextSettings &paints = pushed->context.edit();
                paints.contextFill = pushed->fillColor;
                paints.contextStroke = pushed->strokeColor;
            }
        }
        walkChildren = tag == Tag::G;
        break;
    case Tag::Mask:
        // A mask is only drawn through the elements that name it; what it holds may still
        // define what others use.
        svgFileMetDefinition(element, top);
        pushed = top;
        pushed->displayed = false;
        break;
    case Tag::Style:   // read before the walk
        walkChildren = false;
        break;
    case Tag::Symbol:
        // A symbol is only drawn through `use`: it is filed wherever it stands.
    case Tag::ClipPath:
    case Tag::LinearGradient:
    case Tag::RadialGradient:
    case Tag::Pattern:
    case Tag::Marker:
    case Tag::Filter:
        svgFileMetDefinition(element, top);
        walkChildren = false;
        break;
    case Tag::ColorProfile:
        if (auto entry = colorProfileElement(element, top))
            tables.colorProfiles.insert(entry->first, entry->second);
        walkChildren = false;
        break;
    case Tag::Other:
        // What an unknown element (or one of another namespace) holds is not drawn; it may
        // still define what others use.
        walkChildren = false;
        break;
    }

    // A group's opacity, mask and blending apply to its content as a whole, once it is walked.
    // Text runs keep their opacity in their colours, as their glyphs do not overlap.
    std::optional<std::pair<SvgLayerRequest, SvgGraphicsState>> layer;
    const size_t layerStart = result.objectInfos.size();
    std::vector<SvgBoundingBoxClip> boxClips;
    if (pushed && (tag == Tag::G || tag == Tag::Switch || tag == Tag::Svg || tag == Tag::Text)) {
        // Its clip paths in bounding-box units are laid out on the box of all it draws once
        // that is walked, not on the box of each part (the text element's own run holds them
        // too).
        if (element != capturedText) {
            boxClips = takeOwnBoundingBoxClips(*pushed, top);
            if (tag == Tag::Text && info.objectKind == SvgTextObject)
                takeOwnBoundingBoxClips(info.state, top);
        }
        const float ownOpacity = pushed->opacity;
        SvgLayerRequest request = svgTakeLayerRequest(*pushed);
        if (tag == Tag::Text) {
            pushed->opacity = ownOpacity;
            request.opacity = 1;
        }
        if (request.asksForLayer())
            layer.emplace(request, *pushed);
        // A filter works on the unclipped content; its layer takes the clip to cut the result.
        if (request.filter)
            pushed->removeClip();
    }
    // A container starting a new background: what its content draws is the background of
    // the filtered elements within it.
    const bool newBackground = pushed && pushed->newBackground
                               && (tag == Tag::G || tag == Tag::Switch || tag == Tag::Svg);
    if (newBackground)
        backgroundStarts.push_back(layerStart);
    if (pushed) {
        pushed->enterGroup();
        stack.push_back(std::move(*pushed));
    }
    if (!useId.isEmpty())
        tables.useChain.append(useId);
    if (walkChildren)
        checkElement(element);
    else if (tag == Tag::Switch)
        checkSwitch(element);
    else if (isShape(tag) || tag == Tag::Other)
        // A shape's children are never drawn; they may still define what others use.
        for (xmlNode *child : svgElementChildren(element))
            collectHidden(child);
    if (!useId.isEmpty())
        tables.useChain.removeLast();
    if (useInstance) {
        // The instance is walked: its copies are not needed any more.
        xmlUnlinkNode(useInstance);
        xmlFreeNode(useInstance);
    }
    if (pushed) {
        const SvgGraphicsState &popped = stack.back();
        // Text content (a link inside text too) passes its pen position back, also when it
        // made no run of its own (the white space between two runs), so the next run
        // continues where text ended.
        Point next;
        if (isTextContent(tag) || (name == u"a" && insideText(element))) {
            next = popped.displayed ? popped.currentPoint : penBefore;
            if (!popped.displayed)
                tables.whiteSpaceStatus = whiteSpaceBefore;
        }
        if (!info.isEmpty() && info.objectKind == SvgTextObject && info.state.isDrawn())
            pendingText.push_back(std::move(info));
        stack.pop_back();
        stack.back().currentPoint = next;
        if (tag == Tag::Text) {
            anchorTextChunks(pendingText);
            if (element == capturedText) {
                std::move(pendingText.begin(), pendingText.end(), std::back_inserter(*capturedRuns));
            } else {
                svgOutlineTextRuns(pendingText);
                for (SvgObjectInfo &run : pendingText)
                    append(std::move(run));
            }
            pendingText.clear();
            tables.whiteSpaceStatus = 0;
        }
    }
    // The container's own filter reads the background of its ancestors.
    if (newBackground)
        backgroundStarts.pop_back();
    if (layer)
        composite(layerStart, layer->first, layer->second);
    if (!boxClips.empty())
        clipToContentBox(layerStart, boxClips);
    --depth;
}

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
            if (makesObjects(tagOf(svgQualifiedName(node))))
                ++objectElements;
            svgNoteId(node, tables);
            if (tagOf(svgQualifiedName(node)) == Tag::Style)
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
    result.objectInfos.reserve(size_t(std::min(objectElements, limits.objects)));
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
    Walk walk{{std::move(rootState)}, result, tables.limits, {}};
    if (rootStartsBackground)
        walk.backgroundStarts.push_back(0);
    tables.walkClipText = [&walk](xmlNode *text, const SvgGraphicsState &state, std::vector<SvgObjectInfo> &runs) {
        walk.walkClipText(text, state, runs);
    };
    svgRefuseUseFanOut(root, tables);
    walk.checkElement(root);
    if (rootRequest.asksForLayer())
        walk.composite(0, rootRequest, rootElement);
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
    if (const QString notRegular = tables.files.notRegularNote(); !notRegular.isEmpty())
        result.notes.append(notRegular);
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
