// The scanner skips exactly the characters of its skip set before every read, ASCII or not,
// and the set can change between reads.
#include "svg/svg_scanner.h"

#include <gtest/gtest.h>

TEST(SvgScanner, SkipsExactlyItsSetBeforeEveryRead)
{
    struct Case {
        const char16_t *text, *skip;
        std::optional<double> first;
    };
    const Case cases[] = {
        {u" \t\n\r12", u" \t\n\r", 12},
        {u",, 3.5", u", ", 3.5},
        {u",3", u" ", std::nullopt},        // a comma is not skipped unless asked for
        {u"\u00a0\u00a07", u"\u00a0", 7},   // a set beyond ASCII
        {u"\u00a07", u" ", std::nullopt},
        {u"@7", u"", std::nullopt},
        {u"\u0140"
         "1",
         u"@", std::nullopt},   // 0x140 shares its low bits with '@'
        {u"\u0060"
         "1",
         u" ", std::nullopt},   // 0x60 shares its low bits with ' '
    };
    for (const Case &c : cases) {
        SvgScanner scanner(c.text, c.skip);
        EXPECT_EQ(scanner.scanDouble(), c.first) << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(SvgScanner, TheSkipSetChangesBetweenReads)
{
    SvgScanner scanner(u"1/ 2");
    EXPECT_EQ(scanner.scanDouble(), 1.0);
    EXPECT_EQ(scanner.scanDouble(), std::nullopt);
    scanner.setCharactersToBeSkipped(u"/ ");
    EXPECT_EQ(scanner.scanDouble(), 2.0);
    EXPECT_TRUE(scanner.isAtEnd());
}
