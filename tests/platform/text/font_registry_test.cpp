// Fonts by PostScript name: installed faces, core-font substitutes, traits and metrics.
#include "platform/text/font_registry.h"
#include "tests/support/gui_app.h"

#include <gtest/gtest.h>

TEST(FontRegistry, InstalledAndSubstitutedNames)
{
    FontFace dejavu = fontFace(QStringLiteral("DejaVuSans"));
    EXPECT_FALSE(dejavu.substituted);
    EXPECT_EQ(dejavu.family, "DejaVu Sans");

    FontFace helvetica = fontFace(QStringLiteral("Helvetica-Bold"));
    EXPECT_TRUE(helvetica.substituted);
    EXPECT_EQ(helvetica.postScriptName, "NimbusSans-Bold");
    EXPECT_TRUE(fontExists(QStringLiteral("Helvetica-Bold")));

    // Unknown names are drawn with some face but do not exist.
    EXPECT_FALSE(fontExists(QStringLiteral("NoSuchFont-Regular")));
    EXPECT_FALSE(fontFace(QStringLiteral("NoSuchFont-Regular")).file.isEmpty());
    EXPECT_FALSE(fontWithName(QStringLiteral("NoSuchFont-Regular"), 12).has_value());
    EXPECT_EQ(fontWithName(QStringLiteral("Times-Roman"), 9)->size, 9.0f);
}

TEST(FontRegistry, Traits)
{
    EXPECT_EQ(fontNameWithTraits(QStringLiteral("Helvetica"), true, false), "Helvetica-Bold");
    EXPECT_EQ(fontNameWithTraits(QStringLiteral("Times-Bold"), true, true), "Times-BoldItalic");
    EXPECT_EQ(fontNameWithTraits(QStringLiteral("Times"), false, false), "Times-Roman");
    EXPECT_EQ(fontNameWithTraits(QStringLiteral("DejaVuSans"), true, false), "DejaVuSans-Bold");
    EXPECT_EQ(fontNameWithTraits(QStringLiteral("DejaVu Serif"), false, true), "DejaVuSerif-Italic");
    EXPECT_EQ(fontNameWithTraits(QStringLiteral("DejaVuSans-Bold"), true, false), "DejaVuSans-Bold");
    EXPECT_EQ(fontFamilyName(QStringLiteral("Helvetica-Oblique")), "Helvetica");
    EXPECT_EQ(fontFamilyName(QStringLiteral("DejaVuSans-Bold")), "DejaVu Sans");
}

// A family with faces from Thin to Black (Roboto, installed by tools/setup.sh): a family
// name gives its regular face or the bold one, not its thinnest; a face keeps its own
// weight and width where only the slant changes.
TEST(FontRegistry, TraitsChooseTheFaceFontconfigMatchesNotTheThinnest)
{
    ASSERT_GE(fontFacesOfFamily(QStringLiteral("Roboto")).size(), 12u)
        << "tools/setup.sh installs fonts-roboto-unhinted";
    struct Case {
        const char *name;
        bool bold;
        bool italic;
        const char *face;
    };
    for (const Case &c : {
             Case{"Roboto", false, false, "Roboto-Regular"},
             Case{"Roboto", true, false, "Roboto-Bold"},
             Case{"Roboto", false, true, "Roboto-Italic"},
             Case{"Roboto", true, true, "Roboto-BoldItalic"},
             Case{"roboto", false, false, "Roboto-Regular"},
             Case{"Roboto-Thin", false, true, "Roboto-ThinItalic"},
             Case{"Roboto-LightItalic", false, false, "Roboto-Light"},
             Case{"Roboto-BlackItalic", true, false, "Roboto-Black"},
             Case{"Roboto-BoldItalic", false, false, "Roboto-Regular"},
             Case{"Roboto-Thin", true, false, "Roboto-Bold"},
             Case{"DejaVu Sans", false, false, "DejaVuSans"},
             Case{"DejaVuSansCondensed-Bold", true, true, "DejaVuSansCondensed-BoldOblique"},
             Case{"DejaVuSans-ExtraLight", true, false, "DejaVuSans-Bold"},
         }) {
        EXPECT_EQ(fontFace(fontNameWithTraits(QString::fromLatin1(c.name), c.bold, c.italic)).postScriptName, c.face)
            << c.name << (c.bold ? " bold" : "") << (c.italic ? " italic" : "");
    }
    EXPECT_EQ(installedFaceOfFamily(QStringLiteral("Roboto"), false, false), "Roboto-Regular");
    EXPECT_EQ(installedFaceOfFamily(QStringLiteral("Roboto"), false, true, QStringLiteral("Roboto-Medium")),
              "Roboto-MediumItalic");
    // No bold face, and no family of that name: nothing.
    EXPECT_EQ(installedFaceOfFamily(QStringLiteral("Z003"), true, true), std::nullopt);
    EXPECT_EQ(installedFaceOfFamily(QStringLiteral("Times New Roman"), false, false), std::nullopt);
}

TEST(FontRegistry, MetricsArePointsAtTheFontSize)
{
    ensureGuiApp();
    FontMetrics m = fontMetrics(Font{QStringLiteral("DejaVuSans"), 12});
    // DejaVu Sans: cap height 1493/2048 em, ascent 1901, descent 483.
    EXPECT_NEAR(m.capHeight, 12 * 1493.0 / 2048, 0.05);
    EXPECT_NEAR(m.ascender, 12 * 1901.0 / 2048, 0.05);
    EXPECT_NEAR(m.descender, -12 * 483.0 / 2048, 0.05);
    FontMetrics big = fontMetrics(Font{QStringLiteral("DejaVuSans"), 24});
    EXPECT_NEAR(big.capHeight, 2 * m.capHeight, 0.01);
    EXPECT_GT(fontMetrics(Font{QStringLiteral("Helvetica"), 12}).capHeight, 8.0f);
}
