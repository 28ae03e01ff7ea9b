// Where new text goes when it is dropped, pasted or opened from a file: as wide as it is,
// unless the canvas is narrower.
#pragma once

#include "platform/geometry/geometry.h"

#include <memory>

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
