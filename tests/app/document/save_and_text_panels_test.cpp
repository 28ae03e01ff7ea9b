// The save-pages and text export panels offscreen, the writing of chosen pages, and the
// grabbed-area export run through its panel.
#include "app/document/document_shell_services.h"
#include "app/document/export_panel.h"
#include "app/document/save_pages_panel.h"
#include "app/document/text_export_panel.h"
#include "document/vek_document.h"
#include "model/vek_obj_path.h"
#include "tests/support/widget_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

namespace {

// Five pages of 100 x 100 points, each with a square whose width is its page number x 10.
void fillFivePages(VekDocument &document)
{
    // Every page is 100 points tall, so page N covers y from 100 x (N - 1) to 100 x N;
    // squareWidthsByPage depends on exactly this layout.
    document.setDrawAreaSizePerPage({100, 100});
    document.setNumberOfPages(5);
    for (int page = 1; page <= 5; ++page) {
        auto square = VekObjPath::create();
        // For page 3 this gives Rect(10, 210, 30, 10): the square sits 10 points into its page,
        // and its width of 30 tells which page it came from.
        const Rect r(10, 10 + 100 * float(page - 1), 10 * float(page), 10);
        square->setBezierPath(BezierPath::bezierPathWithRect(r));
        square->setBounds(r);
        // Each square is inserted at index 0, so later pages come first in the object list; the
        // width check does not depend on that order.
        document.insertObject(square, 0, false);
    }
}

// The widths of the squares of a saved document, page by page.
std::vector<int> squareWidthsByPage(const QString &path)
{
    VekDocument saved;
    EXPECT_TRUE(saved.readFromFile(path, nullptr));
    // One slot per page of the saved document; a slot left at 0 means no square was found on that
    // page.
    std::vector<int> widths(size_t(saved.numberOfPages()), 0);
    for (const auto &object : saved.objects()) {
        // Integer division by the page height maps a square's top to its zero-based page: minY 110
        // gives index 1, the second page of the saved file.
        const int page = int(object->bounds().minY()) / 100;
        // Objects whose top falls outside the saved pages are skipped instead of indexing past the
        // vector.
        if (page >= 0 && page < int(widths.size()))
            widths[size_t(page)] = int(object->bounds().width());
    }
    return widths;
}

// Accepts the modal export panel that opens next, with the format chosen and the name typed.
void acceptNextExportWith(const QString &format, const QString &path)
{
    // A zero-delay single shot fires only when the event loop runs, which happens inside the modal
    // panel's own loop, so the lambda finds the open panel as the active modal widget.
    QTimer::singleShot(0, [format, path] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // A failed ASSERT here returns only from the lambda; the panel then stays open and the
        // test would block.
        ASSERT_TRUE(dialog);
        dialog->findChild<QComboBox *>("exportFormat")->setCurrentText(format);
        dialog->findChild<QLineEdit *>("fileNameEdit")->setText(path);
        // accept is called by name through the meta-object system, as a queued-free slot call on
        // the dialog, which ends its modal loop with the typed name.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

}   // namespace

TEST(SavePages, ThePageListChoosesAndOrdersThePages)
{
    ensureWidgetApp();
    struct Case {
        const char *list;
        SavePagesResult result;
        std::vector<int> widths;
    };
    // "2,9,1": page 9 does not exist in five pages and is dropped, leaving two pages, page 2's
    // square (20) first and page 1's (10) second; "3,abc" drops the word; "0,2" is refused as a
    // whole though 2 is valid; "9" and the empty list leave no page at all.
    const Case cases[] = {
        {"2,9,1", SavePagesResult::Saved, {20, 10}},
        {"3,abc", SavePagesResult::Saved, {30}},
        // A repeated page gives a page more; its objects are written once.
        {"4,4", SavePagesResult::Saved, {40, 0}},
        {"0,2", SavePagesResult::ImproperPages, {}},
        {"9", SavePagesResult::ImproperPages, {}},
        {"", SavePagesResult::ImproperPages, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        VekDocument document;
        fillFivePages(document);
        QTemporaryDir dir;
        const QString path = dir.filePath("pages.vek");
        // A refused list must not create the file, so existence is checked instead of reading it
        // back.
        EXPECT_EQ(savePagesOfDocument(document, c.list, path), c.result);
        if (c.result == SavePagesResult::Saved)
            EXPECT_EQ(squareWidthsByPage(path), c.widths);
        else
            EXPECT_FALSE(QFile::exists(path));
    }
}

// The pages are stored as readable text when the preferences ask for it, else as an archive.
TEST(SavePages, TheStoredFormFollowsTheReadableTextPreference)
{
    ensureWidgetApp();
    // This local shell answers the readable-text preference from a flag the loop toggles;
    // installing it routes the preference read by savePagesOfDocument here.
    struct Shell : DocumentShellServices {
        bool formatted = false;
        bool saveFormatted() const override { return formatted; }
    } shell;
    setDocumentShellServices(&shell);
    for (const bool formatted : {false, true}) {
        shell.formatted = formatted;
        VekDocument document;
        fillFivePages(document);
        QTemporaryDir dir;
        const QString path = dir.filePath("pages.vek");
        ASSERT_EQ(savePagesOfDocument(document, "2,1", path), SavePagesResult::Saved);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The readable text form begins with "{" and the archive does not; both forms still read
        // back to the same widths, page 2 first.
        EXPECT_EQ(file.readAll().startsWith("{"), formatted);
        EXPECT_EQ(squareWidthsByPage(path), (std::vector<int>{20, 10}));
    }
    // The global services pointer is cleared so later tests never reach this shell, which is
    // destroyed at the end of the test.
    setDocumentShellServices(nullptr);
}

TEST(SavePages, PanelProposesAnExtractAndKeepsTheVekExtension)
{
    ensureWidgetApp();
    SavePagesPanel panel(nullptr, "plan.vek");
    auto *name = panel.findChild<QLineEdit *>("fileNameEdit");
    ASSERT_TRUE(name && panel.findChild<QLineEdit *>("savePages"));
    // The proposed name keeps the document's stem and adds "_extract" before ".vek".
    EXPECT_EQ(name->text(), "plan_extract.vek");
    panel.selectFile("/tmp/part.txt");
    // A name without ".vek" keeps its own extension and gets ".vek" appended, not substituted.
    EXPECT_EQ(panel.chosenPath(), "/tmp/part.txt.vek");
}

TEST(TextExportPanel, TheFormChoosesTheExtensionAndTheEncoding)
{
    ensureWidgetApp();
    TextExportPanel panel(nullptr, "plan.vek", false);
    auto *name = panel.findChild<QLineEdit *>("fileNameEdit");
    auto *plain = panel.findChild<QRadioButton *>("plainText");
    auto *encoding = panel.findChild<QComboBox *>("textEncoding");
    ASSERT_TRUE(name && plain && encoding);
    // RTF is the default form, so the name starts with ".rtf" and both the encoding combo and the
    // savePDFtxt box are disabled; they apply only to plain text.
    EXPECT_EQ(name->text(), "plan.rtf");
    EXPECT_TRUE(panel.rtf());
    EXPECT_FALSE(encoding->isEnabled());
    EXPECT_FALSE(panel.findChild<QCheckBox *>("savePDFtxt")->isEnabled());
    plain->setChecked(true);
    EXPECT_EQ(name->text(), "plan.txt");
    EXPECT_TRUE(encoding->isEnabled());
    // The combo items carry the encoding name as QByteArray data, which is why findData selects
    // "ISO-8859-1" by that name; UTF-8 is the default.
    EXPECT_EQ(panel.encoding(), "UTF-8");
    encoding->setCurrentIndex(encoding->findData(QByteArray("ISO-8859-1")));
    EXPECT_EQ(panel.encoding(), "ISO-8859-1");
    // A name typed with .txt while RTF is chosen keeps it and gets .rtf.
    panel.findChild<QRadioButton *>("rtfText")->setChecked(true);
    panel.selectFile("/tmp/notes.txt");
    EXPECT_EQ(panel.chosenPath(), "/tmp/notes.txt.rtf");
}

TEST(SaveSelectedPart, WritesTheAreaInTheChosenFormat)
{
    ensureWidgetApp();
    VekDocument document;
    fillFivePages(document);
    QTemporaryDir dir;
    const QString path = dir.filePath("area.pdf");
    acceptNextExportWith("pdf", path);
    // Rect(0, 100, 60, 40) covers y 100 to 140, the top of the second page where the width-20
    // square sits at (10, 110); the call blocks in the export panel until the timer accepts it.
    ASSERT_TRUE(saveSelectedPart(nullptr, document, "plan.vek", Rect(0, 100, 60, 40), {}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // "%PDF" is the header every PDF file starts with.
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));
    // Cancelled, nothing is written.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_FALSE(saveSelectedPart(nullptr, document, "plan.vek", Rect(0, 100, 60, 40), {}));
}

// An export onto a file the document was read from (by its name, through a link or a hard
// link, or as one of the numbered page files) is refused with an alert and writes nothing;
// another file is written.
TEST(ExportDocument, NeverWritesOverAFileTheDocumentWasReadFrom)
{
    ensureWidgetApp();
    VekDocument document;
    fillFivePages(document);
    QTemporaryDir dir;
    // "pages-2.svg" has the numbered form a one-file-per-page SVG export named "pages.svg" would
    // use for its second page.
    const QStringList readFrom = {dir.filePath("plan.vek"), dir.filePath("drawing.svg"), dir.filePath("pages-2.svg")};
    for (const QString &path : readFrom) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the original");
    }
    // link.pdf is a symbolic link and hard.pdf a POSIX hard link to plan.vek, so both names reach
    // the same file under another name.
    ASSERT_TRUE(QFile::link(readFrom[0], dir.filePath("link.pdf")));
    ASSERT_EQ(
        ::link(QFile::encodeName(readFrom[0]).constData(), QFile::encodeName(dir.filePath("hard.pdf")).constData()), 0);
    const struct {
        const char *format, *name;
        bool filePerPage, written;
    } cases[] = {{"pdf", "link.pdf", false, false},
                 {"pdf", "hard.pdf", false, false},
                 {"svg", "drawing.svg", false, false},
                 {"svg", "pages.svg", true, false},
                 {"svg", "other.svg", false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            dialog->setOption(QFileDialog::DontConfirmOverwrite);   // the files exist: their own question
            dialog->findChild<QComboBox *>("exportFormat")->setCurrentText(c.format);
            // Index 1 chooses one file per page; exporting to "pages.svg" that way would write
            // "pages-2.svg" among others, one of the files read from, so the whole export must be
            // refused.
            dialog->findChild<QComboBox *>("svgPages")->setCurrentIndex(c.filePerPage ? 1 : 0);
            dialog->findChild<QLineEdit *>("fileNameEdit")->setText(dir.filePath(c.name));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        QString alert;
        QTimer alerts;
        // The refusal alert is modal inside exportDocument, so a repeating 20 ms timer polls for a
        // message box, keeps its main and informative text, and accepts it so the call can return.
        QObject::connect(&alerts, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                alert = box->text() + box->informativeText();
                box->accept();
            }
        });
        alerts.start(20);
        // exportDocument returns whether it wrote; an alert must appear exactly when nothing was
        // written, which the next line checks.
        EXPECT_EQ(exportDocument(nullptr, document, "plan.vek", {}, readFrom), c.written);
        EXPECT_EQ(alert.isEmpty(), c.written) << alert.toStdString();
        // No "pages-1.svg" shows that the refused per-page export wrote none of its pages, not
        // even those before the clashing one.
        EXPECT_EQ(QFileInfo::exists(dir.filePath("pages-1.svg")), false);
    }
    // More than 100 bytes in other.svg shows the one allowed export wrote the drawing, not an
    // empty file.
    EXPECT_GT(QFileInfo(dir.filePath("other.svg")).size(), 100);
    for (const QString &path : readFrom) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Every read-from file keeps its original bytes, including plan.vek, which was reached
        // through both links.
        EXPECT_EQ(file.readAll(), "the original") << path.toStdString();
    }
}
