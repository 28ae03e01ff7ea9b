// New text as a box on the canvas.
#include "canvas/text_placement.h"

#include "canvas/page_geometry.h"
#include "document/vek_document.h"
#include "model/vek_obj_text.h"
#include "platform/text/text_drawing.h"

#include <algorithm>

TextPlacement placeNewText(const AttributedString &text, Point at, Size canvas)
{
    TextPlacement placed{at.x, attributedStringSize(text)};
    const float widest = canvas.width - 10;
    if (placed.size.width > widest && widest > 0) {
        placed.size.height *= 1 + (placed.size.width - widest) / widest;
        placed.size.width = widest;
        placed.x = 0;
    }
    placed.size.height = std::min(placed.size.height, canvas.height);
    return placed;
}

std::shared_ptr<VekObjText> insertTextBox(VekDocument &document, const AttributedString &text, Point at)
{
    const TextPlacement placed = placeNewText(text, at, canvasBounds(document).size);
    const auto box = VekObjText::create();
    box->setContents(text);
    document.insertObject(box, 0, true);
    box->setBounds(Rect(placed.x, at.y, placed.size.width + 10, placed.size.height + 10));
    return box;
}
