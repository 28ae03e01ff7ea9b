// What the RTF reader keeps of tables and notes while it reads (rtf_tables.cpp,
// rtf_footnotes.cpp): the rows open at each nesting level, the notes read so far, and the
// main text set aside while a text of its own is read.
#pragma once

#include "platform/text/attributed_string.h"

#include <cstddef>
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

// The main text and where its reading stands (its last paragraph's start and its open rows),
// set aside while a note, a text box or a header is read as a text of its own
// (RtfReader::setTextAside and restoreText).
struct RtfSetAside {
    size_t depth = 0;   // the group depth of the text read meanwhile; 0: nothing set aside
    AttributedString text;
    int paragraphStart = 0;
    RtfTables tables;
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
    RtfNote current;
    RtfSetAside main;                             // during a note
    std::vector<AttributedString> mainBoxTexts;   // the text's box texts waiting for their anchor's end
};
