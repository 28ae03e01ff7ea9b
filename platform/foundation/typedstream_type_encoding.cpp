// Parsing of Objective-C type encodings and the memory layout of archived values.
#include "platform/foundation/typedstream_type_encoding.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

// parseOne refuses any type nested more than this many arrays or structs deep, which keeps its
// recursion bounded.
constexpr int maxNesting = 16;
// Codes that make up a whole type by themselves, with no count, name or fields after them.
constexpr char scalarCodes[] = "cCsSiIlLqQfdB";
constexpr char otherCodes[] = "*@#:%+!";

class Parser {
public:
    explicit Parser(const QByteArray &text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }

    // Reads one type starting at m_pos and leaves m_pos just after it. On failure the position is
    // of no further use, because parseTypeEncodings then drops the whole string.
    std::optional<TypeEncoding> parseOne(int depth)
    {
        if (depth > maxNesting)
            return std::nullopt;
        skipQualifiers();
        if (atEnd())
            return std::nullopt;
        const qsizetype start = m_pos;
        TypeEncoding type;
        // std::strchr also matches the terminating null. A '\0' code cannot reach this point,
        // because parseTypeEncodings refuses strings that contain one.
        type.code = m_text.at(m_pos++);
        if (std::strchr(scalarCodes, type.code) || std::strchr(otherCodes, type.code)) {
            // a scalar or reference type: nothing more to read
        } else if (type.code == '[') {
            qint64 count = 0;
            bool digits = false;
            // For "[12c]" the digits give count 12, 'c' is parsed as the element, and ']' closes
            // the array. The count is checked after every digit, so it is refused above 0x7fffffff
            // before it could overflow.
            while (!atEnd() && m_text.at(m_pos) >= '0' && m_text.at(m_pos) <= '9') {
                count = count * 10 + (m_text.at(m_pos++) - '0');
                digits = true;
                if (count > 0x7fffffff)
                    return std::nullopt;
            }
            // An array with no digits has no element parsed and is refused.
            auto element = digits ? parseOne(depth + 1) : std::nullopt;
            if (!element || atEnd() || m_text.at(m_pos) != ']')
                return std::nullopt;
            ++m_pos;
            type.count = count;
            type.fields.push_back(std::move(*element));
        } else if (type.code == '{') {
            // For "{_NSPoint=ff}" the name is "_NSPoint", followed by two float fields. "{?}"
            // stops at '}' and gives a named struct with no fields.
            while (!atEnd() && m_text.at(m_pos) != '=' && m_text.at(m_pos) != '}')
                type.name.append(m_text.at(m_pos++));
            if (atEnd())
                return std::nullopt;
            if (m_text.at(m_pos) == '=') {
                ++m_pos;
                while (!atEnd() && m_text.at(m_pos) != '}') {
                    auto field = parseOne(depth + 1);
                    if (!field)
                        return std::nullopt;
                    type.fields.push_back(std::move(*field));
                }
                if (atEnd())
                    return std::nullopt;
            }
            // In both branches the current character here is '}': the name loop stopped at it, or
            // the field loop did.
            ++m_pos;   // the closing brace
        } else {
            return std::nullopt;   // unions, pointers, bit fields, void, unknown codes
        }
        // The text starts after any qualifiers skipped above, so "r{?=ff}" records "{?=ff}".
        // decodeValueOfType compares these texts.
        type.text = m_text.mid(start, m_pos - start);
        return type;
    }

private:
    void skipQualifiers()
    {
        // The `!= 0` test keeps strchr from treating a null byte as one of the qualifier letters.
        while (!atEnd() && std::strchr("rnNoORV", m_text.at(m_pos)) && m_text.at(m_pos) != 0)
            ++m_pos;
    }

    const QByteArray &m_text;
    qsizetype m_pos = 0;
};

}   // namespace

bool TypeEncoding::isInteger() const
{
    // The test for 0 is there because strchr would otherwise match the terminator.
    return code != 0 && std::strchr("cCsSiIlLqQB", code) != nullptr;
}

// Every field must share the first field's code, so {ff} and {dd} pass and {fd} fails. A struct
// with no fields passes only when n is 0.
bool TypeEncoding::isStructOfReals(int n) const
{
    if (code != '{' || int(fields.size()) != n)
        return false;
    for (const TypeEncoding &f : fields) {
        if (f.code != fields.front().code || !f.isFloat())
            return false;
    }
    return true;
}

std::optional<std::vector<TypeEncoding>> parseTypeEncodings(const QByteArray &text)
{
    // The null check lets the parser's strchr tests assume that no character is '\0'.
    if (text.isEmpty() || text.contains('\0'))
        return std::nullopt;
    Parser parser(text);
    std::vector<TypeEncoding> types;
    // The whole string must parse: "cff" gives three types, and any bad type refuses everything.
    while (!parser.atEnd()) {
        auto type = parser.parseOne(0);
        if (!type)
            return std::nullopt;
        types.push_back(std::move(*type));
    }
    return types;
}

TypeEncodings sharedTypeEncodings(QByteArrayView text)
{
    // Bounded, as the encodings of a hostile archive are many and long; past the bound
    // they are parsed each time.
    constexpr size_t maxEntries = 512;
    constexpr qsizetype maxLength = 64;
    // thread_local, so the cache is never shared between threads and needs no lock. A refused
    // string is cached as null like any other.
    thread_local std::unordered_map<std::string, TypeEncodings> cache;
    const std::string key(text.data(), size_t(text.size()));
    if (const auto it = cache.find(key); it != cache.end())
        return it->second;
    auto parsed = parseTypeEncodings(text.toByteArray());
    TypeEncodings types = parsed ? std::make_shared<const std::vector<TypeEncoding>>(std::move(*parsed)) : nullptr;
    // Only strings of up to 64 bytes are kept, and only until 512 entries exist. Any later string
    // is parsed on every call.
    if (cache.size() < maxEntries && text.size() <= maxLength)
        cache.emplace(key, types);
    return types;
}

// Scalars align to their size with long as 4 bytes. An array aligns as its element does, and a
// struct as its most aligned field.
int valueAlignmentOf(const TypeEncoding &type)
{
    switch (type.code) {
    case 'c':
    case 'C':
    case 'B': return 1;
    case 's':
    case 'S': return 2;
    case 'i':
    case 'I':
    case 'l':
    case 'L':
    case 'f': return 4;
    case 'q':
    case 'Q':
    case 'd': return 8;
    case '[': return type.fields.empty() ? 1 : valueAlignmentOf(type.fields.front());
    case '{': {
        int alignment = 1;
        for (const TypeEncoding &f : type.fields)
            alignment = std::max(alignment, valueAlignmentOf(f));
        return alignment;
    }
    // Pointer and other codes fall back to 1; valueSizeOf refuses them anyway.
    default: return 1;
    }
}

std::optional<qint64> valueSizeOf(const TypeEncoding &type, qint64 limit)
{
    qint64 size = 0;
    switch (type.code) {
    case '[': {
        // fields.front() exists because the parser always stores an array's element.
        auto element = valueSizeOf(type.fields.front(), limit);
        if (!element)
            return std::nullopt;
        // The product is checked by division before multiplying, so it cannot overflow. An element
        // of size 0, such as an empty struct, makes the array 0 bytes.
        if (*element != 0 && type.count > limit / *element)
            return std::nullopt;
        size = *element * type.count;
        break;
    }
    case '{':
        for (const TypeEncoding &f : type.fields) {
            auto fieldSize = valueSizeOf(f, limit);
            if (!fieldSize)
                return std::nullopt;
            const int align = valueAlignmentOf(f);
            // Each field is first rounded up to its own alignment. For {cd}: c sits at 0 with size
            // 1, d is rounded up to 8, and the size becomes 16. For {dc} the size reaches 9 and is
            // rounded to 16 by the struct's alignment below.
            size = (size + align - 1) / align * align + *fieldSize;
            if (size > limit)
                return std::nullopt;
        }
        size = (size + valueAlignmentOf(type) - 1) / valueAlignmentOf(type) * valueAlignmentOf(type);
        break;
    default:
        // Objects, strings, classes, selectors and the other reference codes have no size, so a
        // struct containing any of them has none either.
        if (!type.isInteger() && !type.isFloat())
            return std::nullopt;
        size = valueAlignmentOf(type);
        break;
    }
    if (size > limit)
        return std::nullopt;
    return size;
}
