// Mnemonics of menu titles: placed on a free letter, kept through an `&` in the title, and
// spread over a menu's items so that as many as possible get one.
#include "app/menu_mnemonics.h"
#include "tests/support/widget_app.h"

#include <gtest/gtest.h>

#include <QAction>

TEST(MenuMnemonics, GoOnAFreeLetterAndKeepAmpersandsAsText)
{
    struct Case {
        const char *title;
        QString taken;
        QChar preferred;
        const char *text;
    };
    for (const Case &c :
         {Case{"Save As", QStringLiteral("s"), {}, "Save &As"}, Case{"Black & White", {}, {}, "&Black && White"},
          Case{"Undo Move", {}, QLatin1Char('m'), "Undo &Move"},
          Case{"Undo Move", QStringLiteral("mu"), QLatin1Char('m'), "U&ndo Move"},
          Case{"99", QStringLiteral("9"), {}, "99"}}) {
        QSet<QChar> taken(c.taken.begin(), c.taken.end());
        const QString text = withMnemonic(QString::fromLatin1(c.title), taken, c.preferred);
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.title;
        EXPECT_EQ(withoutMnemonic(text), QString::fromLatin1(c.title)) << c.title;
    }
    EXPECT_EQ(mnemonicOf(QStringLiteral("Black && &White")), QLatin1Char('w'));
    EXPECT_TRUE(mnemonicOf(QStringLiteral("Black && White")).isNull());
}

// The first item would take the only letter of the second: it moves to its other letter.
TEST(MenuMnemonics, AMenuGivesEveryItemOneWhereTheLettersAllow)
{
    ensureWidgetApp();
    QAction both(QStringLiteral("Ab")), single(QStringLiteral("A")), separator, none(QStringLiteral("b"));
    separator.setSeparator(true);
    assignMnemonics({&both, &single, &separator, &none});
    EXPECT_EQ(both.text(), QStringLiteral("A&b"));
    EXPECT_EQ(single.text(), QStringLiteral("&A"));
    EXPECT_EQ(none.text(), QStringLiteral("b"));
}

// Earlier items keep their first letters where a later one can go elsewhere: Alt+F opens File.
TEST(MenuMnemonics, EarlierTitlesKeepTheirInitials)
{
    ensureWidgetApp();
    QAction file(QStringLiteral("File")), edit(QStringLiteral("Edit")), format(QStringLiteral("Format"));
    assignMnemonics({&file, &edit, &format});
    EXPECT_EQ(file.text(), QStringLiteral("&File"));
    EXPECT_EQ(edit.text(), QStringLiteral("&Edit"));
    EXPECT_EQ(format.text(), QStringLiteral("F&ormat"));
}
