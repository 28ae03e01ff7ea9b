// Reading and writing ToUnicode CMaps, and the stand-ins for long texts.
#include "platform/pdf/to_unicode_map.h"

#include <QByteArray>

#include <algorithm>
#include <cctype>

#include <set>

namespace {

// The most codes one map may give texts; a range of a 2-byte font covers at most 65,536.
constexpr size_t maximumCodes = 1 << 20;

// Accepts exactly the ASCII hex digits in either case; whitespace inside a hex string is handled
// separately by Tokens::next.
bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The tokens of a section: hex strings (as bytes), "[" and "]"; anything else ends the
// section.
struct Token {
    // The default kind is End, so every bare "return {}" in Tokens::next yields End, which the
    // section readers take as the end of the section.
    enum Kind { Hex, Open, Close, End } kind = End;
    std::string bytes;
};

class Tokens {
public:
    // Reads from offset at in text; it keeps only a view, so the text must outlive the tokenizer.
    Tokens(std::string_view text, size_t at) : m_text(text), m_at(at) {}

    // Skips whitespace, then returns a bracket, or a "<...>" hex string as its bytes; any other
    // character, a stray non-hex character inside the brackets, an unclosed "<" or the end of the
    // text gives End.
    Token next()
    {
        while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at])))
            ++m_at;
        if (m_at >= m_text.size())
            return {};
        const char c = m_text[m_at];
        if (c == '[' || c == ']') {
            ++m_at;
            return {c == '[' ? Token::Open : Token::Close, {}};
        }
        // This is how a section's closing keyword ends it: "endbfchar" or "endbfrange" starts with
        // 'e', not '<'.
        if (c != '<')
            return {};
        std::string digits;
        for (++m_at; m_at < m_text.size() && m_text[m_at] != '>'; ++m_at) {
            if (isHexDigit(m_text[m_at]))
                digits += m_text[m_at];
            else if (!std::isspace(static_cast<unsigned char>(m_text[m_at])))
                return {};
        }
        if (m_at >= m_text.size())
            return {};
        ++m_at;
        // An odd digit count is padded on the right, so "<ABC>" reads as the bytes 0xAB 0xC0.
        if (digits.size() % 2)
            digits += '0';
        const QByteArray bytes = QByteArray::fromHex(QByteArray::fromStdString(digits));
        return {Token::Hex, bytes.toStdString()};
    }

private:
    std::string_view m_text;
    size_t m_at;
};

// A source code is 1 to 4 bytes read big-endian, so <0102> gives 0x0102. The first code read while
// the map still has no texts fixes codeBytes for writing the map back.
std::optional<quint32> codeOf(const Token &token, ToUnicodeMap &map)
{
    if (token.kind != Token::Hex || token.bytes.empty() || token.bytes.size() > 4)
        return std::nullopt;
    if (map.texts.empty())
        map.codeBytes = int(token.bytes.size());
    quint32 code = 0;
    for (unsigned char byte : token.bytes)
        code = code << 8 | byte;
    return code;
}

// Pairs of bytes become big-endian UTF-16 units, and a leftover odd byte becomes a unit of its
// own. For example, 00 66 69 gives "f" followed by U+0069.
std::u16string textOf(const std::string &bytes)
{
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += char16_t(static_cast<unsigned char>(bytes[i]) << 8 | static_cast<unsigned char>(bytes[i + 1]));
    if (bytes.size() % 2)
        text += char16_t(static_cast<unsigned char>(bytes.back()));
    return text;
}

// Reads the entries of a "beginbfchar" section; false when it is malformed.
bool readSingleCodes(Tokens &tokens, ToUnicodeMap &map)
{
    // Each source is followed by its target; End in the source position ends the section
    // successfully. A later entry for the same code overwrites the earlier one.
    for (Token source = tokens.next(); source.kind != Token::End; source = tokens.next()) {
        const Token target = tokens.next();
        const std::optional<quint32> code = codeOf(source, map);
        if (!code || target.kind != Token::Hex || map.texts.size() >= maximumCodes)
            return false;
        map.texts[*code] = textOf(target.bytes);
    }
    return true;
}

// Reads the entries of a "beginbfrange" section: a first character counted up along the
// range (in its last unit), or a list with a text for each code.
bool readRanges(Tokens &tokens, ToUnicodeMap &map)
{
    // Both bounds must be codes, low <= high, and the range together with the texts already read
    // must stay under maximumCodes, which also bounds the loops below.
    for (Token low = tokens.next(); low.kind != Token::End; low = tokens.next()) {
        const std::optional<quint32> first = codeOf(low, map);
        const std::optional<quint32> last = codeOf(tokens.next(), map);
        if (!first || !last || *last < *first || *last - *first >= maximumCodes
            || map.texts.size() + (*last - *first) >= maximumCodes)
            return false;
        Token target = tokens.next();
        if (target.kind == Token::Hex) {
            std::u16string text = textOf(target.bytes);
            if (text.empty())
                return false;
            // Only the last UTF-16 unit counts up. For example, <41> <43> <0061> maps 0x41, 0x42
            // and 0x43 to "a", "b" and "c".
            for (quint32 code = *first; code <= *last; ++code, ++text.back())
                map.texts[code] = text;
        } else if (target.kind == Token::Open) {
            // List entries beyond the range's last code are read but dropped, and codes the list
            // does not reach stay unmapped. The list must close with "]".
            quint32 code = *first;
            for (target = tokens.next(); target.kind == Token::Hex; target = tokens.next()) {
                if (code <= *last)
                    map.texts[code] = textOf(target.bytes);
                ++code;
            }
            if (target.kind != Token::Close)
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// Uppercase and zero-padded on the left to at least digits characters, so hex(0x3A, 4) gives
// "003A".
std::string hex(quint32 value, int digits)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(digits, '0').toStdString();
}

}   // namespace

// Repeatedly takes whichever of the three section keywords comes first from at. A code space
// section is stored as raw text. A bf section is parsed from just past its keyword (11, 12 and 19
// are the keywords' lengths), after which the scan resumes at the section's end keyword.
std::optional<ToUnicodeMap> readToUnicodeMap(std::string_view cmap)
{
    ToUnicodeMap map;
    size_t at = 0;
    bool any = false;
    while (true) {
        const size_t single = cmap.find("beginbfchar", at);
        const size_t range = cmap.find("beginbfrange", at);
        const size_t space = cmap.find("begincodespacerange", at);
        // npos is the largest size_t, so the minimum is the earliest keyword found, or npos when
        // none is found.
        const size_t next = std::min({single, range, space});
        if (next == std::string_view::npos)
            break;
        if (next == space) {
            at = space + 19;
            const size_t end = cmap.find("endcodespacerange", at);
            if (end == std::string_view::npos)
                return std::nullopt;
            // When several code space sections appear, the last one read is kept.
            map.codeSpace = std::string(cmap.substr(at, end - at));
            at = end;
            continue;
        }
        const bool ranges = next == range;
        Tokens tokens(cmap, next + (ranges ? 12 : 11));
        if (!(ranges ? readRanges(tokens, map) : readSingleCodes(tokens, map)))
            return std::nullopt;
        const size_t end = cmap.find(ranges ? "endbfrange" : "endbfchar", next);
        if (end == std::string_view::npos)
            return std::nullopt;
        at = end;
        any = true;
    }
    // A map with a code space but no bfchar or bfrange section counts as unreadable.
    if (!any)
        return std::nullopt;
    return map;
}

// The digits per code follow codeBytes (2 bytes gives 4 digits), and the code space defaults to
// all zeros through all Fs. Codes with empty texts are left out, and the std::map keeps entries in
// ascending code order.
std::string writtenToUnicodeMap(const ToUnicodeMap &map)
{
    const int codeDigits = 2 * map.codeBytes;
    std::string out = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n";
    out += map.codeSpace.empty()
               ? "<" + std::string(size_t(codeDigits), '0') + "> <" + std::string(size_t(codeDigits), 'F') + ">\n"
               : map.codeSpace + "\n";
    out += "endcodespacerange\n";
    std::vector<std::pair<quint32, const std::u16string *>> entries;
    for (const auto &[code, text] : map.texts)
        if (!text.empty())
            entries.emplace_back(code, &text);
    // A section holds at most 100 entries.
    for (size_t first = 0; first < entries.size(); first += 100) {
        // Chunks of up to 100 entries: 250 entries become sections of 100, 100 and 50.
        const size_t count = std::min<size_t>(100, entries.size() - first);
        out += std::to_string(count) + " beginbfchar\n";
        for (size_t i = first; i < first + count; ++i) {
            // Each UTF-16 unit of the text takes four digits, so "fi" is written as <00660069>.
            out += '<' + hex(entries[i].first, codeDigits) + "> <";
            for (char16_t unit : *entries[i].second)
                out += hex(unit, 4);
            out += ">\n";
        }
        out += "endbfchar\n";
    }
    return out + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// First gathers every unit used by any text in any map. Then each text of two or more units gets
// the next private-use unit from U+E000 to U+F8FF that no map uses. An equal text in another map
// reuses the same unit, and m_texts records the unit-to-text pairs for restore.
LongUnicodeTexts LongUnicodeTexts::standIn(std::vector<ToUnicodeMap> &maps)
{
    std::set<char16_t> used;
    for (const ToUnicodeMap &map : maps)
        for (const auto &[code, text] : map.texts)
            used.insert(text.begin(), text.end());
    LongUnicodeTexts standIns;
    std::map<std::u16string, char16_t> unitOf;
    char16_t candidate = 0xE000;
    for (ToUnicodeMap &map : maps) {
        for (auto &[code, text] : map.texts) {
            if (text.size() < 2)
                continue;
            auto found = unitOf.find(text);
            if (found == unitOf.end()) {
                // Once the area is used up, candidate stays above U+F8FF, so every later new long
                // text is left as it is.
                while (candidate <= 0xF8FF && used.count(candidate))
                    ++candidate;
                if (candidate > 0xF8FF)
                    continue;
                standIns.m_texts[candidate] = text;
                found = unitOf.emplace(text, candidate++).first;
            }
            text = std::u16string(1, found->second);
        }
    }
    return standIns;
}

void LongUnicodeTexts::restore(std::vector<ToUnicodeMap> &maps) const
{
    for (ToUnicodeMap &map : maps)
        for (auto &[code, text] : map.texts)
            if (text.size() == 1)
                if (const auto found = m_texts.find(text.front()); found != m_texts.end())
                    text = found->second;
}
