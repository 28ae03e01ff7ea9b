/*
 * Tests reading ToUnicode CMaps into a map from character code to text, writing them back, and
 * temporarily replacing texts of more than one UTF-16 unit. readToUnicodeMap parses bfchar and
 * bfrange sections and takes the code width from the codespace range. writtenToUnicodeMap writes
 * one entry per code, and reading that back must give the same map. LongUnicodeTexts::standIn
 * rewrites the maps in place, and restore returns them to their first texts.
 */
#include "platform/pdf/to_unicode_map.h"

#include <gtest/gtest.h>

namespace {

// Wraps the sections in a full CMap with a two-byte codespace, which is why every case expects
// codeBytes of 2.
std::string cmap(const std::string &sections)
{
    return "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n1 begincodespacerange\n<0000> <FFFF>\n"
           "endcodespacerange\n"
           + sections + "endcmap\nend\nend\n";
}

}   // namespace

TEST(ToUnicodeMap, ReadsEveryFormWritersUse)
{
    struct Case {
        const char *name;
        std::string sections;
        std::map<quint32, std::u16string> texts;
    };
    // In a range with an array each code takes the next entry in turn, and a four-byte entry read
    // as a UTF-16 pair gives one character beyond the basic plane.
    const Case cases[] = {
        {"single codes", "2 beginbfchar\n<0003> <0041>\n<0004><00660069>\nendbfchar\n", {{3, u"A"}, {4, u"fi"}}},
        {"a range counting up",
         "1 beginbfrange\n<0010> <0012> <0061>\nendbfrange\n",
         {{16, u"a"}, {17, u"b"}, {18, u"c"}}},
        {"a range with a list",
         "1 beginbfrange\n<0001> <0003> [<0054> <FB01> <D83DDE00>]\nendbfrange\n",
         {{1, u"T"}, {2, u"\uFB01"}, {3, u"\U0001F600"}}},
        {"lower-case hex without spaces", "1 beginbfrange\n<000a><000a><20ac>\nendbfrange\n", {{10, u"\u20AC"}}},
        {"sections of both kinds",
         "1 beginbfchar\n<0001> <0031>\nendbfchar\n1 beginbfrange\n<0002> <0002> <0032>\nendbfrange\n",
         {{1, u"1"}, {2, u"2"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ToUnicodeMap> map = readToUnicodeMap(cmap(c.sections));
        ASSERT_TRUE(map);
        EXPECT_EQ(map->texts, c.texts);
        EXPECT_EQ(map->codeBytes, 2);
        // Written back one entry per code, it reads the same.
        const std::optional<ToUnicodeMap> again = readToUnicodeMap(writtenToUnicodeMap(*map));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->texts, c.texts);
    }
}

TEST(ToUnicodeMap, OneByteCodesStayOneByteAndMalformedMapsAreRefused)
{
    const std::optional<ToUnicodeMap> simple = readToUnicodeMap("1 begincodespacerange\n<00> <FF>\nendcodespacerange\n"
                                                                "1 beginbfchar\n<41> <0041>\nendbfchar\n");
    ASSERT_TRUE(simple);
    EXPECT_EQ(simple->codeBytes, 1);
    const std::string written = writtenToUnicodeMap(*simple);
    EXPECT_NE(written.find("<41> <0041>"), std::string::npos) << written;
    EXPECT_NE(written.find("<00> <FF>"), std::string::npos) << written;

    // Each of these is refused: an empty body, a bfchar with no text, a range that ends before it
    // starts, a range wider than the codespace, and an array that is never closed.
    for (const char *broken :
         {"", "1 beginbfchar\n<0001>\nendbfchar\n", "1 beginbfrange\n<0005> <0001> <0041>\nendbfrange\n",
          "1 beginbfrange\n<0000> <FFFFFFFF> <0041>\nendbfrange\n",
          "1 beginbfrange\n<0001> <0002> [<0041> <0042>\nendbfrange\n"}) {
        SCOPED_TRACE(broken);
        EXPECT_FALSE(readToUnicodeMap(cmap(broken)));
    }
}

// Any text longer than one UTF-16 unit is replaced, so the surrogate-pair emoji counts as long,
// while the single a and the single private character stay as they are.
TEST(ToUnicodeMap, LongTextsGetStandInsNoMapUsesAndComeBack)
{
    std::vector<ToUnicodeMap> maps(2);
    maps[0].texts = {{1, u"fi"}, {2, u"\uE000"}, {3, u"a"}};
    maps[1].texts = {{7, u"fi"}, {8, u"ffl"}, {9, u"\U0001F600"}};
    const std::vector<ToUnicodeMap> before = maps;
    const LongUnicodeTexts standIns = LongUnicodeTexts::standIn(maps);
    ASSERT_FALSE(standIns.isEmpty());
    // One stand-in per text, shared between fonts, never the private character a map holds.
    EXPECT_EQ(maps[0].texts[1], u"\uE001");
    EXPECT_EQ(maps[1].texts[7], u"\uE001");
    EXPECT_EQ(maps[1].texts[8], u"\uE002");
    EXPECT_EQ(maps[1].texts[9], u"\uE003");
    EXPECT_EQ(maps[0].texts[2], u"\uE000");
    standIns.restore(maps);
    for (size_t i = 0; i < maps.size(); ++i)
        EXPECT_EQ(maps[i].texts, before[i].texts);
}
