// The RTF reader's control-word tables: each word's handler by name.
#pragma once

#include <QByteArray>
#include <QHash>

class RtfReader;
struct RtfGroupState;

// A control word's parameter: as an int (1 when absent), in points when it counts twips,
// as given, and whether it was given.
struct RtfParameter {
    int n = 1;
    float twips = 0;
    long long value = 0;
    bool given = false;
};

using RtfWordHandler = void (*)(RtfReader &, RtfGroupState &, const RtfParameter &);
using RtfWordTable = QHash<QByteArray, RtfWordHandler>;

// The words of a \pict group (rtf_pictures.cpp).
const RtfWordTable &pictureWords();
// The words of tables and notes (rtf_tables.cpp, rtf_footnotes.cpp).
const RtfWordTable &tableAndNoteWords();
// The words of the paper, margins, headers and footers (rtf_page_setup.cpp).
const RtfWordTable &pageSetupWords();
// The words of old-style numbering: those that begin it in the text, and those of its
// definition (rtf_numbering.cpp).
const RtfWordTable &numberingWords();
const RtfWordTable &numberingDefinitionWords();
// The words that begin pictures, shapes and objects and the parts of them read (rtf_shapes.cpp).
const RtfWordTable &shapeWords();
// The words of text boxes and the drawing objects that hold them (rtf_text_boxes.cpp).
const RtfWordTable &textBoxWords();
