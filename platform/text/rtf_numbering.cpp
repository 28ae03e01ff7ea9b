// Old-style RTF paragraph numbering: {\*\pn ...} in a paragraph's formatting defines its
// number, which word processors also write out as text in a {\pntext ...} group before the
// paragraph. Where that text is missing, the reader puts the number in itself: the text
// before it (\pntxtb), the number counted over the numbered paragraphs in a row, the text
// after it (\pntxta) and a tab.
#include "platform/text/rtf_control_words.h"
#include "platform/text/rtf_reader_private.h"

#include <array>

namespace {

using Level = RtfOldNumbering::Level;
using Style = RtfOldNumbering::Style;

QString roman(int n)
{
    static const std::array<std::pair<int, const char *>, 13> digits = {{{1000, "m"},
                                                                         {900, "cm"},
                                                                         {500, "d"},
                                                                         {400, "cd"},
                                                                         {100, "c"},
                                                                         {90, "xc"},
                                                                         {50, "l"},
                                                                         {40, "xl"},
                                                                         {10, "x"},
                                                                         {9, "ix"},
                                                                         {5, "v"},
                                                                         {4, "iv"},
                                                                         {1, "i"}}};
    QString text;
    for (const auto &[value, letters] : digits)
        for (; n >= value && text.size() < 32; n -= value)
            text += QLatin1String(letters);
    return text;
}

// Letters as word processors count: a..z, then aa..zz, and so on.
QString letters(int n)
{
    const QChar letter(u'a' + (n - 1) % 26);
    return QString((n - 1) / 26 + 1, letter);
}

QString numberText(int n, Style style)
{
    switch (style) {
    case Style::Decimal: return QString::number(n);
    case Style::UpperLetter: return letters(n).toUpper();
    case Style::LowerLetter: return letters(n);
    case Style::UpperRoman: return roman(n).toUpper();
    case Style::LowerRoman: return roman(n);
    }
    return {};
}

template <Level L> void level(RtfReader &r, RtfGroupState &, const RtfParameter &)
{
    r.m_numbering.level = L;
}

template <Style S> void style(RtfReader &r, RtfGroupState &, const RtfParameter &)
{
    r.m_numbering.style = S;
}

}   // namespace

const RtfWordTable &numberingWords()
{
    static const RtfWordTable table = {
        {"pn",
         [](RtfReader &r, RtfGroupState &s, const RtfParameter &) {
             s.destination = RtfDestination::Numbering;
             r.startNumbering();
         }},
        {"pntext", [](RtfReader &r, RtfGroupState &, const RtfParameter &) { r.m_numbering.resultGiven = true; }},
    };
    return table;
}

const RtfWordTable &numberingDefinitionWords()
{
    static const RtfWordTable table = {
        {"pnlvlbody", level<Level::Body>},
        {"pnlvlblt", level<Level::Bullet>},
        {"pnlvlcont", level<Level::Continued>},
        {"pndec", style<Style::Decimal>},
        {"pnucltr", style<Style::UpperLetter>},
        {"pnlcltr", style<Style::LowerLetter>},
        {"pnucrm", style<Style::UpperRoman>},
        {"pnlcrm", style<Style::LowerRoman>},
        {"pnstart", [](RtfReader &r, RtfGroupState &, const RtfParameter &p) { r.m_numbering.start = p.n; }},
        {"pntxtb", [](RtfReader &, RtfGroupState &s,
                      const RtfParameter &) { s.destination = RtfDestination::NumberingTextBefore; }},
        {"pntxta", [](RtfReader &, RtfGroupState &s,
                      const RtfParameter &) { s.destination = RtfDestination::NumberingTextAfter; }},
    };
    return table;
}

void RtfReader::startNumbering()
{
    RtfOldNumbering &n = m_numbering;
    n.level = Level::Other;
    n.style = Style::Decimal;
    n.start.reset();
    n.before.clear();
    n.after.clear();
}

void RtfReader::endNumbering()
{
    RtfOldNumbering &n = m_numbering;
    if (n.level == Level::Other || n.paragraphNumbered)
        return;   // outline levels are not counted here; one number a paragraph
    n.paragraphNumbered = true;
    if (n.level == Level::Continued)
        return;   // a paragraph within the list, without a number of its own
    QString text = n.before;
    if (n.level == Level::Body) {
        n.last = n.last == 0 ? n.start.value_or(1) : n.last + 1;
        text += numberText(std::clamp(n.last, 1, 1000000), n.style) + n.after;
    }
    if (n.resultGiven || paragraphHasText() || text.isEmpty())
        return;   // the file wrote the number out, or it would not stand first
    for (const QChar c : text + u'\t')
        handleText(c);
}
