// What the layout manager's typesetting asks of Qt's shaping, in points: a paragraph's
// QTextLayout, its tab stops, hyphenation and line metrics (paragraph_shaping.cpp).
#pragma once

#include "platform/text/attributed_string.h"
#include "platform/text/paragraph_style.h"

#include <QTextLayout>

#include <memory>

struct LineMetrics {
    float ascent = 0;
    float descent = 0;   // positive
    float leading = 0;
};

// The font a run is set in: its attributes' font, else Helvetica 12.
Font fontOf(const TextAttributes &a);
// The width of the hyphen drawn after a hyphenated line.
float hyphenWidth(const Font &font);
// The metrics of the characters of range (one character at its start when it is empty).
LineMetrics metricsOf(const AttributedString &text, TextRange range);
// A line's height for its metrics in the paragraph's style, without the line spacing.
float lineHeight(const LineMetrics &m, const ParagraphStyle &s);

// The paragraph's first length characters from range.location, shaped and ready for lines.
std::unique_ptr<QTextLayout> makeLayout(const AttributedString &text, TextRange range, int length,
                                        const ParagraphStyle &style);
// Sets the paragraph's tab stops for a line whose text starts offset points right of its
// fragment's origin: stops are measured from the fragment's origin, and the default
// interval continues after the last stop up to the line's end.
void applyTabs(QTextLayout &layout, const ParagraphStyle &style, float offset, float width);
// Breaks the word after the line at the last hyphenation point that fits with a hyphen.
bool hyphenate(QTextLine &line, const QString &s, float width, const Font &font);
