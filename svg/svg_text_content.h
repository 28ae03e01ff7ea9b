// What text an SVG text element holds beyond its own nodes: the text a reference names, the
// bound the import keeps on text, and whether more text follows a node.
#pragma once

#include "svg/svg_graphics_state.h"

#include <libxml/tree.h>

#include <QString>

// The text content of the element an "#id" reference names; empty when it names none.
QString referencedText(const QString &href, const SvgGraphicsState &state);

// The text cut to what the import's bound on text still allows; what is left out is
// counted so that the import can say so.
QString boundedText(const QString &text, SvgImportTables &tables);

// Whether characters other than white space follow the text node in its text element, in
// the order they are read (spans, links and text along a path, their own text and their
// children's); a referenced text counts as following.
bool textFollows(const xmlNode *node);

// The attribute that marks a span the import made to hold a later text node of mixed
// content (see textElement).
inline constexpr char SvgTextNodeSpan[] = "data-vek-text-node";

// Where a text node stands: whether characters other than white space follow it in its
// text element (textFollows), and whether it starts and ends the element it was written in
// (a span the import made to hold the node stands for it).
struct SvgTextNodePlace {
    bool textFollows = false, startsElement = true, endsElement = true;
};
SvgTextNodePlace svgTextNodePlace(const xmlNode *node);
