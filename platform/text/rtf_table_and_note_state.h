// What the RTF reader keeps of tables and notes while it reads (rtf_tables.cpp,
// rtf_footnotes.cpp): the rows open at each nesting level and the notes read so far.
#pragma once

#include "platform/text/attributed_string.h"

#include <optional>
#include <vector>

// A table row at one nesting level: its definition (\trowd \trleft \trgaph \cellx, in
// twips) and, while it is open, the cells ended since its last text.
struct RtfTableRow {
    std::vector<int> cellRights;   // each cell's right edge from the margin, with its half of the gap
    int left = 0;                  // \trleft: the row's left edge from the margin
    int gap = 0;                   // \trgaph: half the space between cells
    bool open = false;
    int owedTabs = 0;         // cells ended and not yet followed by text
    int tabsWritten = 0;      // between its cells so far
    bool owedSpace = false;   // a paragraph mark in a cell, not yet followed by text
};

// The rows of the tables being read, by nesting level (index 0: the outermost table).
struct RtfTables {
    std::vector<RtfTableRow> levels;
};

// A footnote or endnote read: its text and its number (none for a note whose mark is literal).
struct RtfNote {
    AttributedString text;
    std::optional<int> number;
    bool numberWritten = false;   // the note's text holds its own \chftn
};

// The notes of the text, and the one being read: the main text set aside while it is read.
struct RtfNotes {
    std::vector<RtfNote> notes;
    int lastNumber = 0;                // the last automatic number given
    std::optional<int> markedNumber;   // a \chftn in the text waiting for its note
    size_t depth = 0;                  // the group depth of the note being read; 0: none
    RtfNote current;
    AttributedString mainText;   // the text and its state, set aside during a note
    int mainParagraphStart = 0;
    RtfTables mainTables;
    std::vector<AttributedString> mainBoxTexts;   // the text's box texts waiting for their anchor's end
};
