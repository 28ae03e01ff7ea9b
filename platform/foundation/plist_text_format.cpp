// Writer and reader of the old-style (OpenStep) text form of property lists.
#include "platform/foundation/plist_text_format.h"

#include "platform/foundation/output_bytes.h"

#include <QStringDecoder>
#include <QSysInfo>

#include <array>
#include <charconv>
#include <cstring>
#include <deque>
#include <type_traits>
#include <vector>

namespace {

constexpr int MaxDepth = 256;

bool isBareChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$'
           || c == u'+' || c == u'/' || c == u':' || c == u'.' || c == u'-';
}

// ---------------------------------------------------------------------------------------
// Writer

class TextWriter {
public:
    OutputBytes out;
    // The array written from generated elements: its placeholder's storage, count and maker.
    const void *generatedStorage = nullptr;
    qsizetype generatedCount = 0;
    const std::function<PropertyList(qsizetype)> *generatedElement = nullptr;

    void write(const PropertyList &value, int depth)
    {
        switch (value.type()) {
        case PropertyList::Type::Dictionary: writeDictionary(value, depth); break;
        case PropertyList::Type::Array: writeArray(value, depth); break;
        case PropertyList::Type::Data: writeData(value.dataValue()); break;
        case PropertyList::Type::Absent: break;
        case PropertyList::Type::Integer:
            if (value.isAboveSignedRange())
                writeNumber(value.unsignedLongLongValue());
            else
                writeNumber(value.longLongValue());
            break;
        case PropertyList::Type::Real:
            if (value.isSinglePrecision())
                writeNumber(value.floatValue());
            else
                writeNumber(value.doubleValue());
            break;
        case PropertyList::Type::Bool: out.append(value.boolValue() ? '1' : '0'); break;
        default: writeString(value.stringValue()); break;
        }
    }

private:
    // One tab a level: documents nest objects three levels deep, and blanks made a third of
    // a saved file.
    void indent(int depth) { std::memset(out.extend(depth), '\t', size_t(depth)); }

    void writeDictionary(const PropertyList &dict, int depth)
    {
        if (dict.count() == 0) {
            out.append("{}");
            return;
        }
        out.append("{\n");
        for (const PropertyList::Entry &entry : dict.entries()) {
            indent(depth + 1);
            writeString(entry.first);
            out.append(" = ");
            write(entry.second, depth + 1);
            out.append(";\n");
        }
        indent(depth);
        out.append('}');
    }

    void writeArray(const PropertyList &array, int depth)
    {
        if (&array.elements() == generatedStorage) {
            writeElements(generatedCount, depth, [this, depth](qsizetype i) {
                const qsizetype before = out.size();
                write((*generatedElement)(i), depth + 1);
                // Room for the rest at once, judged from the first element with an eighth
                // more for later ones that are larger: room never written costs no memory.
                if (i == 0)
                    out.reserve((out.size() - before + depth + 3) * generatedCount * 9 / 8);
            });
            return;
        }
        const std::vector<PropertyList> &elements = array.elements();
        writeElements(qsizetype(elements.size()), depth, [&](qsizetype i) { write(elements[size_t(i)], depth + 1); });
    }

    template <typename WriteElement> void writeElements(qsizetype count, int depth, const WriteElement &writeElement)
    {
        if (count == 0) {
            out.append("()");
            return;
        }
        out.append("(\n");
        for (qsizetype i = 0; i < count; ++i) {
            if (i > 0)
                out.append(",\n");
            indent(depth + 1);
            writeElement(i);
        }
        out.append('\n');
        indent(depth);
        out.append(')');
    }

    void writeData(const QByteArray &data)
    {
        // Hex digits without the blanks between groups, which readers skip anyway.
        static const char hex[] = "0123456789abcdef";
        char *d = out.extend(2 * data.size() + 2);
        *d++ = '<';
        for (const char byte : data) {
            *d++ = hex[(uchar(byte) >> 4) & 0xf];
            *d++ = hex[uchar(byte) & 0xf];
        }
        *d = '>';
    }

    // A number as its stringValue writes it (the shortest form that reads back, "inf" and
    // "nan" for the others): always bare.
    template <typename Number> void writeNumber(Number number)
    {
        char buf[64];
        const auto res = std::to_chars(buf, buf + sizeof buf, number);
        out.append(QByteArrayView(buf, res.ptr - buf));
    }

    // Bare when every unit is a bare character and no comment starts inside.
    static bool needsQuotes(const QString &s)
    {
        if (s.isEmpty())
            return true;
        char16_t previous = 0;
        for (const QChar qc : s) {
            const char16_t c = qc.unicode();
            if (!isBareChar(c) || (previous == u'/' && (c == u'/' || c == u'*')))
                return true;
            previous = c;
        }
        return false;
    }

    void writeString(const QString &s)
    {
        if (!needsQuotes(s)) {
            // Bare characters are ASCII: one byte each.
            char *d = out.extend(s.size());
            for (const QChar c : s)
                *d++ = char(c.unicode());
            return;
        }
        static const char hex[] = "0123456789abcdef";
        out.append('"');
        for (QChar qc : s) {
            const char16_t c = qc.unicode();
            switch (c) {
            case u'"': out.append("\\\""); continue;
            case u'\\': out.append("\\\\"); continue;
            case u'\a': out.append("\\a"); continue;
            case u'\b': out.append("\\b"); continue;
            case u'\f': out.append("\\f"); continue;
            case u'\n': out.append("\\n"); continue;
            case u'\r': out.append("\\r"); continue;
            case u'\t': out.append("\\t"); continue;
            case u'\v': out.append("\\v"); continue;
            default: break;
            }
            if (c < 0x20 || c == 0x7f) {
                out.append('\\');
                out.append(char('0' + ((c >> 6) & 7)));
                out.append(char('0' + ((c >> 3) & 7)));
                out.append(char('0' + (c & 7)));
            } else if (c >= 0x80) {
                out.append("\\U");
                out.append(hex[(c >> 12) & 0xf]);
                out.append(hex[(c >> 8) & 0xf]);
                out.append(hex[(c >> 4) & 0xf]);
                out.append(hex[c & 0xf]);
            } else {
                out.append(char(c));
            }
        }
        out.append('"');
    }
};

// ---------------------------------------------------------------------------------------
// Reader

QString decodeText(const QByteArray &data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(data.constData() + 3, data.size() - 3);
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringDecoder::Utf16, QStringDecoder::Flag::Default);
        return utf16(data);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(data);
    return utf8.hasError() ? QString::fromLatin1(data) : text;
}

// Whether every byte is ASCII: such text reads the same as UTF-8 and as Latin-1, so the
// parser can work on the bytes as they are instead of on a decoded copy twice their size.
bool isAscii(const QByteArray &data)
{
    const char *p = data.constData();
    const char *const end = p + data.size();
    quint64 any = 0;
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, sizeof word);
        any |= word;
    }
    for (; p < end; ++p)
        any |= quint64(uchar(*p));
    return (any & 0x8080808080808080ULL) == 0;
}

// The value of each hex digit by its code; -1 for every other character.
constexpr std::array<signed char, 256> HexDigits = [] {
    std::array<signed char, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[size_t(c)] = c >= '0' && c <= '9'   ? c - '0'
                           : c >= 'a' && c <= 'f' ? c - 'a' + 10
                           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                  : -1;
    return table;
}();

int hexValue(char16_t c)
{
    return c < 256 ? HexDigits[c] : -1;
}

// The parser over the text's characters: a QStringView of decoded text, or a
// QLatin1StringView of ASCII bytes.
template <typename View> class TextParser {
public:
    TextParser(View text, const StreamedArray *streamed) : m_text(text), m_end(text.size()), m_streamed(streamed) {}

    PropertyList parse()
    {
        if (!skipSpace())
            return {};
        if (m_pos >= m_end)
            return fail(QStringLiteral("no property list in the text"));
        const qsizetype start = m_pos;
        PropertyList value = parseValue(0);
        if (m_failed || !skipSpace())
            return {};
        if (m_pos < m_end && at() == u'=' && value.isString()) {
            // The strings-file form: "key = value;" pairs without the outer braces.
            m_pos = start;
            return parseEntries(0, /*closing=*/0, /*isRoot=*/true);
        }
        if (m_pos < m_end)
            return fail(QStringLiteral("unexpected text after the property list"));
        return value;
    }

    PropertyListError error() const
    {
        PropertyListError e;
        e.message = m_message;
        e.offset = m_errorPos;
        e.line = 1;
        qsizetype lineStart = 0;
        for (qsizetype i = 0; i < m_errorPos && i < m_end; ++i) {
            if (unitAt(i) == u'\n') {
                ++e.line;
                lineStart = i + 1;
            }
        }
        e.column = int(m_errorPos - lineStart + 1);
        return e;
    }

private:
    char16_t unitAt(qsizetype i) const { return char16_t(m_text[i].unicode()); }
    char16_t at() const { return unitAt(m_pos); }

    PropertyList fail(const QString &message) { return failAt(m_pos, message); }

    PropertyList failAt(qsizetype pos, const QString &message)
    {
        if (!m_failed) {
            m_failed = true;
            m_errorPos = pos;
            m_message = message;
        }
        return {};
    }

    // Skips blanks and comments; false (with an error) on an unterminated comment.
    bool skipSpace()
    {
        while (m_pos < m_end) {
            const char16_t c = at();
            if (QChar::isSpace(c)) {
                ++m_pos;
            } else if (c == u'/' && m_pos + 1 < m_end && unitAt(m_pos + 1) == u'/') {
                while (m_pos < m_end && at() != u'\n' && at() != u'\r')
                    ++m_pos;
            } else if (c == u'/' && m_pos + 1 < m_end && unitAt(m_pos + 1) == u'*') {
                const qsizetype close = m_text.indexOf(QLatin1String("*/"), m_pos + 2);
                if (close < 0) {
                    failAt(m_pos, QStringLiteral("unterminated comment"));
                    return false;
                }
                m_pos = close + 2;
            } else {
                break;
            }
        }
        return true;
    }

    PropertyList parseValue(int depth)
    {
        if (m_pos >= m_end)
            return fail(QStringLiteral("unexpected end of text where a value was expected"));
        const char16_t c = at();
        if (c == u'{' || c == u'(') {
            if (depth >= MaxDepth)
                return fail(QStringLiteral("nesting deeper than %1 levels").arg(MaxDepth));
            ++m_pos;
            return c == u'{' ? parseEntries(depth + 1, u'}', depth == 0) : parseArray(depth + 1);
        }
        if (c == u'<')
            return parseData();
        if (c == u'"' || c == u'\'')
            return parseQuoted();
        if (isBareChar(c))
            return parseBare();
        return fail(QStringLiteral("unexpected character '%1'").arg(QChar(c)));
    }

    // Dictionary entries up to the closing brace (or, for the strings-file form where
    // closing is 0, up to the end of the text).
    PropertyList parseEntries(int depth, char16_t closing, bool isRoot = false)
    {
        const qsizetype open = m_pos - 1;
        // The entries are collected first, so that the dictionary is made at its size once
        // rather than grown entry by entry; the lists are kept for the next dictionary of
        // the same depth.
        if (m_entryLists.size() <= size_t(depth))
            m_entryLists.resize(size_t(depth) + 1);
        std::vector<PropertyList::Entry> &entries = m_entryLists[size_t(depth)];
        entries.clear();
        for (;;) {
            if (!skipSpace())
                return {};
            if (m_pos >= m_end) {
                if (closing == 0)
                    return dictionaryOf(entries);
                return failAt(open, QStringLiteral("dictionary without a closing '}'"));
            }
            if (at() == closing && closing != 0) {
                ++m_pos;
                return dictionaryOf(entries);
            }
            const char16_t c = at();
            if (c != u'"' && c != u'\'' && !isBareChar(c))
                return fail(QStringLiteral("a dictionary key must be a string"));
            const QString key = parseValue(depth).stringValue();
            if (m_failed || !skipSpace())
                return {};
            if (m_pos >= m_end || at() != u'=')
                return fail(QStringLiteral("missing '=' after the key \"%1\"").arg(key));
            ++m_pos;
            if (!skipSpace())
                return {};
            PropertyList value = isRoot && m_streamed && key == m_streamed->key ? parseStreamedValue(depth)
                                                                                : parseValue(depth);
            if (m_failed || !skipSpace())
                return {};
            if (m_pos >= m_end || at() != u';')
                return fail(QStringLiteral("missing ';' after the value of \"%1\"").arg(key));
            ++m_pos;
            entries.emplace_back(key, std::move(value));
        }
    }

    // Later entries of the same key replace earlier ones, as inserting them would.
    static PropertyList dictionaryOf(std::vector<PropertyList::Entry> &entries)
    {
        PropertyList dict = PropertyList::dictionary(qsizetype(entries.size()));
        for (PropertyList::Entry &entry : entries)
            dict.insert(entry.first, entry.second);
        entries.clear();
        return dict;
    }

    // The value of the streamed key: an array's elements go to the taker as they are read,
    // and an empty array stands in its place.
    PropertyList parseStreamedValue(int depth)
    {
        m_streamed->restart();
        if (m_pos >= m_end || at() != u'(')
            return parseValue(depth);
        ++m_pos;
        return parseArray(depth + 1, &m_streamed->take);
    }

    PropertyList parseArray(int depth, const std::function<void(PropertyList &&)> *take = nullptr)
    {
        const qsizetype open = m_pos - 1;
        PropertyList array = PropertyList::array();
        for (;;) {
            if (!skipSpace())
                return {};
            if (m_pos >= m_end)
                return failAt(open, QStringLiteral("array without a closing ')'"));
            if (at() == u')') {
                ++m_pos;
                return array;
            }
            PropertyList element = parseValue(depth);
            if (m_failed || !skipSpace())
                return {};
            if (take)
                (*take)(std::move(element));
            else
                array.append(element);
            if (m_pos < m_end && at() == u',') {
                ++m_pos;
            } else if (m_pos < m_end && at() != u')') {
                return fail(QStringLiteral("missing ',' between array elements"));
            }
        }
    }

    PropertyList parseData()
    {
        const qsizetype open = m_pos++;
        // Data is mostly an unbroken run of hex digits: room for all of it at once, written
        // through a pointer.
        const qsizetype close = m_text.indexOf(QLatin1Char('>'), m_pos);
        QByteArray bytes(((close < 0 ? m_end : close) - m_pos) / 2, Qt::Uninitialized);
        char *out = bytes.data();
        // Pairs of digits first, as writers write data; blanks and the end go below.
        decodeHexRuns(out);
        for (; m_pos + 1 < m_end; m_pos += 2) {
            const int high = hexValue(at()), low = hexValue(unitAt(m_pos + 1));
            if ((high | low) < 0)
                break;
            *out++ = char(high << 4 | low);
        }
        int high = -1;
        for (; m_pos < m_end; ++m_pos) {
            const char16_t c = at();
            if (c == u'>') {
                if (high >= 0)
                    return failAt(open, QStringLiteral("data with an odd number of hex digits"));
                ++m_pos;
                bytes.truncate(out - bytes.constData());
                return PropertyList::fromData(bytes);
            }
            if (QChar::isSpace(c))
                continue;
            const int v = hexValue(c);
            if (v < 0)
                return fail(QStringLiteral("bad character '%1' in data").arg(QChar(c)));
            if (high < 0) {
                high = v;
            } else {
                *out++ = char(high << 4 | v);
                high = -1;
            }
        }
        return failAt(open, QStringLiteral("data without a closing '>'"));
    }

    PropertyList parseBare()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_end && isBareChar(at()))
            ++m_pos;
        return PropertyList(bareString(m_text.mid(start, m_pos - start)));
    }

    // Bare words repeat in every object of a document (its keys, "YES", "NO", small
    // numbers): short ones are kept in a table of two places a word, by a cheap hash of its
    // units, and made again only when other words took both. Whatever the words, a lookup
    // costs one hash and two comparisons.
    QString bareString(View word)
    {
        if (word.size() > MaxSharedWordLength)
            return word.toString();
        quint32 hash = 2166136261u ^ quint32(word.size());   // FNV-1a
        for (qsizetype i = 0; i < word.size(); ++i)
            hash = (hash ^ quint32(word[i].unicode())) * 16777619u;
        QString &first = m_words[hash & (SharedWordSlots - 1)];
        if (first == word)
            return first;
        QString &second = m_words[(hash >> 16) & (SharedWordSlots - 1)];
        if (second == word)
            return second;
        QString &slot = first.isNull() ? first : second;
        slot = word.toString();
        return slot;
    }

    // Pairs of hex digits from m_pos into `out`, eight digits at a time while all eight are
    // digits; the caller reads the rest (and what ends the data) pair by pair.
    void decodeHexRuns(char *&out)
    {
        if constexpr (std::is_same_v<View, QLatin1StringView> && QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
            constexpr quint64 Ones = 0x0101010101010101ULL, Highs = 0x8080808080808080ULL;
            const char *const text = m_text.data();
            for (; m_pos + 8 <= m_end; m_pos += 8) {
                quint64 x;
                std::memcpy(&x, text + m_pos, sizeof x);
                // Per byte (all ASCII, so no sum carries into the next): the high bit says
                // whether it is at least the bound subtracted from 0x80.
                const quint64 digit = (x + (0x80 - '0') * Ones) & ~(x + (0x80 - '9' - 1) * Ones);
                const quint64 lower = x | 0x20 * Ones;   // 'A'-'F' as 'a'-'f'
                const quint64 letter = (lower + (0x80 - 'a') * Ones) & ~(lower + (0x80 - 'f' - 1) * Ones);
                if ((x & Highs) || ((digit | letter) & Highs) != Highs)
                    return;
                // A letter's value is its low four bits and 9.
                const quint64 nibbles = (x & 0x0f * Ones) + ((letter & Highs) >> 7) * 9;
                // Byte 2k gets the pair's high digit and the next byte's low one.
                quint64 bytes = ((nibbles << 4) | (nibbles >> 8)) & 0x00ff00ff00ff00ffULL;
                bytes = (bytes | (bytes >> 8)) & 0x0000ffff0000ffffULL;
                bytes = (bytes | (bytes >> 16)) & 0xffffffffULL;
                const quint32 four = quint32(bytes);
                std::memcpy(out, &four, sizeof four);
                out += 4;
            }
        }
    }

    PropertyList parseQuoted()
    {
        const qsizetype open = m_pos;
        const char16_t quote = unitAt(m_pos++);
        QString s;
        for (;;) {
            // Copy the run up to the next quote or backslash in one go.
            qsizetype run = m_pos;
            while (run < m_end && unitAt(run) != quote && unitAt(run) != u'\\')
                ++run;
            s.append(m_text.mid(m_pos, run - m_pos));
            m_pos = run;
            if (m_pos >= m_end)
                return failAt(open, QStringLiteral("unterminated string"));
            if (at() == quote) {
                ++m_pos;
                return PropertyList(s);
            }
            ++m_pos;   // the backslash
            if (m_pos >= m_end)
                return failAt(open, QStringLiteral("unterminated string"));
            s.append(parseEscape());
        }
    }

    // The character after a backslash (m_pos is on it); moves past the escape.
    QChar parseEscape()
    {
        const char16_t c = unitAt(m_pos++);
        switch (c) {
        case u'a': return u'\a';
        case u'b': return u'\b';
        case u'f': return u'\f';
        case u'n': return u'\n';
        case u'r': return u'\r';
        case u't': return u'\t';
        case u'v': return u'\v';
        case u'U':
        case u'u': {
            char16_t unit = 0;
            int digits = 0;
            for (; digits < 4 && m_pos < m_end && hexValue(at()) >= 0; ++digits)
                unit = char16_t(unit << 4 | hexValue(unitAt(m_pos++)));
            return digits ? QChar(unit) : QChar(c);
        }
        default: break;
        }
        if (c >= u'0' && c <= u'7') {
            // Up to three octal digits. Values above 127 are taken as Latin-1; writers of this
            // form use \U for non-ASCII text.
            int v = c - u'0';
            for (int n = 1; n < 3 && m_pos < m_end && at() >= u'0' && at() <= u'7'; ++n)
                v = v * 8 + (unitAt(m_pos++) - u'0');
            return QChar(char16_t(v & 0xff));
        }
        return QChar(c);
    }

    static constexpr qsizetype MaxSharedWordLength = 32;
    static constexpr size_t SharedWordSlots = 2048;

    const View m_text;
    const qsizetype m_end;
    std::vector<QString> m_words = std::vector<QString>(SharedWordSlots);
    // By depth; a deque, so that a deeper dictionary adding its list leaves the lists of
    // those being read around it in place.
    std::deque<std::vector<PropertyList::Entry>> m_entryLists;
    qsizetype m_pos = 0;
    bool m_failed = false;
    qsizetype m_errorPos = 0;
    QString m_message;
    const StreamedArray *m_streamed;
};

}   // namespace

QByteArray textPropertyListData(const PropertyList &value)
{
    TextWriter writer;
    writer.write(value, 0);
    return writer.out.data();
}

QByteArray textPropertyListData(const PropertyList &value, const PropertyList &placeholder, qsizetype count,
                                const std::function<PropertyList(qsizetype)> &element)
{
    TextWriter writer;
    writer.generatedStorage = &placeholder.elements();
    writer.generatedCount = count;
    writer.generatedElement = &element;
    writer.write(value, 0);
    return writer.out.data();
}

namespace {

template <typename View> PropertyList parseText(View text, PropertyListError *error, const StreamedArray *streamed)
{
    if (streamed)
        streamed->restart();
    TextParser<View> parser(text, streamed);
    PropertyList value = parser.parse();
    if (value.isAbsent() && error)
        *error = parser.error();
    return value;
}

}   // namespace

PropertyList propertyListFromText(const QByteArray &data, PropertyListError *error, const StreamedArray *streamed)
{
    if (isAscii(data))
        return parseText(QLatin1StringView(data), error, streamed);
    const QString text = decodeText(data);
    return parseText(QStringView(text), error, streamed);
}
