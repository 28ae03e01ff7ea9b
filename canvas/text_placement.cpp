// New text as a box on the canvas.
#include "canvas/text_placement.h"

#include "canvas/page_geometry.h"
#include "document/vek_document.h"
#include "model/vek_obj_text.h"
#include "platform/foundation/undo_manager.h"
#include "platform/text/text_drawing.h"

#include <algorithm>

namespace {

// The text with each picture wider than the column or taller than its height scaled down,
// its shape kept, as word processors show a photo at its native size: a line taller than the
// page could not be placed, and would keep everything after it from being placed too. The
// picture's line keeps room for its font's descent and leading.
AttributedString withPicturesFitted(const AttributedString &text, Size column)
{
    AttributedString fitted = text;
    const QString &characters = text.string();
    for (int at = int(characters.indexOf(QChar(AttachmentCharacter))); at >= 0;
         at = int(characters.indexOf(QChar(AttachmentCharacter), at + 1))) {
        const TextAttributes &attributes = text.attributesAt(at);
        if (!attributes.attachment)
            continue;
        const Size shown = attachmentSize(*attributes.attachment);
        const float lineRoom = 2 * (attributes.font ? attributes.font->size : Font{}.size);
        const float scale = std::min({1.0f, column.width / shown.width, (column.height - lineRoom) / shown.height});
        if (!(scale < 1.0f) || !(scale > 0.0f))
            continue;
        fitted.modifyAttributes(
            {at, 1}, [&](TextAttributes &a) { a.attachment->size = Size(shown.width * scale, shown.height * scale); });
    }
    return fitted;
}

}   // namespace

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

FlowedText flowTextThroughPages(VekDocument &document, const AttributedString &text, const PageInsets &insets)
{
    // Each box is filled before it joins the document, so that nothing flows the rest of the
    // text through the boxes already placed; only the insertions and pages are undone.
    FlowedText flowed;
    int start = 0;
    do {
        const auto box = VekObjText::create();
        const Rect page = pageRect(document, int(flowed.boxes.size()) + 1);
        box->setBounds(Rect(page.minX() + insets.left, page.minY() + insets.top,
                            page.width() - insets.left - insets.right, page.height() - insets.top - insets.bottom));
        const int end = box->takeTextFrom(text, start);
        if (end == start) {
            // Not one line fits into an empty page: this box keeps the rest.
            flowed.complete = false;
            box->setContents(text.substring({start, text.length() - start}));
            start = text.length();
        } else {
            start = end;
        }
        if (!flowed.boxes.empty())
            flowed.boxes.back()->setGroupWithNext(true);
        flowed.boxes.push_back(box);
    } while (start < text.length());

    UndoManager *undo = document.undoManager();
    undo->beginUndoGrouping();
    while (document.numberOfPages() < int(flowed.boxes.size()))
        document.addLastPage();
    for (size_t i = 0; i < flowed.boxes.size(); ++i)
        document.insertObject(flowed.boxes[i], int(i), true);
    undo->endUndoGrouping();
    return flowed;
}

FlowedText placeOpenedText(VekDocument &document, const AttributedString &opened, const PageInsets &insets)
{
    const Size page = pageRect(document, 1).size;
    const float padding = VekObjText::create()->tcPadding();   // a new box's, on each side of its lines
    const AttributedString text = withPicturesFitted(
        opened,
        Size(page.width - insets.left - insets.right - 2 * padding - 1, page.height - insets.top - insets.bottom));
    // A box break (a page break of the file) sends what follows to the next page's box.
    const bool breaksBoxes = text.string().contains(QChar(BoxBreakCharacter));
    const bool inset = insets.left != 0 || insets.top != 0 || insets.right != 0 || insets.bottom != 0;
    if (breaksBoxes || inset)
        return flowTextThroughPages(document, text, insets);
    const Size canvas = canvasBounds(document).size;
    const Size size = attributedStringSize(text);
    if (size.width <= canvas.width - 10 && size.height + 10 <= page.height)
        return {{insertTextBox(document, text, Point{0, 0})}, true};
    return flowTextThroughPages(document, text, insets);
}
