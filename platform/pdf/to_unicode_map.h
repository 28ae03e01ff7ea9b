// The character maps of PDF fonts (ToUnicode CMaps): which characters each code a page shows
// in a font stands for, as text extraction and search read them.
//
// Writers put a map in several forms (single codes, ranges of codes with one first
// character, ranges with a list of texts); some readers only take a code's text whole when
// the map gives the code an entry of its own, so maps are written back that way.
#pragma once

#include <QtGlobal>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ToUnicodeMap {
    std::string codeSpace;                     // the "begincodespacerange" section's ranges as read
    int codeBytes = 2;                         // the length of a code, as the map wrote its first
    std::map<quint32, std::u16string> texts;   // a code's characters, UTF-16
};

// The map a CMap stream holds; nothing when it holds no map this can read.
std::optional<ToUnicodeMap> readToUnicodeMap(std::string_view cmap);
// The map as a CMap stream, one entry per code.
std::string writtenToUnicodeMap(const ToUnicodeMap &map);

// Texts of more than one UTF-16 unit (a ligature's letters, characters beyond the basic
// plane), each stood in for by one private-use character that no map holds. Ghostscript
// 10.0 garbles such texts when it copies a font's map into the file it writes, and copies
// single units faithfully; the texts go back in place of their stand-ins afterwards.
class LongUnicodeTexts {
public:
    // Replaces the long texts of the maps with stand-ins; a text stays when the private-use
    // area has no unit left that no map uses.
    static LongUnicodeTexts standIn(std::vector<ToUnicodeMap> &maps);
    // Puts the texts back where the maps hold their stand-ins.
    void restore(std::vector<ToUnicodeMap> &maps) const;
    bool isEmpty() const { return m_texts.empty(); }

private:
    std::map<char16_t, std::u16string> m_texts;
};
