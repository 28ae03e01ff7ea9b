// Number and token reading for the SVG importer.
#include "svg/svg_scanner.h"

#include <charconv>
#include <cmath>

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The length of the number starting at `pos` in text, 0 when none starts there.
qsizetype numberLength(QStringView text, qsizetype pos)
{
    // Takes an optional sign, digits, then a point and its digits; for example "-.5" gives 3 and
    // "5." gives 2, but a point with no digit on either side is not taken, so "." or "+" alone
    // gives 0.
    qsizetype i = pos;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        qsizetype j = i + 1;
        qsizetype fraction = 0;
        while (j < n && isDigit(text[j])) {
            ++j;
            ++fraction;
        }
        if (digits + fraction > 0) {
            digits += fraction;
            i = j;
        }
    }
    if (digits == 0)
        return 0;
    // The exponent counts only when a digit follows its letter and sign: "2e" and "2e+" give 1,
    // leaving the letter for the next read.
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return i - pos;
}

std::optional<double> toDouble(QStringView number)
{
    // Only ASCII signs, digits, points and exponent letters reach here from numberLength, so
    // narrowing each to char keeps it; numbers of 64 characters or more are refused.
    char buffer[64];
    if (number.size() >= qsizetype(sizeof buffer))
        return std::nullopt;
    for (qsizetype i = 0; i < number.size(); ++i)
        buffer[i] = char(number[i].unicode());
    // std::from_chars takes no leading '+', so it is stepped over; `number` is never empty here,
    // so buffer[0] is set.
    const char *begin = buffer[0] == '+' ? buffer + 1 : buffer;
    double value = 0;
    const auto result = std::from_chars(begin, buffer + number.size(), value);
    // A value out of the double's range sets an error code and is refused, as is any result that
    // is not finite.
    if (result.ec != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}   // namespace

void SvgScanner::setCharactersToBeSkipped(QStringView skip)
{
    m_skip = skip;
    // Each ASCII character sets one bit of 128: word c >> 6, bit c & 63; a space (32) is bit 32 of
    // word 0.
    m_asciiSkipped[0] = m_asciiSkipped[1] = 0;
    m_skipsBeyondAscii = false;
    for (const QChar c : skip) {
        if (c.unicode() < 128)
            m_asciiSkipped[c.unicode() >> 6] |= quint64(1) << (c.unicode() & 63);
        else
            m_skipsBeyondAscii = true;
    }
}

void SvgScanner::skip()
{
    while (m_pos < m_text.size() && isSkipped(m_text[m_pos]))
        ++m_pos;
}

bool SvgScanner::isAtEnd()
{
    skip();
    return m_pos >= m_text.size();
}

std::optional<double> SvgScanner::scanDouble()
{
    // The position before the skip is kept, so a failed read also gives back the skipped blanks.
    const qsizetype start = m_pos;
    skip();
    const qsizetype length = numberLength(m_text, m_pos);
    if (length == 0) {
        m_pos = start;
        return std::nullopt;
    }
    const auto value = toDouble(m_text.mid(m_pos, length));
    if (!value) {
        m_pos = start;
        return std::nullopt;
    }
    m_pos += length;
    return value;
}

std::optional<QString> SvgScanner::scanRun(QStringView set, bool inSet)
{
    const qsizetype start = m_pos;
    skip();
    qsizetype i = m_pos;
    while (i < m_text.size() && set.contains(m_text[i]) == inSet)
        ++i;
    if (i == m_pos) {
        m_pos = start;
        return std::nullopt;
    }
    const QString result = m_text.mid(m_pos, i - m_pos).toString();
    m_pos = i;
    return result;
}

std::optional<QString> SvgScanner::scanUpToCharacters(QStringView stops)
{
    return scanRun(stops, false);
}

std::optional<QString> SvgScanner::scanCharacters(QStringView set)
{
    return scanRun(set, true);
}

bool SvgScanner::scanString(QStringView s)
{
    const qsizetype start = m_pos;
    skip();
    if (m_text.mid(m_pos).startsWith(s)) {
        m_pos += s.size();
        return true;
    }
    m_pos = start;
    return false;
}

double svgLeadingDouble(QStringView text)
{
    SvgScanner scanner(text);
    // Trailing text after the number is never looked at.
    return scanner.scanDouble().value_or(0.0);
}
