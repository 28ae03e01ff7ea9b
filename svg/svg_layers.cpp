// Opacity, masks and blending: content kept as objects where their colours can carry the
// opacity, else laid out as one layer with its mask.
#include "svg/svg_layers.h"

#include "platform/foundation/c_locale.h"
#include "platform/graphics/path_conversion.h"
#include "platform/text/attributed_string.h"
#include "platform/text/text_drawing.h"
#include "svg/svg_clipping.h"
#include "svg/svg_copy_budget.h"
#include "svg/svg_definitions.h"
#include "svg/svg_filters.h"
#include "svg/svg_geometry.h"
#include "svg/svg_paint_servers.h"
#include "svg/svg_scanner.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Masks whose content is masked again (or by itself) end here.
constexpr int MaximumMaskDepth = 4;
// Content of more parts is drawn as a layer without looking for overlaps between the parts.
constexpr size_t MaximumPartsCarryingOpacity = 64;

bool paints(const SvgPaint &paint)
{
    return paint.server || (paint.color && paint.color->alphaComponent() > 0);
}

bool strokes(const SvgGraphicsState &s)
{
    return paints(s.strokeColor) && s.strokeWidth > 0;
}

Rect united(const std::optional<Rect> &a, const Rect &b)
{
    return a ? unionRect(*a, b) : b;
}

// The page box of what the info covers: its geometry alone, or (`drawn`) everything it may
// paint (strokes and markers included, generously, within its clip).
std::optional<Rect> pageBounds(const SvgObjectInfo &info, bool drawn)
{
    std::optional<Rect> box;
    switch (info.objectKind) {
    case SvgPathObject: {
        if (info.bezierPath.isEmpty())
            return std::nullopt;
        box = info.bezierPath.bounds();
        if (drawn && strokes(info.state)) {
            const double scale = 0.5 * (std::abs(info.state.scaleX) + std::abs(info.state.scaleY));
            const float reach = float(info.state.strokeWidth * scale * std::max(2.0f, info.state.miterLimit) / 2 + 1);
            box = insetRect(*box, -reach, -reach);
        }
        if (drawn)
            for (const SvgObjectInfo &marker : info.markerInfos)
                if (const auto markerBox = pageBounds(marker, true))
                    box = united(box, *markerBox);
        break;
    }
    case SvgImageObject: box = info.imageFrame; break;
    case SvgTextObject: {
        const SvgTextRun &run = *info.text;
        const Size size = attributedStringSize(AttributedString(run.string, run.attributes));
        // Glyphs along a path lie within a line's height of it.
        if (run.alongPath) {
            if (!run.alongPath->isEmpty())
                box = insetRect(run.alongPath->bounds(), -size.height, -size.height);
            break;
        }
        for (const Point &origin : run.glyphOrigins) {
            // Turned glyphs may reach the run's whole extent in any direction.
            const float reach = size.width + size.height;
            box = united(box, drawn ? Rect(origin.x - reach, origin.y - reach, 2 * reach, 2 * reach)
                                    : Rect(origin.x, origin.y - 0.8f * size.height, size.width, size.height));
        }
        break;
    }
    case SvgLayerObject:
        // A filtered picture covers its filter's area, whatever its content.
        if (info.layer->filter && drawn)
            return info.layer->filter->pageArea;
        for (const SvgObjectInfo &part : info.layer->content)
            if (const auto partBox = pageBounds(part, drawn))
                box = united(box, *partBox);
        break;
    default: break;
    }
    if (box && drawn && info.clip)
        box = intersectionRect(*box, info.clip->path.bounds());
    return box;
}

// Whether the info's own colours can take an opacity and draw what the info faded as a
// whole draws: one paint, no parts over each other, no blending with what lies behind.
bool carriesOpacity(const SvgObjectInfo &info)
{
    switch (info.objectKind) {
    case SvgPathObject: return info.markerInfos.empty() && !(paints(info.state.fillColor) && strokes(info.state));
    case SvgTextObject: return !(info.text->attributes.strokeWidth && *info.text->attributes.strokeWidth < 0);
    case SvgLayerObject: return info.layer->blendMode == SvgBlendMode::Normal;
    default: return false;
    }
}

// Whether no two parts can paint the same point.
bool apart(const std::vector<SvgObjectInfo> &parts)
{
    std::vector<Rect> boxes;
    for (const SvgObjectInfo &part : parts) {
        const auto box = pageBounds(part, true);
        if (!box)
            return false;
        boxes.push_back(*box);
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            if (intersectsRect(boxes[i], boxes[j]))
                return false;
    return true;
}

std::optional<Color> faded(const std::optional<Color> &color, float opacity)
{
    return color ? std::optional(svgColorWithAlpha(*color, color->alphaComponent() * opacity)) : std::nullopt;
}

// Lays the mask out for the content of `element`: its region on the page and its content's
// infos; false when the element draws nothing (no box for box units, an empty region, a mask
// nested too deep or naming nothing, or a mask of the mask that cannot be laid out).
bool layOutMask(const SvgDefinition &mask, const std::vector<SvgObjectInfo> &content,
                std::span<const BezierPath> unseen, const SvgGraphicsState &element, const SvgContentWalker &walk,
                SvgLayer &layer)
{
    if (mask.kind != SvgDefinition::Kind::Mask || !mask.state)
        return false;
    SvgImportTables &tables = *mask.state->tables;
    // A mask whose content is masked by itself leaves that content out; a chain of masks ends
    // at the depth bound.
    const SvgInstantiation instantiation(tables, mask);
    if (!instantiation.entered() || tables.maskDepth >= MaximumMaskDepth)
        return false;
    const std::optional<Rect> box = svgContentUserBox(content, element.ctm, unseen);
    const bool hasBox = box && box->size.width > 0 && box->size.height > 0;
    const bool boxUnits = mask.text(QStringLiteral("maskUnits")) != u"userSpaceOnUse";
    const bool contentInBox = mask.text(QStringLiteral("maskContentUnits")) == u"objectBoundingBox";
    if ((boxUnits || contentInBox) && !hasBox)
        return false;
    const Rect b = box.value_or(Rect());
    const auto value = [&](const char *key, double fallback, bool vertical, bool isOrigin) {
        return svgRegionValue(mask.text(QLatin1String(key)), fallback, boxUnits, b, element, vertical, isOrigin);
    };
    const double x = value("x", -0.1, false, true), y = value("y", -0.1, true, true);
    const double w = value("width", 1.2, false, false), h = value("height", 1.2, true, false);
    if (!(w > 0 && h > 0))
        return false;
    const QTransform toPage = svgQtTransform(element.ctm);
    QPainterPath region;
    region.addPolygon(toPage.map(QPolygonF(QRectF(x, y, w, h))));
    region.closeSubpath();
    layer.maskRegion = SvgClip{fromQPainterPath(region), 0};

    const QTransform contentToPage = contentInBox
                                         ? QTransform(b.size.width, 0, 0, b.size.height, b.origin.x, b.origin.y)
                                               * toPage
                                         : toPage;
    SvgGraphicsState contentState = svgStateWithMatrix(*mask.state, contentToPage);
    contentState.removeClip();
    contentState.displayed = true;
    if (!svgChargeInstances(tables, mask, 1, false))
        return false;
    contentState.mask.reset();   // the mask's own, applied to its content as a whole below
    ++tables.maskDepth;
    layer.maskContent = walk(mask.elements, contentState);
    // The mask element's own mask, laid out for the same element, masks the mask's content.
    bool maskedMask = true;
    if (mask.state->mask) {
        auto inner = std::make_shared<SvgLayer>();
        maskedMask = layOutMask(*mask.state->mask, content, unseen, element, walk, *inner);
        inner->content = std::move(layer.maskContent);
        SvgObjectInfo info;
        info.objectKind = SvgLayerObject;
        info.state = element;
        info.layer = std::move(inner);
        layer.maskContent = {std::move(info)};
    }
    --tables.maskDepth;
    if (!maskedMask)
        return false;
    layer.masked = true;
    layer.maskByAlpha = mask.state->maskByAlpha;
    return true;
}

// Counts the page area a layer's picture may cover against the import's bound: each layer is
// one picture drawn over that area every time the page is drawn. False, with the import
// refused, once the bound is spent.
bool chargeLayerArea(std::optional<Rect> area, SvgImportTables &tables)
{
    if (area)
        tables.layerArea += double(area->size.width) * area->size.height;
    if (tables.layerArea > SvgMaximumLayerArea && tables.refusal.isEmpty())
        tables.refusal = formatC(
            "The file composites too much: its filtered elements, groups with opacity, masks and blend modes "
            "cover more than %.0f million square points together.",
            SvgMaximumLayerArea / 1e6);
    return tables.refusal.isEmpty();
}

void applyOpacity(SvgObjectInfo &info, float opacity)
{
    switch (info.objectKind) {
    case SvgPathObject: info.state.groupOpacity *= opacity; break;
    case SvgTextObject: {
        auto run = std::make_shared<SvgTextRun>(*info.text);
        TextAttributes &a = run->attributes;
        for (std::optional<Color> *color :
             {&a.foregroundColor, &a.strokeColor, &a.underlineColor, &a.strikethroughColor})
            *color = faded(*color, opacity);
        info.text = std::move(run);
        break;
    }
    case SvgLayerObject: info.layer->opacity *= opacity; break;
    default: break;
    }
}

// The infos of the pictures the filter reads besides the content: the element's fill or
// stroke paint over the filter region (a gradient or pattern laid out in the content's box,
// as on the element), what lies behind it, and the elements its images show, each walked
// once within the bounds on copies (an element showing itself through its filter shows
// nothing the second time).
std::vector<std::vector<SvgObjectInfo>> filterDrawings(const SvgFilterEffect &effect, const std::optional<Rect> &box,
                                                       const SvgGraphicsState &element, const SvgContentWalker &walk,
                                                       const SvgBackgroundReader &background)
{
    std::vector<std::vector<SvgObjectInfo>> drawings;
    const QTransform toPage = svgQtTransform(element.ctm);
    const auto onPage = [&](const Rect &r) {
        QPainterPath path;
        path.addPolygon(toPage.map(QPolygonF(QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height))));
        path.closeSubpath();
        return fromQPainterPath(path);
    };
    for (const SvgFilterDrawing &drawing : effect.drawings) {
        std::vector<SvgObjectInfo> &infos = drawings.emplace_back();
        if (drawing.kind == SvgFilterDrawing::Kind::Element) {
            SvgImportTables &tables = *element.tables;
            const SvgInstantiation instantiation(tables, *drawing.element);
            if (instantiation.entered() && svgChargeInstances(tables, *drawing.element, 1, false)) {
                SvgGraphicsState state = *drawing.state;
                svgTakeLayerRequest(state);
                state.enterGroup();
                infos = walk(drawing.element->elements, state);
            }
            continue;
        }
        if (drawing.kind == SvgFilterDrawing::Kind::Background) {
            if (background)
                infos = background();
            continue;
        }
        const bool fill = drawing.kind == SvgFilterDrawing::Kind::FillPaint;
        SvgObjectInfo shape;
        shape.objectKind = SvgPathObject;
        shape.state = element;
        if (box)
            shape.bezierPath = onPage(*box);
        infos = svgPaintOver(onPage(effect.region), fill ? element.fillColor : element.strokeColor,
                             fill ? element.fillOpacity : element.strokeOpacity, shape);
    }
    return drawings;
}

}   // namespace

SvgLayerRequest svgTakeLayerRequest(SvgGraphicsState &state)
{
    SvgLayerRequest request{state.opacity, state.filter, state.mask, state.blendMode, state.isolated, {}};
    state.opacity = 1;
    state.filter.reset();
    state.mask.reset();
    state.blendMode = SvgBlendMode::Normal;
    state.isolated = false;
    return request;
}

bool svgAppendComposited(std::vector<SvgObjectInfo> &&content, const SvgLayerRequest &request,
                         const SvgGraphicsState &element, const SvgContentWalker &walk, std::vector<SvgObjectInfo> &out,
                         const SvgBackgroundReader &background)
{
    if (!(request.opacity > 0))
        return false;
    if (request.filter && !request.filter->filterStages.empty()) {
        // A list of filters: each but the last makes a layer of what the one before made
        // (unclipped: the clip applies to the end result), the last takes the element's
        // opacity, mask and blending with it.
        const std::vector<SvgDefinitionRef> &stages = request.filter->filterStages;
        SvgGraphicsState unclipped = element;
        unclipped.removeClip();
        for (size_t i = 0; i + 1 < stages.size(); ++i) {
            std::vector<SvgObjectInfo> filtered;
            svgAppendComposited(std::move(content),
                                SvgLayerRequest{1, stages[i], nullptr, SvgBlendMode::Normal, false, {}}, unclipped,
                                walk, filtered, background);
            content = std::move(filtered);
        }
        SvgLayerRequest last = request;
        last.filter = stages.back();
        return svgAppendComposited(std::move(content), last, element, walk, out, background);
    }
    SvgImportTables &tables = *element.tables;
    const auto contentArea = [&content] {
        std::optional<Rect> area;
        for (const SvgObjectInfo &info : content)
            if (const auto box = pageBounds(info, true))
                area = united(area, *box);
        return area;
    };
    std::shared_ptr<const SvgFilterEffect> filter;
    std::vector<std::vector<SvgObjectInfo>> drawings;
    if (request.filter) {
        // The filtered picture may cover the page and whatever the content covers beyond it.
        const std::optional<Rect> area = contentArea();
        const std::optional<Rect> box = svgContentUserBox(content, element.ctm, request.unseenContent);
        filter = svgLayOutFilter(*request.filter, box, element, area ? unionRect(*area, tables.page) : tables.page);
        if (!filter)
            return false;
        tables.filterPrimitives += qint64(filter->steps.size());
        if (tables.filterPrimitives > SvgMaximumFilterPrimitives) {
            tables.refusal = formatC(
                "The file filters too much: its filter effects would run more than %lld primitives.",
                SvgMaximumFilterPrimitives);
            return false;
        }
        drawings = filterDrawings(*filter, box, element, walk, background);
    }
    if (content.empty() && !filter)
        return false;
    const bool blendsInside = std::any_of(content.begin(), content.end(), [](const SvgObjectInfo &info) {
        return info.objectKind == SvgLayerObject && info.layer->blendMode != SvgBlendMode::Normal;
    });
    // An isolated group only changes what blended content inside it blends with.
    if (!filter && !request.mask && request.blendMode == SvgBlendMode::Normal && !(request.isolated && blendsInside)) {
        const bool plain = request.opacity >= 1
                           || (content.size() <= MaximumPartsCarryingOpacity
                               && std::all_of(content.begin(), content.end(), carriesOpacity) && apart(content));
        if (plain) {
            for (SvgObjectInfo &info : content) {
                if (request.opacity < 1)
                    applyOpacity(info, request.opacity);
                out.push_back(std::move(info));
            }
            return false;
        }
    }
    if (!chargeLayerArea(filter ? std::optional(filter->pageArea) : contentArea(), tables))
        return false;
    auto layer = std::make_shared<SvgLayer>();
    layer->filter = std::move(filter);
    layer->filterDrawings = std::move(drawings);
    layer->opacity = std::min(request.opacity, 1.0f);
    layer->blendMode = request.blendMode;
    if (request.mask && !layOutMask(*request.mask, content, request.unseenContent, element, walk, *layer))
        return false;
    layer->content = std::move(content);
    SvgObjectInfo info;
    info.objectKind = SvgLayerObject;
    info.state = element;
    // A filter's result is clipped after it is made: its spread does not reach past the clip,
    // which in bounding-box units is laid out on the content's box.
    if (layer->filter)
        info.clip = svgStateClip(element,
                                 [&] { return svgContentUserBox(layer->content, element.ctm, request.unseenContent); });
    info.layer = std::move(layer);
    out.push_back(std::move(info));
    return true;
}
