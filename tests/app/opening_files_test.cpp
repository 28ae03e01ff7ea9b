// Every kind of file opens as its document or gives an alert naming the file and the reason;
// damaged files never crash.
#include "tests/app/shell_fixture.h"

#include "canvas/page_headers.h"
#include "canvas/ui/vek_view.h"
#include "document/print_info.h"
#include "document/vek_document.h"
#include "model/vek_object.h"
#include "platform/foundation/archiving.h"
#include "platform/foundation/plist_text_format.h"
#include "platform/foundation/plist_xml_format.h"
#include "platform/geometry/bezier_path.h"
#include "platform/pdf/pdf_document.h"
#include "platform/pdf/pdf_rewriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QUrl>

#include <algorithm>

#include <sys/stat.h>

namespace {

// Replaces whatever file is at the path. An ASSERT in this void helper ends only the helper, and
// the failure is still recorded.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Renders a 200×100 point page with no margins and a red square on it, so each call returns a new
// one-page PDF.
QByteArray pdfWithOnePage()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QSizeF(200, 100), QPageSize::Point));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    painter.fillRect(QRect(0, 0, 100, 100), Qt::red);
    painter.end();
    return buffer.data();
}

// Rewrites the PDF with the given user password and a fixed owner password. With an empty user
// password the file opens without a prompt, as the owner case below shows.
QByteArray encrypted(const QByteArray &pdf, const QByteArray &userPassword)
{
    PdfRewriter rewriter;
    EXPECT_TRUE(rewriter.openData(pdf));
    rewriter.setEncryption(userPassword, "owner");
    return rewriter.writeToData();
}

QByteArray pngOfSize(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

}   // namespace

TEST_F(ShellTest, ImagesAndPdfFilesBecomeTheBackgroundOfANewDocument)
{
    writeFile(path(QStringLiteral("picture.png")), pngOfSize(120, 80));
    ASSERT_TRUE(controller->applicationOpenFile(path(QStringLiteral("picture.png"))));
    ASSERT_EQ(windows().size(), 1u);
    EXPECT_TRUE(windows().back()->document().backgroundImage().isValid());
    // The draw area takes the picture's 120×80 pixel size.
    EXPECT_EQ(windows().back()->document().drawAreaSizePerPage(), (Size{120, 80}));

    writeFile(path(QStringLiteral("page.pdf")), pdfWithOnePage());
    ASSERT_TRUE(controller->applicationOpenFile(path(QStringLiteral("page.pdf"))));
    ASSERT_EQ(windows().size(), 2u);
    EXPECT_EQ(windows().back()->document().numberOfPagesOfBackgroundPDF(), 1);
    // The new document has no file path: the PDF became its background and is not the document's
    // own file.
    EXPECT_TRUE(windows().back()->filePath().isEmpty());

    // Without its extension a PDF is known by its content.
    writeFile(path(QStringLiteral("noextension")), pdfWithOnePage());
    EXPECT_TRUE(controller->applicationOpenFile(path(QStringLiteral("noextension"))));
    EXPECT_EQ(dialogs.passwordPrompts, 0);
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ShellTest, EncryptedPdfAsksForThePasswordOnlyWhileLocked)
{
    const QByteArray plain = pdfWithOnePage();
    // An owner password alone: opens without a question.
    writeFile(path(QStringLiteral("owner.pdf")), encrypted(plain, ""));
    EXPECT_TRUE(controller->applicationOpenFile(path(QStringLiteral("owner.pdf"))));
    EXPECT_EQ(dialogs.passwordPrompts, 0);

    writeFile(path(QStringLiteral("user.pdf")), encrypted(plain, "secret"));
    // Field by field: passwords are the queued answers to the prompt, where nullopt means cancel;
    // reenter holds the answers to "try again?" after a wrong password; opens, prompts and alert
    // are the expected results.
    struct Case {
        const char *name;
        std::deque<std::optional<QString>> passwords;
        std::deque<bool> reenter;
        bool opens;
        int prompts;
        bool alert;
    };
    // "five wrong" queues six passwords but expects five prompts and then an alert, so the fifth
    // wrong answer ends the tries. "wrong then given up" stops after one prompt with no alert, and
    // an empty password is handled like a cancel.
    const std::vector<Case> cases = {
        {"cancelled", {std::nullopt}, {}, false, 1, false},
        {"empty", {QString()}, {}, false, 1, false},
        {"wrong then given up", {QStringLiteral("x")}, {false}, false, 1, false},
        {"five wrong",
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
          QStringLiteral("6")},
         {true, true, true, true, true, true},
         false,
         5,
         true},
        {"wrong then right", {QStringLiteral("x"), QStringLiteral("secret")}, {true}, true, 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The counters and queues are reset for each case, so one case's prompts and alerts do not
        // count toward the next.
        dialogs.passwordPrompts = 0;
        dialogs.alerts.clear();
        dialogs.passwords = c.passwords;
        dialogs.reenterAnswers = c.reenter;
        const size_t before = windows().size();
        EXPECT_EQ(controller->applicationOpenFile(path(QStringLiteral("user.pdf"))), c.opens);
        EXPECT_EQ(windows().size(), before + (c.opens ? 1 : 0));
        EXPECT_EQ(dialogs.passwordPrompts, c.prompts);
        EXPECT_EQ(dialogs.alerts.size(), c.alert ? 1 : 0);
    }

    // The opened document saves the decrypted pages: it reads again without a password.
    VekDocumentWindow *window = windows().back();
    ASSERT_TRUE(window->saveToPath(path(QStringLiteral("decrypted.vek")), false));
    VekDocument reread;
    // A plain VekDocument reads the file with no dialogs attached, so the read can only succeed if
    // the pages were saved unencrypted.
    ASSERT_TRUE(reread.readFromFile(path(QStringLiteral("decrypted.vek")), nullptr));
    EXPECT_EQ(reread.numberOfPagesOfBackgroundPDF(), 1);
}

TEST_F(ShellTest, TheTextlessPdfImportMakesADocumentWithoutMargins)
{
    writeFile(path(QStringLiteral("page.pdf")), pdfWithOnePage());
    dialogs.openPanelFiles = {path(QStringLiteral("page.pdf"))};
    // The open panel is answered from dialogs.openPanelFiles, so the action runs without a real
    // dialog.
    ASSERT_TRUE(controller->performAction(QStringLiteral("importPDFimageOnly"), ActionSender()));
    ASSERT_EQ(windows().size(), 1u);
    const PrintInfo &info = windows().front()->document().printInfo();
    EXPECT_EQ(info.leftMargin, 0);
    EXPECT_EQ(info.topMargin, 0);
    EXPECT_EQ(windows().front()->document().numberOfPagesOfBackgroundPDF(), 1);
}

TEST_F(ShellTest, UnreadableFilesGiveAnAlertNamingTheFile)
{
    struct Case {
        const char *file;
        QByteArray bytes;
        const char *reasonPart;
    };
    // An empty reasonPart matches any alert, because every string contains the empty string; the
    // others require that word in the reason.
    const std::vector<Case> cases = {
        {"damaged.vek", QByteArray("{ objects = ( { class = VekObjPath; bounds = "), ""},
        {"binary.vek", QByteArrayLiteral("\x04\x0bstreamtyped\x81\xe8\x03\x84\x01"), ""},
        {"empty.vek", QByteArray(), ""},
        {"broken.pdf", QByteArray("%PDF-1.4\nnothing else"), ""},
        {"broken.png", QByteArrayLiteral("\x89PNG\r\n\x1a\n garbage"), ""},
        {"notes.txt", QByteArray("hello"), "kind"},
        {"drawing.svg", QByteArray("<svg><g><rect wid"), "damaged"},   // an empty <svg/> opens as an empty page
        {"letter.rtf", QByteArray("plain words"), "RTF"},
        {"bad.qomt", QByteArray("{ QMObjectInfo = ( "), ""},
        {"list.qomt", QByteArray("( 1, 2 )"), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        dialogs.alerts.clear();
        writeFile(path(QString::fromLatin1(c.file)), c.bytes);
        EXPECT_FALSE(controller->applicationOpenFile(path(QString::fromLatin1(c.file))));
        ASSERT_EQ(dialogs.alerts.size(), 1);
        EXPECT_TRUE(dialogs.alerts.first().contains(QString::fromLatin1(c.file)));
        // Alerts have the form "title|text", and the text after the first '|' must not be empty,
        // so each alert gives a reason.
        EXPECT_FALSE(dialogs.alerts.first().section(QLatin1Char('|'), 1).isEmpty());
        EXPECT_TRUE(dialogs.alerts.first().contains(QString::fromLatin1(c.reasonPart)));
    }
    EXPECT_TRUE(windows().empty());
    dialogs.alerts.clear();
    // A file that does not exist also gives exactly one alert.
    EXPECT_FALSE(controller->applicationOpenFile(path(QStringLiteral("missing.vek"))));
    EXPECT_EQ(dialogs.alerts.size(), 1);
}

// What is not a regular file is refused at once, saying what it is, whatever its name: a FIFO
// (also through a link), a folder named as a document, a device. Placed on a page, the same.
TEST_F(ShellTest, WhatIsNotARegularFileIsRefusedAtOnceSayingWhatItIs)
{
    // One FIFO is made for each file kind. Opening a FIFO for reading blocks until a writer
    // appears, so the refusal must come before any read.
    for (const char *name : {"pipe.vek", "pipe.png", "pipe.svg", "pipe.rtf"})
        ASSERT_EQ(mkfifo(QFile::encodeName(path(QString::fromLatin1(name))).constData(), 0600), 0);
    // The link to the FIFO must be refused as the FIFO it leads to.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("pipe.vek")), path(QStringLiteral("link.vek"))));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.vek")));
    const struct {
        QString file;
        const char *kind;
    } cases[] = {{path(QStringLiteral("pipe.vek")), "a FIFO"}, {path(QStringLiteral("pipe.png")), "a FIFO"},
                 {path(QStringLiteral("pipe.svg")), "a FIFO"}, {path(QStringLiteral("pipe.rtf")), "a FIFO"},
                 {path(QStringLiteral("link.vek")), "a FIFO"}, {path(QStringLiteral("folder.vek")), "a folder"},
                 {QStringLiteral("/dev/zero"), "a device"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        dialogs.alerts.clear();
        EXPECT_FALSE(controller->applicationOpenFile(c.file));
        ASSERT_EQ(dialogs.alerts.size(), 1);
        EXPECT_TRUE(dialogs.alerts.first().contains(QStringLiteral("is %1, not a regular file").arg(c.kind)))
            << dialogs.alerts.first().toStdString();
    }
    EXPECT_TRUE(windows().empty());
    VekDocumentWindow *window = controller->docController().createVekUntitledDocument();
    ASSERT_TRUE(window);
    for (const char *name : {"pipe.png", "pipe.svg"}) {
        QString error;
        // Placing a file on a page refuses a FIFO the same way, and reports it through the error
        // text.
        EXPECT_FALSE(window->vekView().drops().placeFileOnCurrentPage(path(QString::fromLatin1(name)), &error));
        EXPECT_TRUE(error.contains(QStringLiteral("is a FIFO, not a regular file"))) << error.toStdString();
    }
}

TEST_F(ShellTest, PredecessorDocumentsOpenFromTextAndXml)
{
    PropertyList page = PropertyList::dictionary();
    PropertyList entry = PropertyList::array();
    // The entry holds an archived rectangle path, its bounds as text, an empty dictionary and
    // empty data; the test expects exactly this to load as one object.
    entry.append(PropertyList::fromData(
        archivedDataWithRootObject(BezierPath::bezierPathWithRect(Rect(0, 0, 100, 50))).value.value()));
    entry.append(PropertyList(QStringLiteral("{{10, 700}, {100, 50}}")));
    entry.append(PropertyList::dictionary());
    entry.append(PropertyList::fromData(QByteArray()));
    page.insert(QStringLiteral("a"), entry);
    PropertyList wrong = PropertyList::array();   // entries of the wrong shape are passed over
    wrong.append(PropertyList(QStringLiteral("x")));
    page.insert(QStringLiteral("b"), wrong);
    // "c" is a number, not an array, and is passed over like "b".
    page.insert(QStringLiteral("c"), PropertyList::fromInt(3));
    PropertyList objects = PropertyList::dictionary();
    // numPages sets two pages, and the objects sit on page "2".
    objects.insert(QStringLiteral("numPages"), PropertyList::fromInt(2));
    objects.insert(QStringLiteral("2"), page);
    PropertyList background = PropertyList::dictionary();
    background.insert(QStringLiteral("viewW"), PropertyList::fromFloat(500));
    background.insert(QStringLiteral("viewH"), PropertyList::fromFloat(842));
    background.insert(QStringLiteral("optShadow"), PropertyList::fromInt(1));
    // An angle of 45 is expected back as 315, which is 360 − 45.
    background.insert(QStringLiteral("shadowA"), PropertyList::fromFloat(45));
    PropertyList contents = PropertyList::dictionary();
    contents.insert(QStringLiteral("QMBGInfo"), background);
    contents.insert(QStringLiteral("QMObjectInfo"), objects);
    // A printInfo of the wrong type still lets the file open, and no alert is given.
    contents.insert(QStringLiteral("printInfo"), PropertyList(QStringLiteral("not a dictionary")));

    // The same contents are written once as a text property list and once as XML, and both must
    // open alike.
    writeFile(path(QStringLiteral("old.qomt")), textPropertyListData(contents));
    writeFile(path(QStringLiteral("oldxml.qomt")), xmlPropertyListData(contents));
    for (const char *file : {"old.qomt", "oldxml.qomt"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(controller->applicationOpenFile(path(QString::fromLatin1(file))));
        VekDocument &document = windows().back()->document();
        EXPECT_EQ(document.numberOfPages(), 2);
        EXPECT_EQ(document.drawAreaSizePerPage(), (Size{500, 842}));
        EXPECT_FLOAT_EQ(document.shadowAngle(), 315);
        ASSERT_EQ(document.objects().size(), 1u);
        // Page 2, y up from the page's bottom: 842 + 842 - 700 - 50.
        EXPECT_EQ(document.objects().front()->bounds(), Rect(10, 934, 100, 50));
        // The document opens as untitled, with the old file's name only as its display name.
        EXPECT_TRUE(windows().back()->filePath().isEmpty());
        EXPECT_EQ(windows().back()->displayName(), QString::fromLatin1(file));
    }
    EXPECT_TRUE(dialogs.alerts.isEmpty());
}

TEST_F(ShellTest, APredecessorDocumentsBackgroundPdfIsKnownByItsContent)
{
    // The .background name does not mark the file as a PDF, so it must be known by its content.
    writeFile(path(QStringLiteral("scan.background")), pdfWithOnePage());
    PropertyList named = PropertyList::dictionary();
    named.insert(QStringLiteral("bgFileName"), PropertyList(path(QStringLiteral("scan.background"))));
    PropertyList held = PropertyList::dictionary();
    held.insert(QStringLiteral("bgFileName"), PropertyList(QStringLiteral("gone.png")));
    // Here the named file is missing, but bgFileData holds PDF bytes; these are used, and the .png
    // name does not make them an image.
    held.insert(QStringLiteral("bgFileData"), PropertyList::fromData(pdfWithOnePage()));
    for (const auto &[file, background] : {std::pair{"named.qomt", named}, std::pair{"held.qomt", held}}) {
        SCOPED_TRACE(file);
        PropertyList contents = PropertyList::dictionary();
        contents.insert(QStringLiteral("QMBGInfo"), background);
        writeFile(path(QString::fromLatin1(file)), textPropertyListData(contents));
        ASSERT_TRUE(controller->applicationOpenFile(path(QString::fromLatin1(file))));
        EXPECT_EQ(windows().back()->document().numberOfPagesOfBackgroundPDF(), 1);
        EXPECT_FALSE(windows().back()->document().backgroundImage().isValid());
    }
}

TEST_F(ShellTest, AnSvgFileOpensAsTheObjectsOfANewDocument)
{
    writeFile(path(QStringLiteral("shapes.svg")),
              QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\">"
                         "<rect x=\"10\" y=\"10\" width=\"50\" height=\"30\" fill=\"red\"/>"
                         "<circle cx=\"120\" cy=\"50\" r=\"20\"/></svg>"));
    EXPECT_TRUE(controller->applicationOpenFile(path(QStringLiteral("shapes.svg"))));
    ASSERT_EQ(windows().size(), 1u);
    // The rectangle and the circle become two objects.
    EXPECT_EQ(windows().back()->document().objects().size(), 2u);

    // An RTF file becomes one text box at the top left of a new document.
    writeFile(path(QStringLiteral("letter.rtf")), QByteArray("{\\rtf1\\ansi Dear reader}"));
    EXPECT_TRUE(controller->applicationOpenFile(path(QStringLiteral("letter.rtf"))));
    ASSERT_EQ(windows().size(), 2u);
    const auto &objects = windows().back()->document().objects();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]->className(), "VekObjText");
    EXPECT_EQ(objects[0]->bounds().origin, (Point{0, 0}));
    EXPECT_TRUE(windows().back()->vekView().objectIsSelected(*objects[0]));
    EXPECT_TRUE(dialogs.alerts.isEmpty());

    // A text longer than a page fills a linked box on every page it needs, the first one
    // selected.
    QByteArray longText = "{\\rtf1\\ansi ";
    for (int i = 1; i <= 2500; ++i)
        longText += "word" + QByteArray::number(i) + (i % 30 == 0 ? "\\par\n" : " ");
    writeFile(path(QStringLiteral("long.rtf")), longText + "}");
    EXPECT_TRUE(controller->applicationOpenFile(path(QStringLiteral("long.rtf"))));
    ASSERT_EQ(windows().size(), 3u);
    VekDocument &document = windows().back()->document();
    ASSERT_GT(document.objects().size(), 1u);
    // One linked box per page, so the object count equals the page count.
    EXPECT_EQ(document.numberOfPages(), int(document.objects().size()));
    // groupWithNext links each box to the next; only the last box has no next.
    EXPECT_TRUE(document.objects().front()->groupWithNext());
    EXPECT_FALSE(document.objects().back()->groupWithNext());
    EXPECT_TRUE(windows().back()->vekView().objectIsSelected(*document.objects().front()));
    EXPECT_TRUE(dialogs.alerts.isEmpty());
}

TEST_F(ShellTest, AnRtfFileOpensOnItsOwnPaperWithItsHeader)
{
    // A landscape file: the window's pages lie landscape within the file's margins, and its
    // header, right-aligned, is the document's right header cell with the page number.
    writeFile(path(QStringLiteral("wide.rtf")),
              "{\\rtf1\\ansi\\paperw16838\\paperh11906\\landscape\\margl1440\\margr1440\\margt1080\\margb1080"
              "{\\header\\pard\\qr Sheet {\\chpgn}\\par}Wide text}");
    EXPECT_TRUE(controller->applicationOpenFile(path(QStringLiteral("wide.rtf"))));
    ASSERT_EQ(windows().size(), 1u);
    VekDocument &document = windows().back()->document();
    const PrintInfo &info = document.printInfo();
    EXPECT_EQ(info.orientation, PrintInfo::Orientation::Landscape);
    // RTF sizes are in twips, 20 to a point: paperw 16838 is 841.9 pt and paperh 11906 is 595.3
    // pt, while margl 1440 is 72 and margt 1080 is 54.
    EXPECT_NEAR(info.orientedPaperSize().width, 841.9, 0.5);
    EXPECT_NEAR(info.orientedPaperSize().height, 595.3, 0.5);
    EXPECT_EQ(info.leftMargin, 72);
    EXPECT_EQ(info.topMargin, 54);
    // The width left is 841.9 − 72 − 72 = 697.9, which is over 690, and the height left is 595.3 −
    // 54 − 54 = 487.3, which is under 490.
    EXPECT_GT(document.drawAreaSizePerPage().width, 690);
    EXPECT_LT(document.drawAreaSizePerPage().height, 490);
    ASSERT_TRUE(document.addBorder());
    // Page 2 of 3 at width 600: \chpgn becomes "2", and the leading tab puts the text in the right
    // header cell.
    const std::optional<AttributedString> header = pageHeader(
        document, pageVariablesFor(document, 2, 3, QStringLiteral("wide.rtf")), 600);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->string(), QStringLiteral("\tSheet 2"));
    EXPECT_FALSE(pageFooter(document, pageVariablesFor(document, 2, 3, QStringLiteral("wide.rtf")), 600));
    EXPECT_TRUE(dialogs.alerts.isEmpty());
}

TEST_F(ShellTest, TheUsersOwnSvgDrawingsReadPicturesFromAnyFolder)
{
    // A drawing in a folder of its own links to a picture beside that folder, by a relative
    // path and by a file URL: opened and placed in the window, both pictures are read, and
    // nothing is said.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("drawing")));
    writeFile(path(QStringLiteral("outside.png")), pngOfSize(10, 10));
    const QString drawing = path(QStringLiteral("drawing/page.svg"));
    // The first image refers to ../outside.png, relative to drawing/; the second refers to the
    // same picture by a file URL.
    writeFile(drawing, "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
                       "<image width='10' height='10' href='../outside.png'/><image x='20' width='10' height='10' "
                       "href='"
                           + QUrl::fromLocalFile(path(QStringLiteral("outside.png"))).toEncoded() + "'/></svg>");
    const auto images = [this] {
        const auto &objects = windows().back()->document().objects();
        return std::count_if(objects.begin(), objects.end(),
                             [](const auto &object) { return object->className() == "VekObjImage"; });
    };
    EXPECT_TRUE(controller->applicationOpenFile(drawing));
    ASSERT_EQ(windows().size(), 1u);
    EXPECT_EQ(images(), 2);
    QString error;
    // Placing the same drawing on the page adds its two images again, for four in all.
    EXPECT_TRUE(windows().back()->vekView().drops().placeFileOnCurrentPage(drawing, &error)) << error.toStdString();
    EXPECT_EQ(images(), 4);
    EXPECT_TRUE(dialogs.alerts.isEmpty());
}

TEST_F(ShellTest, AnSvgImportThatCutsTextOpensAndSaysWhatWasLeftOut)
{
    // More text than the import keeps: the drawing opens, and an alert names the file and the cut.
    const QByteArray text(1000000 + 50, 'a');
    writeFile(path(QStringLiteral("long.svg")),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\">"
              "<rect width=\"10\" height=\"10\"/><text x=\"5\" y=\"20\">"
                  + text + "</text></svg>");
    EXPECT_TRUE(controller->applicationOpenFile(path(QStringLiteral("long.svg"))));
    ASSERT_EQ(windows().size(), 1u);
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_TRUE(dialogs.alerts[0].contains(QStringLiteral("\"long.svg\"")));
    EXPECT_TRUE(dialogs.alerts[0].contains(QStringLiteral("50 more characters were left out")));
}
