// The widest word measured alone equals its extent in a line of the whole paragraph.
#include "platform/text/layout_manager.h"
#include "platform/text/word_widths.h"
#include "tests/support/gui_app.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Builds attributes with the named font family and point size; an empty kerning leaves kerning
// unset, while 0.0f and 4.5f are passed as explicit values.
TextAttributes set(const char *family, float size, std::optional<float> kerning = {})
{
    TextAttributes a;
    a.font = Font{QString::fromLatin1(family), size};
    a.kerning = kerning;
    return a;
}

// The widest word as a line as wide as the text lays it out.
float widestInLine(const AttributedString &text)
{
    LayoutManager lm;
    // The container is far larger than any case's text, so no line wraps inside a word and each
    // word keeps the kerning and font runs it has within its whole paragraph.
    TextContainer box({1.0e6f, 1.0e6f});
    lm.addTextContainer(&box);
    lm.setAttributedString(text);
    const QString &s = text.string();
    float widest = 0;
    // Words are maximal runs of non-space characters, and isSpace also counts tab, newline and
    // U+2029. Stepping to end + 1 skips one separator, and a run of separators gives empty words
    // that the end > start test drops: in "   lead  two   " only "lead" (3 to 7) and "two" (9 to
    // 12) are measured.
    for (int start = 0; start < s.size();) {
        int end = start;
        while (end < s.size() && !s[end].isSpace())
            ++end;
        if (end > start)
            widest = std::max(widest, lm.boundingRectForGlyphRange({start, end - start}, &box).width());
        start = end + 1;
    }
    return widest;
}

}   // namespace

TEST(WordWidths, TheWidestWordIsAsWideAsInALineOfItsParagraph)
{
    ensureGuiApp();
    const struct Case {
        const char *name;
        AttributedString text;
    } cases[] = {
        {"kerned pairs", AttributedString(QStringLiteral("AV To WAVY Yo"), set("DejaVuSerif", 30))},
        {"letter spacing", AttributedString(QStringLiteral("spaced out words"), set("DejaVuSans", 12, 4.5f))},
        {"no kerning", AttributedString(QStringLiteral("AVATAR AV"), set("DejaVuSans", 20, 0.0f))},
        {"tabs and paragraphs",
         AttributedString(QStringLiteral("a\tlongerword\nshort\u2029widest-of-all x"), set("DejaVuSans", 14))},
        {"right to left",
         AttributedString(QStringLiteral("\u0645\u0631\u062D\u0628\u0627 \u0628\u0643"), set("DejaVuSans", 18))},
        {"leading spaces", AttributedString(QStringLiteral("   lead  two   "), set("DejaVuSansMono", 10))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A positive width keeps a case from passing with both measures at zero.
        EXPECT_GT(widestWordWidth(c.text), 0);
        EXPECT_NEAR(widestWordWidth(c.text), widestInLine(c.text), 0.01);
    }
    // A word set in two fonts, and spaces only.
    AttributedString mixed(QStringLiteral("small"), set("DejaVuSans", 10));
    // "small" and "LARGE" join into one word set in two fonts, so its width has to span both font
    // runs.
    mixed.append(AttributedString(QStringLiteral("LARGE tail"), set("DejaVuSerif", 40)));
    EXPECT_NEAR(widestWordWidth(mixed), widestInLine(mixed), 0.01);
    EXPECT_EQ(widestWordWidth(AttributedString(QStringLiteral(" \t \n "), set("DejaVuSans", 10))), 0);
}
