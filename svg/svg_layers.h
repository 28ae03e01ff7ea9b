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
    bool asksForLayer() const { return opacity < 1 || filter || mask || blendMode != SvgBlendMode::Normal || isolated; }
};

// The element's filter, opacity, mask, blend mode and isolation, taken out of the state so that what
// it makes draws plainly (the layer applies them).
SvgLayerRequest svgTakeLayerRequest(SvgGraphicsState &state);

// The infos a mask's content makes when walked under `contentState` (its user space mapped
// to the page, its properties those of the mask element).
using SvgMaskWalker =
    std::function<std::vector<SvgObjectInfo>(const SvgDefinition &mask, const SvgGraphicsState &contentState)>;

// Appends the infos that draw `content` (the infos made by the element, drawn plainly) under
// the request: the infos themselves with the opacity in their colours where that draws the
// same, nothing where the element draws nothing (opacity 0, a mask or filter that cannot be
// laid out), else one layer info. A filter the import cannot apply leaves the content
// unfiltered (and is noted in the tables). `element` is the element's state (its user space lays out the
// mask). Masks nest at most 4 deep; deeper, the masked content is left out. True when the
// content went into a layer.
bool svgAppendComposited(std::vector<SvgObjectInfo> &&content, const SvgLayerRequest &request,
                         const SvgGraphicsState &element, const SvgMaskWalker &walkMask,
                         std::vector<SvgObjectInfo> &out);
