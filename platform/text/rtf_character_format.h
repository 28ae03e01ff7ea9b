// Character formatting as RTF states it: the reader's formatting of the group it is in, and
// the writer's formatting of the text it writes and of what it wrote last. Lengths are in
// points, as in the text's attributes; the writer rounds them to RTF's units where it writes
// them, so that it writes a change only where the rounded value changes.
#pragma once

#include <QString>

#include <optional>

struct RtfCharacterFormat {
    int font = -1;   // in the font table; -1: the document's default font
    float size = 12;
    bool bold = false;
    bool italic = false;
    int underline = 0;        // an underline style and pattern
    int underlineColor = 0;   // colours: in the colour table, 0 for the default
    int strike = 0;
    int strikeColor = 0;
    int foreground = 0;
    int background = 0;
    std::optional<float> kerning;
    std::optional<float> strokeWidth;   // percent of the font size; negative: filled too
    int strokeColor = 0;
    float baseline = 0;   // the offset up from the baseline
    std::optional<float> obliqueness;
    std::optional<QString> link;   // the reader's HYPERLINK target; the writer writes fields itself
    bool hidden = false;           // \v: the reader leaves the text out
    bool caps = false;             // \caps: the reader writes the text in capitals
    bool smallCaps = false;        // \scaps: small letters as smaller capitals

    friend bool operator==(const RtfCharacterFormat &, const RtfCharacterFormat &) = default;
};
