// Turning the glyph-span markers Qt's PDF writer wrote (pdf_text_spans.h) into marked-content
// spans whose ActualText holds the characters the glyphs stand for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class PdfTextSpans;

// The page contents without the markers, the glyphs of the one text object between a pair
// of begin and end markers put inside "/Span << /ActualText ...>> BDC" and "EMC" (within
// that text object). Markers that do not pair up, or whose glyphs are not one text object
// with balanced saves, are left out with no span. Nothing when the contents hold no marker.
std::optional<std::string> withTextSpans(std::string_view contents, const PdfTextSpans &spans);
