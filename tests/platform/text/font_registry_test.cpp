// Fonts by PostScript name: installed faces, core-font substitutes, traits and metrics.
#include "platform/text/font_registry.h"
#include "platform/text/fontconfig_rule_families.h"
#include "tests/support/gui_app.h"

#include <QElapsedTimer>
#include <QThread>

#include <fontconfig/fontconfig.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <limits>
#include <vector>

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

namespace {

// fontconfig's own best match for a family with the traits, its configuration applied.
QString fontconfigMatch(const QString &family, bool bold, bool italic)
{
    FcPattern *p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.toUtf8().constData()));
    if (bold)
        FcPatternAddInteger(p, FC_WEIGHT, FC_WEIGHT_BOLD);
    if (italic)
        FcPatternAddInteger(p, FC_SLANT, FC_SLANT_ITALIC);
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result;
    FcPattern *match = FcFontMatch(nullptr, p, &result);
    FcChar8 *name = nullptr;
    QString face;
    if (match && FcPatternGetString(match, FC_POSTSCRIPT_NAME, 0, &name) == FcResultMatch)
        face = QString::fromUtf8(reinterpret_cast<const char *>(name));
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(p);
    return face;
}

}   // namespace

// Missing names take the face fontconfig matches for them, whether they share a match with
// other missing names (any unknown family) or have one of their own (families fontconfig puts
// a metric-compatible face in the place of), asked for from several threads at once.
TEST(FontRegistry, MissingNamesTakeFontconfigsMatch)
{
    const std::vector<QString> names = {
        QStringLiteral("Font Number 1"),
        QStringLiteral("Font Number 2-Bold"),
        QStringLiteral("Font Number 3-Italic"),
        QStringLiteral("Font Number 4-BoldItalic"),
        QStringLiteral("Arial"),
        QStringLiteral("Arial-Bold"),
        QStringLiteral("Times New Roman-Italic"),
        QStringLiteral("Courier New"),
        QStringLiteral("dejavu sans mono"),
        QStringLiteral("Liberation Serif-Bold"),
    };
    std::vector<FontFace> faces(names.size());
    std::vector<QThread *> threads;
    for (size_t i = 0; i < names.size(); ++i)
        threads.push_back(QThread::create([&, i] { faces[i] = fontFace(names[i]); }));
    for (QThread *thread : threads)
        thread->start();
    for (QThread *thread : threads) {
        thread->wait();
        delete thread;
    }
    for (size_t i = 0; i < names.size(); ++i) {
        const QString style = names[i].section(u'-', 1);
        EXPECT_EQ(faces[i].postScriptName,
                  fontconfigMatch(names[i].section(u'-', 0, 0), style.contains(u"Bold"), style.contains(u"Italic")))
            << names[i].toStdString();
    }
}

// The families fontconfig's rules name (the metric aliases, the generic families) are told
// from names no rule tests for, whatever their case and blanks.
TEST(FontRegistry, FamiliesNamedByFontconfigRules)
{
    for (const char *named : {"Arial", "arial", "Times New Roman", "TimesNewRoman", "Courier New", "sans-serif",
                              "monospace", "DejaVu Sans"})
        EXPECT_TRUE(familyNamedByFontconfigRules(QString::fromUtf8(named))) << named;
    for (const char *unnamed : {"Font Number 1", "Missing Family 7", "vekanto-unknown-family", "Arial Narrower 3"})
        EXPECT_FALSE(familyNamedByFontconfigRules(QString::fromUtf8(unnamed))) << unnamed;
}

// A document's font table may name thousands of fonts this machine lacks: each new name costs
// a small fraction of one fontconfig match (the names no configuration rule looks for share
// one substitution and one match), where it cost two lists and a match (2,000 names as long
// as 2,400 matches), then a substitution (as long as 1,500).
TEST(FontRegistry, ThousandsOfMissingNamesCostLessThanAMatchEach)
{
    EXPECT_FALSE(fontFace(QStringLiteral("Missing Family")).file.isEmpty());   // the installed faces listed
    // The quickest of three rounds of each, so that the load of the machine weighs little.
    qint64 matches = std::numeric_limits<qint64>::max(), names = matches;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 200; ++i)
            fontconfigMatch(QStringLiteral("Matched Family %1 %2").arg(round).arg(i), false, false);
        matches = std::min(matches, timer.restart());
        for (int i = 0; i < 2000; ++i)
            EXPECT_FALSE(fontFace(QStringLiteral("Missing Family %1 %2").arg(round).arg(i)).file.isEmpty());
        names = std::min(names, timer.elapsed());
    }
    std::cout << names << " ms for 2,000 missing names, " << matches << " ms for 200 fontconfig matches\n";
    EXPECT_LT(names, 2 * matches) << "2,000 names cost as much as " << 200.0 * names / matches << " matches";
}
