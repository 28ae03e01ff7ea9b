// Reading a content stream into operators and writing them back.
#include "platform/pdf/pdf_content_operators.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// PDF white space, NUL included; each run of it only separates items and is never copied to the
// text.
bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// These characters end a regular word and start a string, name, array, dictionary, procedure or
// comment, so a word such as "1 0 0 1/GS0" splits at the slash.
bool isDelimiter(char c)
{
    switch (c) {
    case '(':
    case ')':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
    case '/':
    case '%': return true;
    default: return false;
    }
}

bool isRegular(char c)
{
    return !isSpace(c) && !isDelimiter(c);
}

// An integer or a real as PDF writes them: a sign, digits and at most one point.
bool isNumber(std::string_view word, bool *real)
{
    // `word` is never empty here: read() always takes at least one character. A lone "+" has no
    // digits, and "1.2.3" fails at its second point, so both are read as operators. "-.5" is a
    // real.
    size_t i = word[0] == '+' || word[0] == '-' ? 1 : 0;
    bool digits = false, point = false;
    for (; i < word.size(); ++i) {
        if (word[i] >= '0' && word[i] <= '9')
            digits = true;
        else if (word[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    *real = point;
    return digits;
}

// The real with at most four decimals and no trailing zeros; false when it cannot be read
// or is too large to round that way. from_chars and to_chars ignore the C library's locale,
// which Qt sets from the environment (a decimal comma would break the stream).
bool appendShortReal(std::string &out, std::string_view raw)
{
    // from_chars takes no leading plus, so it is skipped; a minus is passed on.
    const char *begin = raw.data() + (raw[0] == '+' ? 1 : 0);
    const char *end = raw.data() + raw.size();
    double value = 0;
    const auto parsed = std::from_chars(begin, end, value);
    if (parsed.ec != std::errc() || parsed.ptr != end || !std::isfinite(value) || std::abs(value) > 1e9)
        return false;
    char text[32];
    // With the value at most 1e9, the fixed text with four decimals fits the buffer. For example,
    // 0.123456789 rounds to 1235 / 10000 and is written "0.1235".
    const auto written = std::to_chars(text, text + sizeof text, std::round(value * 10000) / 10000,
                                       std::chars_format::fixed, 4);
    size_t n = size_t(written.ptr - text);
    // Trailing zeros go, then a bare point: "2.5000" becomes "2.5", and "3.0000" becomes "3".
    while (n > 0 && text[n - 1] == '0')
        --n;
    if (n > 0 && text[n - 1] == '.')
        --n;
    // A small negative such as -0.00001 rounds to "-0.0000" and is stripped to "-0". It is written
    // "0" instead.
    if (n == 2 && text[0] == '-' && text[1] == '0')
        n = 1, text[0] = '0';
    out.append(text, n);
    return true;
}

// Names missing from the table get no kinds. These include painting, text and other operators, and
// they end the runs of state that the passes look at.
uint16_t kindsOf(std::string_view name)
{
    using K = ContentOperators;
    constexpr uint16_t State = K::SetsState;
    struct Entry {
        std::string_view name;
        uint16_t kinds;
    };
    static constexpr Entry Table[] = {
        {"q", K::SaveState},
        {"Q", K::RestoreState},
        {"cm", State},
        {"ri", State},
        {"i", State},
        {"gs", State | K::FillState | K::GraphicsState},
        {"w", State | K::StrokeState},
        {"J", State | K::StrokeState},
        {"j", State | K::StrokeState},
        {"M", State | K::StrokeState},
        {"d", State | K::StrokeState},
        {"cs", State | K::FillState | K::FillSpace},
        {"CS", State | K::StrokeState | K::StrokeSpace},
        {"sc", State | K::FillState | K::FillColour},
        {"scn", State | K::FillState | K::FillColour},
        {"SC", State | K::StrokeState | K::StrokeColour},
        {"SCN", State | K::StrokeState | K::StrokeColour},
        {"g", State | K::FillState | K::DeviceFill},
        {"rg", State | K::FillState | K::DeviceFill},
        {"k", State | K::FillState | K::DeviceFill},
        {"G", State | K::StrokeState | K::DeviceStroke},
        {"RG", State | K::StrokeState | K::DeviceStroke},
        {"K", State | K::StrokeState | K::DeviceStroke},
        {"m", K::PathPart},
        {"l", K::PathPart},
        {"c", K::PathPart},
        {"v", K::PathPart},
        {"y", K::PathPart},
        {"h", K::PathPart},
        {"re", K::PathPart},
    };
    for (const Entry &entry : Table)
        if (entry.name == name)
            return entry.kinds;
    return 0;
}

}   // namespace

void ContentOperators::reserve(size_t streamSize)
{
    m_text.reserve(streamSize);
    // Room for one operator in every twelve bytes of the stream.
    m_ops.reserve(streamSize / 12);
}

void ContentOperators::feed(std::string_view chunk)
{
    // With nothing held back, the piece is read where it lies. Only its unfinished tail is copied.
    if (m_pending.empty()) {
        m_pending.assign(chunk.substr(read(chunk, false)));
        // For example, 100 bytes held back are read again only once 200 are waiting.
        m_retryAt = m_pending.size() * 2;
        return;
    }
    m_pending.append(chunk);
    // An operand that spans many pieces (a long string, inline image data) is read again
    // only once what waits has doubled, so that reading it stays linear.
    if (m_pending.size() < m_retryAt)
        return;
    // Drops what was read and keeps the unfinished item at the front.
    m_pending.erase(0, read(m_pending, false));
    m_retryAt = m_pending.size() * 2;
}

void ContentOperators::finish()
{
    // At the end every unfinished item is taken as it stands. Swapping with an empty string frees
    // the held-back buffer's memory. Operands written after the last operator end at
    // m_trailingEnd, and text() writes them last.
    read(m_pending, true);
    std::string().swap(m_pending);
    m_trailingEnd = uint32_t(m_text.size());
}

size_t ContentOperators::read(std::string_view stream, bool atEnd)
{
    // The result is the offset of the first item not read: `size` when all were read, or the start
    // of an item the piece ends inside.
    const size_t size = stream.size();
    size_t i = 0;
    auto operand = [&](size_t begin, size_t end) {
        m_text.append(stream.substr(begin, end - begin));
        m_text += ' ';
    };
    while (i < size) {
        // Where the item begins: an item the piece ends inside waits for the next piece.
        const size_t begin = i;
        const char c = stream[i];
        if (isSpace(c)) {
            ++i;
        } else if (c == '%') {
            // Comments are skipped and never copied. One the piece ends inside waits as a whole,
            // since its end is not yet known.
            while (i < size && stream[i] != '\n' && stream[i] != '\r')
                ++i;
            if (i == size && !atEnd)
                return begin;
        } else if (c == '(') {
            ++i;
            int depth = 1;
            // A backslash skips the character it escapes. Balanced parentheses nest. After a final
            // backslash `i` may pass `size`, hence the min below.
            for (; i < size && depth > 0; ++i) {
                if (stream[i] == '\\')
                    ++i;
                else if (stream[i] == '(')
                    ++depth;
                else if (stream[i] == ')')
                    --depth;
            }
            if (depth > 0 && !atEnd)
                return begin;
            operand(begin, std::min(i, size));
        } else if (c == '<' || c == '>') {
            ++i;
            if (i == size && !atEnd)
                return begin;   // "<<" or ">>" may go on in the next piece
            if (i < size && stream[i] == c) {
                ++i;   // << or >>
            } else if (c == '<') {
                // Stops just after the first '>', so "<48>" is one operand. A lone '>' is written
                // as an operand of its own.
                for (; i < size && stream[i - 1] != '>'; ++i) {}
                if (stream[i - 1] != '>' && !atEnd)
                    return begin;
            }
            operand(begin, i);
        } else if (c == '[' || c == ']' || c == '{' || c == '}' || c == ')') {
            // Array and procedure brackets, and a stray ')', are written one character at a time
            // as operands.
            operand(i, i + 1);
            ++i;
        } else {
            ++i;
            while (i < size && isRegular(stream[i]))
                ++i;
            // A word the piece ends in may go on in the next piece: "12" may be the start of
            // "123".
            if (i == size && !atEnd)
                return begin;
            const std::string_view word = stream.substr(begin, i - begin);
            bool real = false;
            if (c == '/' || word == "true" || word == "false" || word == "null") {
                operand(begin, i);
            } else if (isNumber(word, &real)) {
                // Integers are kept as they came, and so is a real that cannot be shortened.
                if (!real || !appendShortReal(m_text, word))
                    m_text.append(word);
                m_text += ' ';
            } else if (word != "ID") {
                // Every other word is an operator. Its operands are all the text written since the
                // last operator's name.
                addOperator(word, m_pendingOperands);
            } else {
                // Inline image data runs to the first "EI" between blanks; it is kept as
                // the operands of an "EI" operator.
                const size_t data = std::min(i + 1, size);
                size_t end = data;
                const auto endsAt = [&](size_t e) {
                    // The end is a blank, then "EI", then a non-regular character, or the stream's
                    // end once atEnd is set. For example, "EIX" in the data does not end it.
                    return isSpace(stream[e]) && stream[e + 1] == 'E' && stream[e + 2] == 'I'
                           && (e + 3 == size ? atEnd : !isRegular(stream[e + 3]));
                };
                while (end + 2 < size && !endsAt(end))
                    ++end;
                // Without a known end, the whole "ID" item waits for more of the stream.
                if (end + 2 >= size && !atEnd)
                    return begin;
                addOperator(word, m_pendingOperands);
                // At the stream's end with no "EI", the data follows "ID" unchanged and no "EI"
                // operator is added.
                if (end + 2 >= size) {
                    m_text.append(stream.substr(data));   // no end: kept as it came
                    return size;
                }
                m_text.append(stream.substr(data, end - data));
                m_text += ' ';
                i = end + 3;
                addOperator("EI", m_pendingOperands);
            }
        }
    }
    return size;
}

void ContentOperators::addOperator(std::string_view name, uint32_t operandsBegin)
{
    // The operands and the name are adjacent ranges of m_text, so the next operator's operands
    // begin right after this name.
    Op op;
    op.operandsBegin = operandsBegin;
    op.operandsEnd = uint32_t(m_text.size());
    op.nameBegin = op.operandsEnd;
    m_text.append(name);
    op.nameEnd = uint32_t(m_text.size());
    op.kinds = kindsOf(name);
    m_ops.push_back(op);
    m_pendingOperands = op.nameEnd;
}

void ContentOperators::rename(Op &op, std::string_view name)
{
    // The new name is appended rather than written over the old one, since it may be longer. The
    // old bytes stay unused in m_text, and the operands keep their range.
    op.nameBegin = uint32_t(m_text.size());
    m_text.append(name);
    op.nameEnd = uint32_t(m_text.size());
    op.kinds = kindsOf(name);
}

std::string ContentOperators::text() const
{
    std::string out;
    // One extra byte for each operator's newline.
    out.reserve(m_text.size() + m_ops.size());
    for (const Op &op : m_ops) {
        out.append(operands(op));
        out.append(name(op));
        out += '\n';
    }
    // Empty unless operands came after the last operator.
    out.append(view(m_pendingOperands, m_trailingEnd));
    return out;
}
