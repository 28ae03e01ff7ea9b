// Turning the glyph-span markers Qt's PDF writer wrote (pdf_text_spans.h) into marked-content
// spans whose ActualText holds the characters the glyphs stand for.
#pragma once

#include <QString>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PdfTextSpans;

// A span that holds one glyph alone: the resource name of the font it is shown in, its
// code and the characters it stands for.
struct SpannedGlyph {
    std::string font;
    quint32 code = 0;
    QString characters;
};

// The page contents without the markers, the glyphs of the one text object between a pair
// of begin and end markers put inside "/Span << /ActualText ...>> BDC" and "EMC" (within
// that text object). Markers that do not pair up, or whose glyphs are not one text object
// with balanced saves, are left out with no span. Nothing when the contents hold no marker.
// The spans that hold one glyph alone are added to *glyphs when given.
std::optional<std::string> withTextSpans(std::string_view contents, const PdfTextSpans &spans,
                                         std::vector<SpannedGlyph> *glyphs = nullptr);

// A font's character map (a ToUnicode CMap) with the characters its spanned glyphs stand for
// (code to characters), so that readers that do not look at spans extract them too;
// nothing when the map cannot be read.
std::optional<std::string> toUnicodeWithGlyphTexts(std::string_view cmap, const std::map<quint32, QString> &texts);
