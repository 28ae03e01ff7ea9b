// Styling of the SVG importer: presentation properties (`xmlStyle`) and declaration blocks
// (`cssStyle`; an element's "style" attribute as read holds what the style sheet gives it,
// see svg_css.h). Each applies what it reads to the element's state directly, in the order the handlers call them, so a
// later value replaces an earlier one; unknown properties and unreadable values change nothing.
#pragma once

#include "svg/svg_graphics_state.h"

#include <QString>

#include <optional>

// An opacity: a number or a percentage, clamped to 0...1; nothing for anything else (which
// leaves the property as it was).
std::optional<float> svgAlphaValue(const QString &value);
// One presentation property (`marker` and `isolation`, which no attribute sets, only through
// `cssStyle`).
void xmlStyle(const QString &name, const QString &value, SvgGraphicsState &state);
// A declaration block ("fill: red; stroke: blue"), or only its declarations of `only`.
void cssStyle(const QString &declarations, SvgGraphicsState &state, QStringView only = {});
