// The colour arithmetic of the blend modes, shared by blended layers and the blend filter
// primitive.
#pragma once

#include "svg/svg_graphics_state.h"

#include <array>

// A colour with unpremultiplied components from 0 to 1.
using SvgRgb = std::array<float, 3>;

// The blended colour of backdrop `b` and source `s` under the mode, as CSS Compositing
// and Blending defines it (the mix with the backdrop's and the source's alpha is the
// caller's).
SvgRgb svgBlended(SvgBlendMode mode, const SvgRgb &b, const SvgRgb &s);
