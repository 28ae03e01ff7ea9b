// Filters of the SVG importer: a `filter` element filed under its id, and laid out for an
// element that names it (its region and primitives in that element's user space).
#pragma once

#include "svg/svg_filter_effect.h"
#include "svg/svg_xml_loader.h"

#include <QString>

#include <memory>
#include <optional>
#include <utility>

// A `filter` filed under its id: its region and units as written among the texts, and its
// primitives (those of the filter it refers to by `href` when it has none of its own).
std::optional<std::pair<QString, SvgDefinitionRef>> filterElement(xmlNode *element, const SvgGraphicsState &state);

// The filter laid out for the element whose state is `element`, with `userBox` the box of its
// content in its user space (nothing when it has none) and `pageLimit` what its picture may
// cover on the page. Null where the element draws nothing: an empty or inverted region, box
// units without a box, a filter without primitives or with a convolution written wrong.
std::shared_ptr<const SvgFilterEffect> svgLayOutFilter(const SvgDefinition &filter, const std::optional<Rect> &userBox,
                                                       const SvgGraphicsState &element, const Rect &pageLimit);
