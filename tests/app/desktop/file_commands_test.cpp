// File commands as a new user meets them: Export with a whole path typed into the name field
// writes there, a typed extension of another format chooses that format, Export and Print start
// in the document's folder, and Place Image puts pictures, PDF pages and SVG drawings on the
// current page at their natural size (fitted to a smaller page), undoably.
#include "tests/app/desktop/desktop_driver.h"

#include "model/vek_obj_image.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QPushButton>

namespace {

// Fills the open file panel's name field with `path` and confirms it with Return.
void typePathAndReturn(QFileDialog &panel, const QString &path)
{
    auto *name = panel.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(name);
    name->setFocus();
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
}

struct Placed {
    QString kind;
    Rect bounds;
};

std::vector<Placed> placedObjects(const VekDocument &document)
{
    std::vector<Placed> placed;
    for (const auto &object : document.objects())
        placed.push_back({object->className(), object->bounds()});
    return placed;
}

}   // namespace

TEST_F(WindowTest, ExportWritesToAWholePathTypedIntoTheNameField)
{
    VekDocumentWindow &window = start();
    CanvasDriver canvas(window);
    drawRectangle(canvas, {40, 40}, {200, 120});
    // A folder other than the one the panel shows, as a user types /home/me/out.pdf.
    QDir(folder.path()).mkdir(QStringLiteral("elsewhere"));
    const QString target = path(QStringLiteral("elsewhere/out.pdf"));
    bool closed = false;
    answerModal<QFileDialog>([&] { menuItem(window, QStringLiteral("File"), QStringLiteral("Export..."))->trigger(); },
                             [&](QFileDialog &panel) {
                                 auto *format = panel.findChild<QComboBox *>(QStringLiteral("exportFormat"));
                                 ASSERT_TRUE(format);
                                 format->setCurrentText(QStringLiteral("pdf"));
                                 typePathAndReturn(panel, target);
                                 closed = !panel.isVisible();
                                 if (!closed)
                                     panel.reject();
                             });
    EXPECT_TRUE(closed) << "the export panel stayed open";
    EXPECT_GT(QFileInfo(target).size(), 0);

    // Typed key by key, as a user types it: the file list selects each folder on the way and
    // the name completer offers what it knows.
    QFile(target).rename(path(QStringLiteral("elsewhere/old.pdf")));
    const QString typed = path(QStringLiteral("elsewhere/typed.pdf"));
    closed = false;
    answerModal<QFileDialog>([&] { menuItem(window, QStringLiteral("File"), QStringLiteral("Export..."))->trigger(); },
                             [&](QFileDialog &panel) {
                                 auto *name = panel.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                                 ASSERT_TRUE(name);
                                 name->setFocus();
                                 name->selectAll();
                                 QTest::keyClicks(name, typed);
                                 // Return where the typing went: on a busy machine the offscreen
                                 // platform can leave the application's focus on the completer's
                                 // list after it hid.
                                 QTest::keyClick(name, Qt::Key_Return);
                                 closed = QTest::qWaitFor([&] { return !panel.isVisible(); },
                                                          15000);   // the export runs first: slow on a busy machine
                                 if (!closed)
                                     panel.reject();
                             });
    EXPECT_TRUE(closed) << "the export panel stayed open";
    EXPECT_GT(QFileInfo(typed).size(), 0);
}

TEST_F(WindowTest, ExportTakesTheFormatOfATypedExtension)
{
    VekDocumentWindow &window = start();
    CanvasDriver canvas(window);
    drawRectangle(canvas, {40, 40}, {200, 120});
    struct Case {
        const char *menu;      // the format chosen before the name is typed
        const char *typed;     // the name typed key by key, in the test's folder
        const char *format;    // the menu once it is typed
        const char *written;   // the file that comes out
        QByteArray magic;      // how that file begins
    } cases[] = {
        {"jpg", "out.pdf", "pdf", "out.pdf", "%PDF"},
        {"png", "photo.JPEG", "jpg", "photo.JPEG", "\xff\xd8\xff"},
        {"eps-simple", "paths.eps", "eps-simple", "paths.eps", "%!PS-Adobe"},
        // An extension that names no export format keeps the menu's format.
        {"png", "notes.vek", "png", "notes.vek.png", "\x89PNG"},
    };
    for (const Case &c : cases) {
        QString shownFormat;
        answerModal<QFileDialog>(
            [&] { menuItem(window, QStringLiteral("File"), QStringLiteral("Export..."))->trigger(); },
            [&](QFileDialog &panel) {
                auto *format = panel.findChild<QComboBox *>(QStringLiteral("exportFormat"));
                auto *name = panel.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                ASSERT_TRUE(format && name);
                format->setCurrentText(QString::fromLatin1(c.menu));
                name->setFocus();
                name->selectAll();
                QTest::keyClicks(name, path(QString::fromLatin1(c.typed)));
                shownFormat = format->currentText();
                QTest::keyClick(name, Qt::Key_Return);
                if (!QTest::qWaitFor([&] { return !panel.isVisible(); }, 15000))
                    panel.reject();
            });
        EXPECT_EQ(shownFormat, QString::fromLatin1(c.format)) << c.typed;
        QFile written(path(QString::fromLatin1(c.written)));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << c.written;
        EXPECT_TRUE(written.readAll().startsWith(c.magic)) << c.written;
        if (qstrcmp(c.written, c.typed) == 0) {   // and not the menu's extension appended as well
            EXPECT_FALSE(
                QFileInfo::exists(path(QString::fromLatin1(c.typed) + QLatin1Char('.') + QString::fromLatin1(c.menu))))
                << c.typed;
        }
    }
}

TEST_F(WindowTest, ExportWritesAnSvgFileAPageAndAsksBeforeReplacingNumberedFiles)
{
    VekDocumentWindow &window = start();
    CanvasDriver canvas(window);
    drawRectangle(canvas, {40, 40}, {200, 120});
    menuItem(window, QStringLiteral("Page"), QStringLiteral("Add Page"))->trigger();
    ASSERT_EQ(window.document().numberOfPages(), 2);
    const QString target = path(QStringLiteral("plan.svg"));
    const auto exportAsSvgPages = [&] {
        answerModal<QFileDialog>(
            [&] { menuItem(window, QStringLiteral("File"), QStringLiteral("Export..."))->trigger(); },
            [&](QFileDialog &panel) {
                auto *format = panel.findChild<QComboBox *>(QStringLiteral("exportFormat"));
                auto *pages = panel.findChild<QComboBox *>(QStringLiteral("svgPages"));
                ASSERT_TRUE(format && pages);
                format->setCurrentText(QStringLiteral("svg"));
                // The new rectangle is selected: the whole document is wanted.
                auto *selectedOnly = panel.findChild<QCheckBox *>(QStringLiteral("selectedOnly"));
                ASSERT_TRUE(selectedOnly && selectedOnly->isChecked());
                EXPECT_FALSE(pages->isEnabled());
                selectedOnly->click();
                ASSERT_TRUE(pages->isEnabled());
                pages->setCurrentIndex(1);
                typePathAndReturn(panel, target);
                if (panel.isVisible())
                    panel.reject();
            });
    };
    exportAsSvgPages();
    EXPECT_FALSE(QFileInfo::exists(target));
    const QString first = path(QStringLiteral("plan-1.svg")), second = path(QStringLiteral("plan-2.svg"));
    QFile page1(first);
    ASSERT_TRUE(page1.open(QIODevice::ReadOnly));
    const QByteArray written = page1.readAll();
    page1.close();
    EXPECT_TRUE(written.contains("<path")) << "the rectangle is on page 1";
    EXPECT_TRUE(written.contains("height=\"" + QByteArray::number(int(window.vekView().rectForPage(1).height()))));
    EXPECT_GT(QFileInfo(second).size(), 0);

    // The panel confirmed plan.svg, which does not exist: the numbered files are only
    // replaced when the user says so.
    QFile(first).resize(0);
    QString question;
    answerModal<QMessageBox>(exportAsSvgPages, [&](QMessageBox &box) {
        question = box.text();
        box.button(QMessageBox::Cancel)->click();
    });
    EXPECT_TRUE(question.contains(QStringLiteral("plan-1.svg, plan-2.svg"))) << question.toStdString();
    EXPECT_EQ(QFileInfo(first).size(), 0);
}

// The folder a file panel opens in: File > Export and Print (to a PDF file, without a printer)
// start in the document's folder, and for a document never saved in the folder last chosen in
// that panel; never in the folder the program was started from.
TEST_F(WindowTest, ExportAndPrintStartInTheDocumentsFolder)
{
    VekDocumentWindow &window = start();
    CanvasDriver canvas(window);
    drawRectangle(canvas, {40, 40}, {200, 120});
    const QString flyers = path(QStringLiteral("flyers")), other = path(QStringLiteral("other"));
    for (const QString &made : {flyers, other})
        ASSERT_TRUE(QDir().mkpath(made));
    // Opened in a panel, the folder it shows; the panel is cancelled, or confirmed with `choose`.
    const auto folderOf = [&](VekDocumentWindow &in, const char *item, const QString &choose = {}) {
        QString shown;
        answerModal<QFileDialog>([&] { menuItem(in, QStringLiteral("File"), QString::fromLatin1(item))->trigger(); },
                                 [&](QFileDialog &panel) {
                                     shown = panel.directory().absolutePath();
                                     if (choose.isEmpty())
                                         panel.reject();
                                     else
                                         typePathAndReturn(panel, choose);
                                 });
        QCoreApplication::processEvents();
        return shown;
    };
    EXPECT_NE(folderOf(window, "Export..."), QDir::currentPath()) << "a new document starts in the home folder";

    folderOf(window, "Save As...", flyers + QStringLiteral("/summer.vek"));
    ASSERT_TRUE(QFileInfo::exists(flyers + QStringLiteral("/summer.vek")));
    EXPECT_EQ(folderOf(window, "Export..."), flyers);
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        EXPECT_EQ(folderOf(window, "Print..."), flyers);
    }

    // A new document: its export starts where the last one was written.
    menuItem(window, QStringLiteral("File"), QStringLiteral("New"))->trigger();
    VekDocumentWindow *fresh = nullptr;
    QTRY_VERIFY((fresh = controller->docController().currentVekDocument()) && fresh != &window && fresh->isVisible());
    activate(*fresh);
    folderOf(*fresh, "Export...", other + QStringLiteral("/page.png"));
    ASSERT_TRUE(QFileInfo::exists(other + QStringLiteral("/page.png")));
    EXPECT_EQ(folderOf(*fresh, "Export..."), other);
    // The saved document keeps to its own folder.
    activate(window);
    EXPECT_EQ(folderOf(window, "Export..."), flyers);
}

TEST_F(WindowTest, PlaceImagePutsFilesOnTheCurrentPageAtTheirNaturalSizeUndoably)
{
    VekDocumentWindow &window = start();
    CanvasDriver canvas(window);
    VekDocument &document = window.document();
    const Rect page = window.vekView().rectForPage(1);

    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(path(QStringLiteral("small.png"))));
    QImage wide(int(page.width()) * 2, 50, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    ASSERT_TRUE(wide.save(path(QStringLiteral("wide.png"))));
    {
        QPdfWriter pdf(path(QStringLiteral("page.pdf")));
        pdf.setPageSize(QPageSize(QSizeF(100, 60), QPageSize::Point));
        pdf.setPageMargins(QMarginsF());
        QPainter painter(&pdf);
        painter.fillRect(QRectF(0, 0, 50, 50), Qt::green);
    }
    QFile svg(path(QStringLiteral("shape.svg")));
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='120' height='80'>"
              "<rect x='10' y='10' width='100' height='60' fill='orange'/></svg>");
    svg.close();
    QFile broken(path(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no picture in here");
    broken.close();

    const auto place = [&](const QString &name) {
        answerModal<QFileDialog>(
            [&] { menuItem(window, QStringLiteral("File"), QStringLiteral("Place Image..."))->trigger(); },
            [&](QFileDialog &panel) { typePathAndReturn(panel, path(name)); });
    };
    const auto centred = [&](const Rect &r) {
        EXPECT_NEAR(r.midX(), page.midX(), 1);
        EXPECT_NEAR(r.midY(), page.midY(), 1);
    };

    place(QStringLiteral("small.png"));
    ASSERT_EQ(document.objects().size(), 1u);
    EXPECT_EQ(document.objects().front()->className(), QStringLiteral("VekObjImage"));
    EXPECT_EQ(document.objects().front()->bounds().size, (Size{40, 30}));
    centred(document.objects().front()->bounds());
    EXPECT_EQ(document.undoManager()->undoActionName(), QStringLiteral("Place Image"));

    place(QStringLiteral("wide.png"));   // wider than the page: fitted, proportions kept
    ASSERT_EQ(document.objects().size(), 2u);
    EXPECT_NEAR(document.objects().front()->bounds().width(), page.width(), 0.5);
    EXPECT_NEAR(document.objects().front()->bounds().height(), 50 * page.width() / wide.width(), 0.5);

    place(QStringLiteral("page.pdf"));
    ASSERT_EQ(document.objects().size(), 3u);
    EXPECT_EQ(document.objects().front()->className(), QStringLiteral("VekObjImage"));
    EXPECT_NEAR(document.objects().front()->bounds().width(), 100, 0.5);
    EXPECT_NEAR(document.objects().front()->bounds().height(), 60, 0.5);

    place(QStringLiteral("shape.svg"));   // the drawing's objects, not a picture of it
    ASSERT_EQ(document.objects().size(), 4u);
    EXPECT_EQ(document.objects().front()->className(), QStringLiteral("VekObjPath"));
    EXPECT_NEAR(document.objects().front()->bounds().width(), 100, 1);
    centred(document.objects().front()->bounds());

    // A file that holds no picture gets an alert naming it and changes nothing.
    QString alert;
    answerModal<QMessageBox>([&] { place(QStringLiteral("broken.png")); },
                             [&](QMessageBox &box) {
                                 alert = box.text();
                                 box.accept();
                             });
    EXPECT_TRUE(alert.contains(QStringLiteral("broken.png")));
    EXPECT_EQ(document.objects().size(), 4u);

    const std::vector<Placed> all = placedObjects(document);
    undoAllThenRedoAll(
        canvas, [&] { EXPECT_TRUE(document.objects().empty()); },
        [&] {
            const std::vector<Placed> again = placedObjects(document);
            ASSERT_EQ(again.size(), all.size());
            for (size_t i = 0; i < all.size(); ++i) {
                EXPECT_EQ(again[i].kind, all[i].kind);
                EXPECT_EQ(again[i].bounds, all[i].bounds);
            }
        });
}
