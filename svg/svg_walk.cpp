// The walk's bookkeeping: taking content out for layers, masks and clip text, clips on a
// container's box, compositing, and appending what shapes draw.
#include "svg/svg_walk.h"

#include "svg/svg_clipping.h"
#include "svg/svg_copy_budget.h"
#include "svg/svg_paint_servers.h"
#include "svg/svg_text_outlines.h"

#include "platform/foundation/c_locale.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <tuple>

std::vector<SvgObjectInfo> SvgElementWalk::takeInfosFrom(size_t start)
{
    std::vector<SvgObjectInfo> taken(std::make_move_iterator(result.objectInfos.begin() + std::ptrdiff_t(start)),
                                     std::make_move_iterator(result.objectInfos.end()));
    result.objectInfos.resize(start);
    layeredObjects += taken.size();
    return taken;
}

std::vector<BezierPath> SvgElementWalk::unseenSince(size_t firstUnseen) const
{
    if (firstUnseen >= unseenShapes.size())
        return {};
    return std::vector<BezierPath>(unseenShapes.begin() + std::ptrdiff_t(firstUnseen), unseenShapes.end());
}

std::vector<SvgObjectInfo> SvgElementWalk::walkContent(const std::vector<xmlNode *> &elements,
                                                       const SvgGraphicsState &contentState)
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

void SvgElementWalk::walkClipText(xmlNode *text, const SvgGraphicsState &state, std::vector<SvgObjectInfo> &runs)
{
    SvgImportTables &tables = *state.tables;
    std::vector<SvgObjectInfo> open = std::exchange(pendingText, {});
    std::vector<SpanLayer> openLayers = std::exchange(spanLayers, {});
    const auto capture = std::pair(capturedText, capturedRuns);
    const auto textStatus = std::tuple(tables.whiteSpaceStatus, tables.textChunkAnchor, tables.textElementCharacters);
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
    spanLayers = std::move(openLayers);
}

std::vector<SvgBoundingBoxClip> SvgElementWalk::takeOwnBoundingBoxClips(SvgGraphicsState &state,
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

void SvgElementWalk::clipToContentBox(size_t start, size_t firstUnseen, const std::vector<SvgBoundingBoxClip> &clips)
{
    std::vector<SvgObjectInfo> &infos = result.objectInfos;
    if (start >= infos.size())
        return;
    const std::span<const SvgObjectInfo> content(infos.data() + start, infos.size() - start);
    const std::optional<Rect> box = svgContentUserBox(content, clips.front().userToPage, unseenSince(firstUnseen));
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
}

void SvgElementWalk::composite(size_t start, size_t firstUnseen, SvgLayerRequest request,
                               const SvgGraphicsState &element)
{
    if (!stack.back().tables->refusal.isEmpty())
        return;
    request.unseenContent = unseenSince(firstUnseen);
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

void SvgElementWalk::appendTextRuns()
{
    const std::vector<size_t> firsts = svgOutlineTextRuns(pendingText);
    // Where each run's infos begin in the result; a layer of the runs before a span's
    // leaves those indexes as they were.
    std::vector<size_t> appendedAt;
    appendedAt.reserve(firsts.size());
    for (size_t run = 0; run + 1 < firsts.size(); ++run) {
        appendedAt.push_back(result.objectInfos.size());
        for (size_t i = firsts[run]; i < firsts[run + 1]; ++i)
            append(std::move(pendingText[i]));
        for (const SpanLayer &layer : spanLayers)
            if (layer.end == run + 1)
                composite(appendedAt[layer.begin], unseenShapes.size(), layer.request, layer.element);
    }
}

void SvgElementWalk::appendShape(SvgObjectInfo &&info)
{
    if (info.isEmpty())
        return;
    const SvgGraphicsState &s = info.state;
    const size_t firstUnseen = unseenShapes.size();
    if (s.displayed && (!s.visible || !(s.opacity > 0)) && info.objectKind == SvgPathObject)
        unseenShapes.push_back(info.bezierPath);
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
    composite(start, firstUnseen, request, element);
}

void SvgElementWalk::append(SvgObjectInfo &&info)
{
    if (info.isEmpty() || !info.state.isDrawn())
        return;
    // Marker copies are drawn like any element: clipped, and with their fills resolved.
    if (!info.markerInfos.empty()) {
        std::vector<SvgObjectInfo> markers;
        for (SvgObjectInfo &marker : info.markerInfos)
            addDrawn(std::move(marker), markers);
        markerObjects += markers.size();
        for (const SvgObjectInfo &marker : markers)
            pathElements += marker.bezierPath.elementCount();
        info.markerInfos = std::move(markers);
    }
    pathElements += info.bezierPath.elementCount();
    addDrawn(std::move(info), result.objectInfos);
    // Past the bound the import is refused: the walk visits no further element.
    withinObjectBound();
}

bool SvgElementWalk::withinObjectBound()
{
    const qint64 objects = qint64(result.objectInfos.size() + markerObjects + layeredObjects);
    if (objects * SvgObjectBytes + pathElements * SvgPathElementBytes <= limits.objectBytes)
        return true;
    stack.back().tables->refusal = svgObjectBoundRefusal(limits);
    return false;
}

void SvgElementWalk::addDrawn(SvgObjectInfo &&info, std::vector<SvgObjectInfo> &out)
{
    if (info.isEmpty() || !info.state.isDrawn())
        return;
    info.clip = svgInfoClip(info);
    if (info.clip && info.clip->path.isEmpty())
        return;
    svgAppendFilledPath(std::move(info), out);
}
