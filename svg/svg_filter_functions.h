// The `filter` property: a filter element (`url(#id)`), filter functions ("blur(2px)
// grayscale(50%)", each standing for the primitives the filter effects define it by), or a
// list of both.
#pragma once

#include "svg/svg_graphics_state.h"

#include <QString>

// The filter the value gives the element whose state is `state` (lengths and currentColor
// are the element's). Filter functions in a row make one filter of their primitives in
// order, covering all that the page shows; a list of more than one filter holds them as
// stages, each filtering what the one before made. Null for "none", and where the element
// draws unfiltered: a reference to what is not a filter, an unknown function, or invalid
// arguments (a negative amount, a percentage for a length...).
SvgDefinitionRef svgFilterProperty(QStringView value, const SvgGraphicsState &state);
