// Where new text goes when it is dropped, pasted or opened from a file: as wide as it is,
// unless the canvas is narrower; a text opened from a file that needs more room than that
// flows through the pages.
#pragma once

#include "platform/geometry/geometry.h"

#include <memory>
#include <vector>

class AttributedString;
class VekDocument;
class VekObjText;

struct TextPlacement {
    float x = 0;   // the left edge: the point's, or 0 when the text wraps
    Size size;     // the text's own size, without a box's inset
};

// Text wider than the canvas (less 10 points) wraps at that width from x = 0 and grows in
// height in proportion; it is never taller than the canvas.
TextPlacement placeNewText(const AttributedString &text, Point at, Size canvas);

// A new text box holding the text, its top left at the point (x as placed), in front of the
// document's objects.
std::shared_ptr<VekObjText> insertTextBox(VekDocument &document, const AttributedString &text, Point at);

// Room kept free on each side of a page's box.
struct PageInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
};

struct FlowedText {
    std::vector<std::shared_ptr<VekObjText>> boxes;   // front to back, box n on page n
    bool complete = true;   // false: a line taller than a page kept the rest from being placed
};

// The text flowed through linked boxes, each filling a page (less the insets), from the first page on, with
// pages added at the end as the text needs them; the boxes go in front of the document's
// objects. One undo step. When an empty page cannot take even the next line, the box of
// that page keeps the rest of the text, beyond its end, where it is kept but not shown.
FlowedText flowTextThroughPages(VekDocument &document, const AttributedString &text, const PageInsets &insets = {});

// The text of an opened file: one box sized to it when it fits on a page as it is and holds
// no box break, else flowed through the pages. With insets it always flows, the boxes
// keeping them free. Pictures wider than a page's box or taller than its page are scaled
// down to fit first, their shape kept.
FlowedText placeOpenedText(VekDocument &document, const AttributedString &text, const PageInsets &insets = {});
