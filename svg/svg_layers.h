// Compositing of the SVG importer: an element's filter, opacity, mask and blend mode. Where the
// objects' own colours can carry an opacity (content whose parts do not overlap, each drawing
// one paint), the content stays objects with the opacity in their colours; otherwise the
// content becomes one layer (svg_object_info.h), which the document draws as a picture.
#pragma once

#include "svg/svg_object_info.h"

#include <functional>

// What an element asks of the compositing of its content.
struct SvgLayerRequest {
    float opacity = 1;
    SvgDefinitionRef filter;
    SvgDefinitionRef mask;
    SvgBlendMode blendMode = SvgBlendMode::Normal;
    bool isolated = false;
    // The page outlines of the content that draws nothing but counts in its box (for a mask
    // or filter in bounding-box units).
    std::vector<BezierPath> unseenContent;
    bool asksForLayer() const { return opacity < 1 || filter || mask || blendMode != SvgBlendMode::Normal || isolated; }
};

// The element's filter, opacity, mask, blend mode and isolation, taken out of the state so that what
// it makes draws plainly (the layer applies them).
SvgLayerRequest svgTakeLayerRequest(SvgGraphicsState &state);

// The infos the elements make when walked under `contentState` (their user space mapped to
// the page, the properties they inherit): a mask's content, or an element a filter shows.
using SvgContentWalker = std::function<std::vector<SvgObjectInfo>(const std::vector<xmlNode *> &elements,
                                                                  const SvgGraphicsState &contentState)>;

// The infos drawn behind an element since its nearest ancestor that starts a new background
// (enable-background: new), copied only when a filter reads them; unset without such an
// ancestor (the background is then transparent black).
using SvgBackgroundReader = std::function<std::vector<SvgObjectInfo>()>;

// Appends the infos that draw `content` (the infos made by the element, drawn plainly) under
// the request: the infos themselves with the opacity in their colours where that draws the
// same, nothing where the element draws nothing (opacity 0, a mask or filter that cannot be
// laid out), else one layer info. `element` is the element's state (its user space lays
// out the mask and the filter, its paints are the filter's FillPaint and StrokePaint;
// `background` its BackgroundImage). Masks nest at most 4 deep; deeper, the masked content
// is left out. True when the content went into a layer.
bool svgAppendComposited(std::vector<SvgObjectInfo> &&content, const SvgLayerRequest &request,
                         const SvgGraphicsState &element, const SvgContentWalker &walk, std::vector<SvgObjectInfo> &out,
                         const SvgBackgroundReader &background = {});
