// The header and footer panel's margin warnings after an edit, from the message shown before.
#include "panels/header_footer/margin_warnings.h"

#include <gtest/gtest.h>

TEST(MarginWarnings, AnEditedCellShowsOrTakesAwayItsWarning)
{
    // The message shown when both the header and the footer are too tall; several cases below
    // start from it and take one side's warning away.
    const QString both = marginMessage(true, true);
    struct Case {
        QString current;
        bool header, tooTall;
        QString expected;
    } cases[] = {
        {QString(), true, true, headerWarning()},        {QString(), false, true, footerWarning()},
        {headerWarning(), true, false, QString()},       {both, true, false, footerWarning()},
        {both, false, false, headerWarning()},           {footerWarning(), false, false, QString()},
        {footerWarning(), true, false, footerWarning()}, {QStringLiteral(" "), false, false, QStringLiteral(" ")},
    };
    // Each case is one cell edit. A cell still too tall adds its side's warning, and a cell that
    // fits removes only its side's. A message that is neither warning nor both, such as a single
    // space, passes through unchanged.
    for (const Case &c : cases)
        EXPECT_EQ(marginMessageAfterEdit(c.current, c.header, c.tooTall), c.expected)
            << c.current.toStdString() << c.header << c.tooTall;
    EXPECT_EQ(marginMessage(false, false), QString());
    // The two-warning message starts with the header warning's text but does not hold the footer
    // warning's text as written.
    EXPECT_TRUE(both.startsWith(headerWarning()));
    EXPECT_FALSE(both.contains(footerWarning()));
}
