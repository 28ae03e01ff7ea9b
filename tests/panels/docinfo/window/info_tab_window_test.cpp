// The info tab as a user edits it: metadata typed into the panel reach the window's title and
// the exported PDF, and undo and redo take them back and forth.
#include "tests/panels/docinfo/window/doc_info_fixture.h"

#include "export/pdf_export.h"
#include "panels/docinfo/info_tab.h"
#include "panels/picker/colour_pick.h"
#include "tests/support/colour_swatch.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>

namespace {

// GoogleTest takes ownership of the environment and sets it up before any test runs.
const auto *const configHome = ::testing::AddGlobalTestEnvironment(new PrivateConfigHome);

QString windowTitleShown(const QWidget &window)
{
    // Qt's "[*]" placeholder for unsaved changes is dropped so titles compare as shown.
    return window.windowTitle().remove(QStringLiteral("[*]"));
}

}   // namespace

TEST_F(DocInfoWindowTest, MetadataReachTheWindowTitleAndTheExportedPdfAndUndoAll)
{
    openPanel();
    InfoTab &info = *panel().infoTab;
    ASSERT_TRUE(info.titleField->isEnabled());

    // Each field is followed by an end of pass, so each edit is its own undo step; that is why
    // four undos follow later.
    typeInto(info.titleField, QStringLiteral("Quarterly Plan"));
    endPass();
    typeInto(info.authorField, QStringLiteral("Ada Byron"));
    endPass();
    typeInto(info.keywordsField, QStringLiteral("plan, money"));
    endPass();
    // The document title is shown in brackets after the window's name.
    EXPECT_EQ(windowTitleShown(*window), QStringLiteral("Untitled [Quarterly Plan]"));
    EXPECT_EQ(document().author(), QStringLiteral("Ada Byron"));

    const QString pdf = path(QStringLiteral("plan.pdf"));
    QString error;
    // On failure the export's error text is printed with the assertion.
    ASSERT_TRUE(saveAsPdf(document(), pdf, ExportSelection{}, 0, window->displayName(), &error)) << error.toStdString();
    const QString pdfInfo = run(QStringLiteral("pdfinfo"), {pdf});
    // pdfinfo pads each field name with spaces, so the patterns allow any whitespace after the
    // colon.
    EXPECT_TRUE(pdfInfo.contains(QRegularExpression(QStringLiteral("Title:\\s+Quarterly Plan"))))
        << pdfInfo.toStdString();
    EXPECT_TRUE(pdfInfo.contains(QRegularExpression(QStringLiteral("Author:\\s+Ada Byron")))) << pdfInfo.toStdString();
    EXPECT_TRUE(pdfInfo.contains(QRegularExpression(QStringLiteral("Keywords:\\s+plan, money"))))
        << pdfInfo.toStdString();

    // A drawing option, then undo of everything and redo of everything.
    const bool smooth = document().smoothFonts();
    info.optSmoothFonts->click();
    endPass();
    EXPECT_NE(document().smoothFonts(), smooth);
    // Four steps: title, author, keywords and the smooth fonts option.
    for (int step = 0; step < 4; ++step)
        undo();
    EXPECT_EQ(document().smoothFonts(), smooth);
    EXPECT_EQ(document().title(), QString());
    EXPECT_EQ(document().author(), QString());
    EXPECT_EQ(document().keywords(), QString());
    // With no title the window shows its name alone.
    EXPECT_EQ(windowTitleShown(*window), QStringLiteral("Untitled"));
    EXPECT_EQ(info.titleField->text(), QString());
    for (int step = 0; step < 4; ++step)
        redo();
    EXPECT_EQ(document().title(), QStringLiteral("Quarterly Plan"));
    EXPECT_EQ(document().author(), QStringLiteral("Ada Byron"));
    EXPECT_EQ(document().keywords(), QStringLiteral("plan, money"));
    EXPECT_NE(document().smoothFonts(), smooth);
    EXPECT_EQ(windowTitleShown(*window), QStringLiteral("Untitled [Quarterly Plan]"));
    // Redo also refills the panel's fields, not only the document.
    EXPECT_EQ(info.authorField->text(), QStringLiteral("Ada Byron"));
}

TEST_F(DocInfoWindowTest, FollowsTheMainWindowAndBlanksWithoutOne)
{
    openPanel();
    // The typed title belongs to the first window's document.
    typeInto(panel().infoTab->titleField, QStringLiteral("First"));
    choose(QStringLiteral("File"), QStringLiteral("New"));
    VEK_WAIT_FOR((controller->docController().documentWindows().size()) == (size_t(2)));
    VekDocumentWindow *second = controller->docController().documentWindows().back();
    second->activateWindow();
    // The panel follows the active window and shows the second, untitled document.
    VEK_WAIT_FOR(panel().currentDocument() == &second->document());
    EXPECT_EQ(panel().infoTab->titleField->text(), QString());

    // With no window left the panel hides, drops its document and disables its fields.
    closeDocumentWindows(*controller);
    VEK_WAIT_FOR(!panel().isVisible());
    EXPECT_FALSE(panel().currentDocument());
    EXPECT_FALSE(panel().infoTab->titleField->isEnabled());
}

TEST_F(DocInfoWindowTest, TheBackgroundColourIsPickedFromTheScreenAndUndoes)
{
    openPanel();
    InfoTab &info = *panel().infoTab;
    const QColor known(200, 40, 120);
    QWidget swatch;
    // A swatch of a known colour is shown on screen at 900, 700, 100 x 100.
    showColourSwatch(swatch, known, QRect(900, 700, 100, 100));
    const Color before = document().backgroundColor();

    // The pick button stays checked and the info tab owns the pick until a click.
    info.backgroundPickButton->click();
    EXPECT_TRUE(info.backgroundPickButton->isChecked());
    ASSERT_EQ(pickColorOwner(), &info);
    QWidget *picker = fullWindow();
    waitForExposure(*picker);
    // The click at 950, 750 is the swatch's centre, mapped into the picker's own coordinates.
    QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier, picker->mapFromGlobal(QPoint(950, 750)));
    endPass();
    // One click ends the pick, clearing the owner and unchecking the button.
    EXPECT_EQ(pickColorOwner(), nullptr);
    EXPECT_FALSE(info.backgroundPickButton->isChecked());
    const Color picked = document().backgroundColor();
    // Components are compared within 0.01 on the 0 to 1 scale, since the colour is read back from
    // screen pixels.
    EXPECT_NEAR(picked.redComponent(), known.redF(), 0.01);
    EXPECT_NEAR(picked.greenComponent(), known.greenF(), 0.01);
    EXPECT_NEAR(picked.blueComponent(), known.blueF(), 0.01);
    undo();
    // Undo gives back exactly the colour before the pick, and redo the picked one.
    EXPECT_EQ(document().backgroundColor(), before);
    redo();
    EXPECT_EQ(document().backgroundColor(), picked);
}
