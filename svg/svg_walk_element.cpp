// The walk's dispatch of each element to its handler: what it pushes on the state stack,
// what it draws, and which children are walked.
#include "svg/svg_walk.h"

#include "svg/svg_clipping.h"
#include "svg/svg_definitions.h"
#include "svg/svg_element_kinds.h"
#include "svg/svg_image.h"
#include "svg/svg_references.h"
#include "svg/svg_shapes.h"
#include "svg/svg_text.h"
#include "svg/svg_text_outlines.h"
#include "svg/svg_viewport.h"

#include "platform/foundation/c_locale.h"

#include <algorithm>
#include <iterator>

void SvgElementWalk::checkElement(xmlNode *element)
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
void SvgElementWalk::checkSwitch(xmlNode *element)
{
    bool chosen = false;
    for (xmlNode *child : svgElementChildren(element)) {
        if (!chosen && svgConditionsHold(child)) {
            chosen = true;
            collectInfo(child);
        } else {
            collectHidden(child);
        }
    }
}

// Walks content that is never drawn in place: it may still define what others use.
void SvgElementWalk::collectHidden(xmlNode *element)
{
    SvgGraphicsState hidden = stack.back();
    hidden.displayed = false;
    stack.push_back(std::move(hidden));
    collectInfo(element);
    stack.pop_back();
}

void SvgElementWalk::collectInfo(xmlNode *element)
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
    // A link inside text is a span: its text is drawn with the styles it carries.
    const SvgTag tag = name == u"a" && svgInsideText(element) ? SvgTag::Tspan : svgTagOf(name);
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
    case SvgTag::Desc:
        if (!result.svgDesc)
            result.svgDesc = svgTextContent(element);
        break;
    case SvgTag::Title:
        if (!result.svgTitle)
            result.svgTitle = svgTextContent(element);
        break;
    case SvgTag::Defs:
        defsElement(element, top);
        walkChildren = false;
        break;
    case SvgTag::Path:
    case SvgTag::Rect:
    case SvgTag::Polygon:
    case SvgTag::Circle:
    case SvgTag::Ellipse:
    case SvgTag::Line:
    case SvgTag::Polyline:
    case SvgTag::Image:
        if (!attributes.empty()) {
            info = elementToObjInfo(name, attributes, top);
            appendShape(std::move(info));
        }
        walkChildren = false;
        break;
    case SvgTag::Text:
    case SvgTag::Tspan: pushed = textElement(element, top, info); break;
    case SvgTag::Tref: pushed = trefElement(element, top, info); break;
    case SvgTag::TextPath:
        pushed = textPathElement(element, top, info);
        // Text along a path holds its spans' text already.
        walkChildren = !info.text || !info.text->alongPath;
        break;
    case SvgTag::Use:
        if (!attributes.empty()) {
            xmlNode *last = element->last;
            useElement(attributes, top, element);
            if (element->last != last)
                useInstance = element->last;
        }
        break;
    case SvgTag::Svg:
        if (!attributes.empty())
            pushed = svgElement(attributes, top);
        break;
    case SvgTag::G:
    case SvgTag::Switch:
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
        walkChildren = tag == SvgTag::G;
        break;
    case SvgTag::Mask:
        // A mask is only drawn through the elements that name it; what it holds may still
        // define what others use.
        svgFileMetDefinition(element, top);
        pushed = top;
        pushed->displayed = false;
        break;
    case SvgTag::Style:   // read before the walk
        walkChildren = false;
        break;
    case SvgTag::Symbol:
        // A symbol is only drawn through `use`: it is filed wherever it stands.
    case SvgTag::ClipPath:
    case SvgTag::LinearGradient:
    case SvgTag::RadialGradient:
    case SvgTag::Pattern:
    case SvgTag::Marker:
    case SvgTag::Filter:
        svgFileMetDefinition(element, top);
        walkChildren = false;
        break;
    case SvgTag::ColorProfile:
        if (auto entry = colorProfileElement(element, top))
            tables.colorProfiles.insert(entry->first, entry->second);
        walkChildren = false;
        break;
    case SvgTag::Other:
        // What an unknown element (or one of another namespace) holds is not drawn; it may
        // still define what others use.
        walkChildren = false;
        break;
    }

    // A group's opacity, mask and blending apply to its content as a whole, once it is walked.
    // Text runs keep their opacity in their colours, as their glyphs do not overlap.
    std::optional<std::pair<SvgLayerRequest, SvgGraphicsState>> layer;
    const size_t layerStart = result.objectInfos.size(), firstUnseen = unseenShapes.size();
    std::vector<SvgBoundingBoxClip> boxClips;
    if (pushed && (tag == SvgTag::G || tag == SvgTag::Switch || tag == SvgTag::Svg || tag == SvgTag::Text)) {
        // Its clip paths in bounding-box units are laid out on the box of all it draws once
        // that is walked, not on the box of each part (the text element's own run holds them
        // too).
        if (element != capturedText) {
            boxClips = takeOwnBoundingBoxClips(*pushed, top);
            if (tag == SvgTag::Text && info.objectKind == SvgTextObject)
                takeOwnBoundingBoxClips(info.state, top);
        }
        const float ownOpacity = pushed->opacity;
        SvgLayerRequest request = svgTakeLayerRequest(*pushed);
        if (tag == SvgTag::Text) {
            pushed->opacity = ownOpacity;
            request.opacity = 1;
        }
        if (request.asksForLayer())
            layer.emplace(request, *pushed);
        // A filter works on the unclipped content; its layer takes the clip to cut the result.
        if (request.filter)
            pushed->removeClip();
    }
    // A span's filter, mask and blending apply to its text as a whole (its own run and its
    // spans'); its opacity stays in its runs' colours, as the text element's does.
    std::optional<SpanLayer> spanLayer;
    if (pushed && tag == SvgTag::Tspan) {
        const float ownOpacity = pushed->opacity;
        SvgLayerRequest request = svgTakeLayerRequest(*pushed);
        pushed->opacity = ownOpacity;
        request.opacity = 1;
        if (request.asksForLayer()) {
            spanLayer = SpanLayer{pendingText.size(), 0, request, *pushed};
            svgTakeLayerRequest(info.state);
            info.state.opacity = ownOpacity;
            if (request.filter) {
                pushed->removeClip();
                info.state.removeClip();
            }
        }
    }
    // A container starting a new background: what its content draws is the background of
    // the filtered elements within it.
    const bool newBackground = pushed && pushed->newBackground
                               && (tag == SvgTag::G || tag == SvgTag::Switch || tag == SvgTag::Svg);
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
    else if (tag == SvgTag::Switch)
        checkSwitch(element);
    else if (svgIsShape(tag) || tag == SvgTag::Other)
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
        // Text content passes its pen position back, also when it made no run of its own
        // (the white space between two runs), so the next run continues where text ended.
        Point next;
        if (svgIsTextContent(tag)) {
            next = popped.displayed ? popped.currentPoint : penBefore;
            if (!popped.displayed)
                tables.whiteSpaceStatus = whiteSpaceBefore;
        }
        if (!info.isEmpty() && info.objectKind == SvgTextObject && info.state.isDrawn())
            pendingText.push_back(std::move(info));
        if (spanLayer && spanLayer->begin < pendingText.size()) {
            spanLayer->end = pendingText.size();
            spanLayers.push_back(std::move(*spanLayer));
        }
        stack.pop_back();
        stack.back().currentPoint = next;
        if (tag == SvgTag::Text) {
            anchorTextChunks(pendingText);
            if (element == capturedText) {
                std::move(pendingText.begin(), pendingText.end(), std::back_inserter(*capturedRuns));
            } else {
                appendTextRuns();
            }
            pendingText.clear();
            spanLayers.clear();
            tables.whiteSpaceStatus = 0;
        }
    }
    // The container's own filter reads the background of its ancestors.
    if (newBackground)
        backgroundStarts.pop_back();
    if (layer)
        composite(layerStart, firstUnseen, layer->first, layer->second);
    if (!boxClips.empty())
        clipToContentBox(layerStart, firstUnseen, boxClips);
    --depth;
}
