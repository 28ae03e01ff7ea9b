// Text run attributes, advances and metrics.
#include "svg/svg_text_run.h"

#include "platform/text/paragraph_style.h"
#include "svg/svg_colors.h"
#include "svg/svg_object_info.h"
#include "svg/svg_scanner.h"

#include <QGuiApplication>
#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <cmath>

// The answer is kept per thread by font name alone, so every size of a face shares it; without a
// running application, or for a font that does not exist, the false result is cached too.
bool svgFontHasSmallCapitals(const Font &font)
{
    static thread_local QHash<QString, bool> known;
    if (const auto it = known.constFind(font.name); it != known.constEnd())
        return *it;
    bool found = false;
    if (QGuiApplication::instance() && fontExists(font.name)) {
        // The substitution table's feature list (its offset 6 bytes in): a count, then
        // records of a 4-byte tag and a 2-byte offset.
        const QByteArray table = rawFont(font).fontTable("GSUB");
        // Reads a big-endian 16-bit value at a byte offset and gives 0 when its two bytes would
        // lie past the table's end, so a missing or short table yields a count of zero and the
        // loop never runs.
        const auto word = [&table](qsizetype at) {
            return at + 2 <= table.size() ? qFromBigEndian<quint16>(table.constData() + at) : 0;
        };
        const qsizetype list = word(6), count = word(list);
        for (qsizetype k = 0; k < count && !found; ++k) {
            // Records are 6 bytes each after the 2-byte count: with the list at 10, record k = 2
            // starts at 10 + 2 + 12 = 24, and it matches only if its 4 tag bytes lie inside the
            // table and read "smcp".
            const qsizetype record = list + 2 + 6 * k;
            found = record + 4 <= table.size() && table.mid(record, 4) == "smcp";
        }
    }
    known.insert(font.name, found);
    return found;
}

// Small capitals take the face's x-height over its cap height, kept between 0.5 and 1: an x-height
// of 500 and a cap height of 700 give about 0.714; 0.7 stands in when either metric is not
// positive or there is no application or font.
float svgSmallCapitalsScale(const Font &font)
{
    constexpr float fallback = 0.7f;
    if (!QGuiApplication::instance() || !fontExists(font.name))
        return fallback;
    const FontMetrics m = fontMetrics(font);
    return m.capHeight > 0 && m.xHeight > 0 ? std::clamp(m.xHeight / m.capHeight, 0.5f, 1.0f) : fallback;
}

// Uppercases each lowercase UTF-16 unit in place and gives the ranges it changed, merging
// neighbours: "aBcd" becomes "ABCD" with ranges {0,1} and {2,2}, in ascending order as
// RunMeasure::advance takes them.
std::vector<TextRange> toSmallCapitals(QString &text)
{
    std::vector<TextRange> ranges;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text[i].isLower())
            continue;
        text[i] = text[i].toUpper();
        if (!ranges.empty() && ranges.back().location + ranges.back().length == int(i))
            ++ranges.back().length;
        else
            ranges.push_back(TextRange{int(i), 1});
    }
    return ranges;
}

// With the estimate metrics of a 10-unit font (ascender 8, descender -2), "central" gives -(8 - 2)
// / 2 = -3 and "hanging" gives -6.4; any keyword not listed, such as "alphabetic" or "auto", gives
// 0.
double baselineTableShift(const QString &keyword, const FontMetrics &m)
{
    if (keyword == u"hanging")
        return -0.8 * m.ascender;
    if (keyword == u"central")
        return -(m.ascender + m.descender) / 2;
    if (keyword == u"middle")
        return -m.xHeight / 2;
    if (keyword == u"mathematical")
        return -m.ascender / 2;
    if (keyword == u"text-before-edge" || keyword == u"before-edge" || keyword == u"text-top")
        return -m.ascender;
    if (keyword == u"text-after-edge" || keyword == u"after-edge" || keyword == u"text-bottom"
        || keyword == u"ideographic")
        return -m.descender;
    return 0;
}

// Unset decoration colour falls back to black.
Color svgDecorationColor(const SvgGraphicsState &state)
{
    return state.text->textDecorateFillColor.value_or(svgColor(0, 0, 0));
}

// Span attributes replace the run's base attributes over their ranges, so the small-capitals
// shrink must come after them; spans or ranges reaching outside the string are skipped, not
// clamped.
AttributedString svgRunText(const SvgTextRun &run)
{
    AttributedString text(run.string, run.attributes);
    for (const TextRun &span : run.styledSpans)
        if (span.range.location >= 0 && span.range.end() <= text.length())
            text.setAttributes(span.attributes, span.range);
    for (const TextRange &range : run.smallCapitals)
        if (range.location >= 0 && range.location + range.length <= text.length())
            text.modifyAttributes(range, [](TextAttributes &attributes) {
                if (attributes.font)
                    attributes.font->size *= svgSmallCapitalsScale(*attributes.font);
            });
    return text;
}

// A right-to-left mark (U+200F) or left-to-right mark (U+200E) is put in front only when the
// string's own direction differs from the one asked for.
AttributedString svgInDirection(AttributedString text, bool rightToLeft)
{
    if (text.string().isRightToLeft() != rightToLeft)
        text.replaceCharacters(TextRange{0, 0}, QString(QChar(rightToLeft ? 0x200F : 0x200E)));
    return text;
}

// Steps from i by `step` (-1 back, 1 forward) past transparent characters such as combining marks
// and gives the first other joining type; running off either end gives Joining_None.
QChar::JoiningType svgJoiningFrom(const QString &text, qsizetype i, int step)
{
    for (; i >= 0 && i < text.size(); i += step)
        if (text[i].joiningType() != QChar::Joining_Transparent)
            return text[i].joiningType();
    return QChar::Joining_None;
}

namespace {

// Whether the letters either side of a cut before `at` join: the one before joins onward
// (dual or left joining, or a joiner) and the one after joins back (dual or right joining).
bool joinsAcross(const QString &text, int at)
{
    const QChar::JoiningType before = svgJoiningFrom(text, at - 1, -1), after = svgJoiningFrom(text, at, 1);
    return (before == QChar::Joining_Dual || before == QChar::Joining_Left || before == QChar::Joining_Causing)
           && (after == QChar::Joining_Dual || after == QChar::Joining_Right || after == QChar::Joining_Causing);
}

}   // namespace

// Where the cut separates two letters that join, a zero-width joiner on that side keeps the letter
// at the cut in its joined form, even though its partner is no longer in the piece.
AttributedString svgRunPiece(const AttributedString &text, int from, int to, bool rightToLeft)
{
    AttributedString piece = text.substring(TextRange{from, to - from});
    const QString zeroWidthJoiner(QChar(0x200D));
    if (to < text.length() && joinsAcross(text.string(), to))
        piece.replaceCharacters(TextRange{piece.length(), 0}, zeroWidthJoiner);
    if (from > 0 && joinsAcross(text.string(), from))
        piece.replaceCharacters(TextRange{0, 0}, zeroWidthJoiner);
    // A single character has no order to keep.
    return to - from > 1 ? svgInDirection(piece, rightToLeft) : piece;
}

// Text anchor 1 aligns right, 2 centres, any other value aligns left.
TextAttributes runAttributes(const SvgGraphicsState &state, const Font &font)
{
    TextAttributes attributes;
    const double sx = state.scaleX, sy = state.scaleY, size = state.text->fontSize;
    attributes.font = font;
    ParagraphStyle paragraph;
    paragraph.alignment = state.text->textAnchor == 1   ? TextAlignment::Right
                          : state.text->textAnchor == 2 ? TextAlignment::Center
                                                        : TextAlignment::Left;
    // Both paints must hold a colour here, as the dereference requires; textPathElement passes its
    // states through withColours before calling this.
    const Color strokeColor = *state.strokeColor.color;
    // Stroke width becomes a share of the font size in percent, e.g. width 2 at size 20 gives 10,
    // then is negated when the fill is visible and scaled by the mean of the two scales.
    double strokeWidth = strokeColor.alphaComponent() > 0 ? std::abs(state.strokeWidth) * 100 / std::abs(size) : 0;
    const float opacity = state.effectiveOpacity();
    const Color fill = state.fillColor.color->alphaComponent() > 0
                           ? svgColorWithAlpha(*state.fillColor.color, state.fillOpacity * opacity)
                           : svgColorWithAlpha(*state.fillColor.color, 0);
    if (fill.alphaComponent() > 0)
        strokeWidth = -strokeWidth;
    attributes.foregroundColor = fill;
    attributes.strokeColor = svgColorWithAlpha(strokeColor,
                                               strokeColor.alphaComponent() * state.strokeOpacity * opacity);
    attributes.strokeWidth = float(strokeWidth * (sx + sy) / 2);
    attributes.paragraphStyle = paragraph;
    const bool underline = state.text->underline.value_or(false);
    const bool strike = state.text->linethrough.value_or(false);
    attributes.underlineStyle = underline ? 1 : 0;
    attributes.strikethroughStyle = strike ? 1 : 0;
    const Color decorationColor = svgDecorationColor(state);
    attributes.underlineColor = decorationColor;
    attributes.strikethroughColor = decorationColor;
    attributes.obliqueness = state.text->obliqueness;
    // With "auto" kerning only a non-zero letter spacing sets kerning; any other value is read as
    // a leading number and added to letter spacing, both times scaleX: kerning "2" with spacing 1
    // at scaleX 1.5 gives 4.5.
    if (state.text->kerning == u"auto") {
        if (state.text->letterSpacing != 0)
            attributes.kerning = float(sx * state.text->letterSpacing);
    } else {
        attributes.kerning = float(sx * (svgLeadingDouble(state.text->kerning) + state.text->letterSpacing));
    }
    return attributes;
}

// `toUser` multiplies every advance this measures, and the user-unit font size is what metrics()
// reports in.
RunMeasure::RunMeasure(const SvgGraphicsState &state, const Font &font, double toUser)
    : m_font(font), m_smallFont(font), m_toUser(toUser), m_userSize(state.text->fontSize)
{
    // Small capitals are worked out only for text that asks for them in a face that has them.
    const bool small = state.text->smallCaps && svgFontHasSmallCapitals(font);
    if (small)
        m_smallFont.size *= svgSmallCapitalsScale(font);
    // Qt metrics are made only with a running application; without one, advance() estimates and
    // metrics() gives fixed proportions.
    if (QGuiApplication::instance()) {
        m_regular.emplace(qFont(font), layoutPaintDevice());
        if (small)
            m_small.emplace(qFont(m_smallFont), layoutPaintDevice());
    }
}

namespace {

// The advance of one character in the font `metrics` measures (`font` at its size): letter
// spacing and per-glyph positions ask it of every glyph, and shaping each glyph on its own
// again and again cost more than the rest of the text. Kept per thread, as the fonts are;
// dropped all at once when many fonts and sizes have filled it.
double characterAdvance(const QFontMetricsF &metrics, const Font &font, QChar c)
{
    // Keyed by face name and size; once more than 500 keys exist, the whole cache is dropped
    // before a new one is added.
    static thread_local QHash<QPair<QString, float>, QHash<char16_t, double>> advances;
    const QPair<QString, float> key{font.name, font.size};
    auto face = advances.find(key);
    if (face == advances.end()) {
        if (advances.size() > 500)
            advances.clear();
        face = advances.insert(key, {});
    }
    auto known = face->constFind(c.unicode());
    if (known == face->constEnd())
        known = face->insert(c.unicode(), metrics.horizontalAdvance(QString(c)));
    return *known;
}

}   // namespace

// Splits [from, to) at small-capitals boundaries and sums each stretch in its font: for 0 to 5
// with a range {2,2}, stretches 0–2 regular, 2–4 small, 4–5 regular; one non-surrogate character
// uses the cache, longer stretches are measured whole so their shaping counts, and without Qt
// metrics each character counts half the font size.
double RunMeasure::advance(const QString &text, qsizetype from, qsizetype to,
                           const std::vector<TextRange> &smallCapitals) const
{
    double sum = 0;
    for (qsizetype i = from; i < to;) {
        // The stretch from i of one size: inside a small-capitals range to its end,
        // else up to the next range.
        bool small = false;
        qsizetype end = to;
        for (const TextRange &r : smallCapitals) {
            if (r.location <= i && i < r.location + r.length) {
                small = true;
                end = std::min<qsizetype>(to, r.location + r.length);
                break;
            }
            if (r.location > i) {
                end = std::min<qsizetype>(to, r.location);
                break;
            }
        }
        if (m_regular && end - i == 1 && !text[i].isSurrogate())
            sum += small && m_small ? characterAdvance(*m_small, m_smallFont, text[i])
                                    : characterAdvance(*m_regular, m_font, text[i]);
        else if (m_regular)
            sum += (small && m_small ? *m_small : *m_regular).horizontalAdvance(text.mid(i, end - i));
        else
            sum += double(end - i) * (small ? m_smallFont.size : m_font.size) * 0.5;
        i = end;
    }
    return sum * m_toUser;
}

// Metrics are at the user-unit size, not the page size of the font, so baseline shifts come out in
// user units for the caller to scale; the estimate leaves cap height at its default.
FontMetrics RunMeasure::metrics() const
{
    if (!m_regular || !fontExists(m_font.name)) {
        FontMetrics estimate;
        estimate.ascender = float(0.8 * m_userSize);
        estimate.descender = float(-0.2 * m_userSize);
        estimate.xHeight = float(0.5 * m_userSize);
        return estimate;
    }
    return fontMetrics(Font{m_font.name, float(m_userSize)});
}
