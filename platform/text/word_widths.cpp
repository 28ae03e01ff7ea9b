// Each paragraph is shaped once and set one word to a line: a word's width is then read
// from a line of its own length, where measuring it inside a line of the whole paragraph
// costs a pass over the line before it for every word.
#include "platform/text/word_widths.h"

#include "platform/text/paragraph_shaping.h"

#include <algorithm>
#include <cmath>

namespace {

float widestWordOfParagraph(const AttributedString &text, TextRange range, int length)
{
    ParagraphStyle style = text.attributesAt(range.location).paragraphStyle.value_or(ParagraphStyle{});
    style.alignment = TextAlignment::Left;   // a word alone on a line is never stretched
    const std::unique_ptr<QTextLayout> layout = makeLayout(text, range, length, style);
    // The text's own characters tell the words: the layout's stands in for attachments
    // with spaces.
    const QStringView s = QStringView(text.string()).mid(range.location, length);
    float widest = 0;
    layout->beginLayout();
    for (int lineStart = 0; lineStart < length;) {
        int wordStart = lineStart;
        while (wordStart < length && s[wordStart].isSpace())
            ++wordStart;
        int wordEnd = wordStart;
        while (wordEnd < length && !s[wordEnd].isSpace())
            ++wordEnd;
        if (wordStart == wordEnd)
            break;
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setNumColumns(wordEnd - lineStart);
        const int lineEnd = line.textStart() + line.textLength();
        if (lineEnd <= lineStart)
            break;
        const int end = std::min(wordEnd, lineEnd);
        widest = std::max(widest, float(std::abs(line.cursorToX(end) - line.cursorToX(wordStart))));
        lineStart = lineEnd;
    }
    layout->endLayout();
    return widest;
}

}   // namespace

float widestWordWidth(const AttributedString &text)
{
    const QString &s = text.string();
    float widest = 0;
    for (int pos = 0; pos < s.size();) {
        const TextRange range = text.paragraphRange({pos, 0});
        int length = range.length;
        while (length > 0 && isParagraphSeparator(s[range.location + length - 1]))
            --length;
        if (length > 0)
            widest = std::max(widest, widestWordOfParagraph(text, range, length));
        pos = std::max(range.end(), pos + 1);
    }
    return widest;
}
