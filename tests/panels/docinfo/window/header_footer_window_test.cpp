// The header and footer panel as a user works it: headers switched on in the print tab, the
// panel opened from the Window menu, "Page #VPAGE of #VPAGETOTAL" typed and inserted into the
// header's middle cell, and the document printed into a PDF file shows the header on each page.
#include "tests/panels/docinfo/window/doc_info_fixture.h"

#include "panels/docinfo/print_tab.h"
#include "panels/header_footer/border_controller.h"
#include "panels/header_footer/rich_text_cells.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

namespace {

// GoogleTest takes ownership of the environment and sets it up before any test runs.
const auto *const configHome = ::testing::AddGlobalTestEnvironment(new PrivateConfigHome);

// Answers the next file panel with the path.
void answerFilePanel(const QString &path)
{
    // The print file panel is modal and opens inside the menu choice, so a timer checks every 20
    // ms until it appears.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, path] {
        auto *panel = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!panel || !panel->isVisible())
            return;
        // The timer is stopped before answering, so the panel gets one answer, and it deletes
        // itself once this call returns.
        poll->stop();
        poll->deleteLater();
        // This is the name field of Qt's own file dialog.
        auto *name = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!name) {
            ADD_FAILURE() << "the file panel has no name field";
            // Rejecting ends the modal panel so the test fails rather than hanging.
            panel->reject();
            return;
        }
        name->setFocus();
        name->setText(path);
        // Return accepts the panel with the typed path.
        QTest::keyClick(name, Qt::Key_Return);
    });
    poll->start(20);
}

}   // namespace

TEST_F(DocInfoWindowTest, HeadersWithPageVariablesAppearInThePrintedPdf)
{
    // A second page makes #VPAGETOTAL print as 2.
    choose(QStringLiteral("Page"), QStringLiteral("Add Page"));
    ASSERT_EQ(document().numberOfPages(), 2);
    openPanel();
    panel().selectTab(QStringLiteral("print"));
    // The print tab's option sets the document's border flag once the pass ends.
    panel().printTab->optAddBorder->click();
    endPass();
    ASSERT_EQ(document().addBorder(), 1);

    choose(QStringLiteral("Window"), QStringLiteral("Open Border Panel"));
    VekBorderController &borders = *panel().borderController;
    VEK_WAIT_FOR(borders.isVisible());
    // Row 0 is the header and column 1 its middle cell, stored under "hdMd".
    QTextEdit *middle = borders.cell(0, 1);
    middle->setFocus();
    QTest::keyClicks(middle, QStringLiteral("Page "));
    // Entries 1 and 2 of the variables popup insert #VPAGE and #VPAGETOTAL, as the cell's text
    // below shows.
    borders.pbVars->setCurrentIndex(1);
    borders.insertButton->click();
    QTest::keyClicks(middle, QStringLiteral(" of "));
    borders.pbVars->setCurrentIndex(2);
    borders.insertButton->click();
    EXPECT_EQ(middle->toPlainText(), QStringLiteral("Page #VPAGE of #VPAGETOTAL"));
    EXPECT_EQ(cellFromStored(document().borderInfoWithDefaults().value(QStringLiteral("hdMd"))).string(),
              QStringLiteral("Page #VPAGE of #VPAGETOTAL"));
    // The header fits, so no margin warning is shown.
    EXPECT_TRUE(borders.messageLabel->text().isEmpty());

    // Clearing a cell removes its key.
    borders.cell(0, 2)->clear();
    EXPECT_FALSE(document().borderInfoWithDefaults().contains(QStringLiteral("hdRt")));

    const QString pdf = path(QStringLiteral("printed.pdf"));
    // The answer is set up first because choosing Print blocks in the modal panel.
    answerFilePanel(pdf);
    choose(QStringLiteral("File"), QStringLiteral("Print..."));
    VEK_WAIT_FOR(QFile::exists(pdf));
    // pdftotext writes the page text to standard output ("-"), keeping the layout.
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The variables are filled in on each page, giving 1 and 2 of 2.
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 2"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Page 2 of 2"))) << text.toStdString();
}

TEST_F(DocInfoWindowTest, ClosingTheBorderPanelOffersToPrintHeaders)
{
    openPanel();
    choose(QStringLiteral("Window"), QStringLiteral("Open Border Panel"));
    VekBorderController &borders = *panel().borderController;
    VEK_WAIT_FOR(borders.isVisible());
    ASSERT_EQ(document().addBorder(), 0);
    // The question is replaced by a fixed answer so no box appears; declining leaves the flag at
    // 0.
    borders.askToSwitchOn = [] { return false; };
    borders.close();
    EXPECT_EQ(document().addBorder(), 0);
    choose(QStringLiteral("Window"), QStringLiteral("Open Border Panel"));
    VEK_WAIT_FOR(borders.isVisible());
    // Accepting sets the flag to 1 and checks the print tab's box as well.
    borders.askToSwitchOn = [] { return true; };
    borders.close();
    EXPECT_EQ(document().addBorder(), 1);
    EXPECT_TRUE(panel().printTab->optAddBorder->isChecked());
    // The switch becomes its own undo step only after the pass ends, so one undo clears it.
    endPass();
    undo();
    EXPECT_EQ(document().addBorder(), 0);
}
