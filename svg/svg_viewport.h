// The `svg` and `g` elements of the SVG importer: the viewport with its view box fitted
// under "preserveAspectRatio" (and, for nested `svg` elements, clipped), and both with their
// style rules and presentation properties (groups with their transform too).
#pragma once

#include "svg/svg_graphics_state.h"
#include "svg/svg_xml_loader.h"

// A nested svg element.
SvgGraphicsState svgElement(const SvgAttributes &attributes, const SvgGraphicsState &state);

// What the outermost svg element makes of the page: its width and height (or those its view
// box gives), the extent of what it draws (it gives neither), or nothing (a size of zero).
enum class SvgRootSize { Given, FromDrawing, Empty };
// The outermost svg element, from the import's default state.
SvgGraphicsState svgRootElement(const SvgAttributes &attributes, const SvgGraphicsState &defaults, SvgRootSize &size);

SvgGraphicsState gElement(const SvgAttributes &attributes, const SvgGraphicsState &state);
