// Text runs drawn as the outlines of their glyphs, where a text box cannot draw them: filled
// or stroked with a gradient or pattern, or under a transform that stretches, skews or
// mirrors the glyphs.
#pragma once

#include "svg/svg_object_info.h"

#include <utility>
#include <vector>

// Turns the runs of one text element that need it into path infos of their glyph outlines on
// the page, painted as the text is (their paint servers in bounding-box units take the whole
// text's box, as for any part of a text). The other runs keep their text, with dark grey for
// a paint they cannot show. Gives where each run's infos begin among those it leaves, and
// their count last.
std::vector<size_t> svgOutlineTextRuns(std::vector<SvgObjectInfo> &runs);

// The outlines of one text run on the page, as its glyphs fill (nothing for text along a
// path): the glyphs' and, apart so that their windings do not cancel, the decorations'.
std::pair<BezierPath, BezierPath> svgTextRunOutlines(const SvgObjectInfo &run);
