// What a text run is drawn with and how far it reaches: its attributes, its advance and font
// metrics in user units, small capitals, and the shift the baseline keywords ask for.
#pragma once

#include "platform/text/attributed_string.h"
#include "platform/text/font_registry.h"
#include "platform/text/text_attributes.h"
#include "platform/text/text_range.h"
#include "svg/svg_graphics_state.h"

#include <QFontMetricsF>
#include <QHash>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The colour of the state's text decorations: the fill of the element that set them.
Color svgDecorationColor(const SvgGraphicsState &state);

// The attributes a run of the state's text is drawn with, in the font (at its page size);
// the baseline offset is left to the caller. The text layout draws underlines and lines
// through; an overline is the run's own (SvgTextRun::overline).
TextAttributes runAttributes(const SvgGraphicsState &state, const Font &font);

// Whether the face has small capitals of its own (an OpenType `smcp` feature). Small-caps
// text is drawn in small capitals only then, as other SVG renderers here draw it: in a face
// without them its letters stay as written. Known per font name and thread.
bool svgFontHasSmallCapitals(const Font &font);

// The share of the font's size its small capitals are drawn at: capitals as tall as its
// lowercase letters (its x-height over its cap height), 0.7 where the font does not tell.
float svgSmallCapitalsScale(const Font &font);

// The small capitals of a text: its lowercase letters turn into capitals (one for one, so
// that indexes keep), and the stretches they fill come back.
std::vector<TextRange> toSmallCapitals(QString &text);

// How far above the alphabetic baseline a baseline keyword lies in the font, negated: the
// shift that brings that baseline onto the text's y. The font's hanging baseline is taken
// at four fifths of its ascender, the mathematical one at half of it.
double baselineTableShift(const QString &keyword, const FontMetrics &m);

struct SvgTextRun;

// The run's string in its attributes: its styled spans in theirs, its small capitals at
// their size.
AttributedString svgRunText(const SvgTextRun &run);

// The text starting with a mark of the line's base direction where its first letter reads
// the other way.
AttributedString svgInDirection(AttributedString text, bool rightToLeft);

// The joining type of the nearest letter from i stepping by `step` (-1 or 1), passing over
// marks, which join as their letter does; none past the text's ends.
QChar::JoiningType svgJoiningFrom(const QString &text, qsizetype i, int step);

// The piece text[from, to) of a run drawn in pieces, in the line's base direction (where it
// holds more than one character). Where a
// cut parts letters that join (Arabic and other joining scripts), a zero-width joiner
// stands for the letter across it, so that each side keeps the form it has in the whole.
AttributedString svgRunPiece(const AttributedString &text, int from, int to, bool rightToLeft);

// What is worked out from a piece of a run drawn in pieces, once for each distinct piece (the
// same characters in the same attributes): a run placed glyph by glyph, or along a path,
// repeats its letters.
template <typename Value> class SvgPieceCache {
public:
    // The value of the piece, made by `make(piece)` the first time; valid until the next call.
    template <typename Make> const Value &of(const AttributedString &piece, const Make &make)
    {
        std::vector<std::pair<AttributedString, Value>> &same = m_byString[piece.string()];
        for (const auto &[known, value] : same)
            if (known == piece)
                return value;
        same.emplace_back(piece, make(piece));
        return same.back().second;
    }

private:
    QHash<QString, std::vector<std::pair<AttributedString, Value>>> m_byString;
};

// Advances and metrics of a run's font in user units. Without a GUI application (no font
// system) estimates stand in: half the size per character, the ascender at 0.8 of the
// size, the descender at 0.2 below.
class RunMeasure {
public:
    // `font` at its page size; `toUser` turns page units into user units.
    RunMeasure(const SvgGraphicsState &state, const Font &font, double toUser);
    // The advance of text[from, to) as drawn in one piece, small capitals at their size.
    double advance(const QString &text, qsizetype from, qsizetype to,
                   const std::vector<TextRange> &smallCapitals) const;
    FontMetrics metrics() const;

private:
    Font m_font, m_smallFont;   // the small capitals' at their size
    double m_toUser, m_userSize;
    std::optional<QFontMetricsF> m_regular, m_small;
};
