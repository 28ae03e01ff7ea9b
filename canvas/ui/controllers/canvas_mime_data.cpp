/*
 * Reads text out of clipboard or drag data, trying the richest format first, and tags a canvas's
 * own outgoing data with a property on the QMimeData object so that a drop can tell it came from a
 * canvas.
 */
#include "canvas/ui/controllers/canvas_mime_data.h"

#include "model/text/vek_text_view.h"
#include "platform/text/rtf.h"

#include <QMimeData>
#include <QVariant>

namespace {

// Marks the data of a canvas's selection, which Qt hands the drop target as it was made.
const char *const CanvasSourceProperty = "vekCanvasSelection";

}   // namespace

std::optional<AttributedString> textOfMimeData(const QMimeData &mime)
{
    // A format that is present but fails to parse falls through to the next, poorer one.
    if (mime.hasFormat(RTFDMimeType))
        if (auto text = attributedStringWithRTFD(mime.data(RTFDMimeType)))
            return text;
    if (mime.hasFormat(RTFMimeType))
        if (auto text = attributedStringWithRTF(mime.data(RTFMimeType)))
            return text;
    if (mime.hasText())
        return AttributedString(mime.text(), TextAttributes{});
    return std::nullopt;
}

void markAsCanvasSelection(QMimeData &mime)
{
    mime.setProperty(CanvasSourceProperty, true);
}

bool isCanvasSelectionData(const QMimeData &mime)
{
    // The property is set on the QMimeData object itself, not among its formats, so the document
    // format alone does not make data count as a canvas's selection.
    return mime.property(CanvasSourceProperty).toBool() && mime.hasFormat(VekantoDocumentMimeType);
}
