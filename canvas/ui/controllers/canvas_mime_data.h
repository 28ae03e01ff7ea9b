// The data the canvas puts on the clipboard and into drags, and reads back from them.
#pragma once

#include "platform/text/attributed_string.h"

#include <QString>

#include <optional>

class QMimeData;

// The clipboard and drag type of the program's own objects.
inline const QString VekantoDocumentMimeType = QStringLiteral("application/x-vekanto-document");

// The text a clipboard or drop offers: RTFD, else RTF, else plain text.
std::optional<AttributedString> textOfMimeData(const QMimeData &mime);

// Marks the data as a canvas's selection (what a drag out of the canvas carries).
void markAsCanvasSelection(QMimeData &mime);
// Whether a drag's data is a canvas's selection (its source when the drag began here).
bool isCanvasSelectionData(const QMimeData &mime);
