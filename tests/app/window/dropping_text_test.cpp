// Text a user drops on the canvas: text files become text boxes, and text dropped on a
// selected path runs along it; each is one undo step.
#include "tests/app/window/window_driver.h"

#include "document/vek_document.h"
#include "model/vek_obj_path.h"
#include "model/vek_obj_text.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

namespace {

// A drag that enters the canvas at the point and is dropped there.
void dropOn(CanvasDriver &canvas, QMimeData *mime, Point at)
{
    const QPoint p = canvas.at(at.x, at.y);
    QDragEnterEvent enter(p, Qt::CopyAction, mime, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas.canvas(), &enter);
    // A real drag delivers the drop only after the canvas accepts the enter, so this data must be
    // accepted before the drop is sent.
    ASSERT_TRUE(enter.isAccepted());
    // The event does not own the mime data; the caller deletes it after the drop.
    QDropEvent drop(QPointF(p), Qt::CopyAction, mime, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas.canvas(), &drop);
    // Lets any work the drop handler posted run before the caller looks at the document.
    QCoreApplication::processEvents();
}

void write(const QString &path, const QByteArray &bytes)
{
    // A failed ASSERT here returns from this helper only. The file closes when it leaves scope, so
    // the bytes are on disk before a drop reads them.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}   // namespace

TEST_F(WindowTest, DroppedTextFilesBecomeTextBoxes)
{
    VekDocumentWindow &window = start();
    CanvasDriver canvas(window);
    // letter.rtfd is a folder holding TXT.rtf; its case expects "Folder text", so a dropped folder
    // of this kind is read through the rich text file inside it.
    QDir(folder.path()).mkdir(QStringLiteral("letter.rtfd"));
    write(path(QStringLiteral("letter.rtfd/TXT.rtf")), "{\\rtf1\\ansi Folder text}");
    write(path(QStringLiteral("note.txt")), "Plain words");
    // The upper-case extension must still be read as rich text: the expected string has no RTF
    // markup.
    write(path(QStringLiteral("memo.RTF")), "{\\rtf1\\ansi Rich words}");
    // The expected "Web words" keeps the words of the bold part but none of the tags.
    write(path(QStringLiteral("page.html")), "<html><body><p>Web <b>words</b></p></body></html>");
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("note.txt"), QStringLiteral("Plain words")},
        {QStringLiteral("memo.RTF"), QStringLiteral("Rich words")},
        {QStringLiteral("page.html"), QStringLiteral("Web words")},
        {QStringLiteral("letter.rtfd"), QStringLiteral("Folder text")}};
    for (const auto &[file, text] : cases) {
        SCOPED_TRACE(file.toStdString());
        auto *mime = new QMimeData;
        mime->setUrls({QUrl::fromLocalFile(path(file))});
        dropOn(canvas, mime, {60, 80});
        // Each pass starts empty, because the previous pass undid its box, so exactly one object
        // means one text box per dropped file.
        ASSERT_EQ(window.document().objects().size(), 1u);
        const auto *box = dynamic_cast<VekObjText *>(window.document().objects().front().get());
        ASSERT_TRUE(box);
        EXPECT_EQ(box->contents().string().trimmed(), text);
        // One undo must remove the box, which shows the drop was a single undo step and clears the
        // document for the next case.
        window.document().undoManager()->undo();
        EXPECT_TRUE(window.document().objects().empty());
        delete mime;
    }
}

TEST_F(WindowTest, TextDroppedOnASelectedPathRunsAlongItAndUndoes)
{
    VekDocumentWindow &window = start();
    CanvasDriver canvas(window);
    // drawRectangle yields a path object, which the next lines check.
    drawRectangle(canvas, {40, 40}, {240, 140});
    ASSERT_EQ(window.document().objects().size(), 1u);
    auto *path = dynamic_cast<VekObjPath *>(window.document().objects().front().get());
    ASSERT_TRUE(path);
    ASSERT_FALSE(path->attStringForPath());
    // The path must be selected; otherwise dropped text becomes a text box instead of running
    // along the path.
    canvas.view.selectObjectExclusively(window.document().objects().front());
    QCoreApplication::processEvents();
    auto *mime = new QMimeData;
    mime->setText(QStringLiteral("along the edge"));
    // (140, 90) is the middle of the rectangle drawn from (40, 40) to (240, 140).
    dropOn(canvas, mime, {140, 90});
    ASSERT_TRUE(path->attStringForPath());
    EXPECT_EQ(path->attStringForPath()->string(), QStringLiteral("along the edge"));
    ASSERT_TRUE(window.document().undoManager()->canUndo());
    window.document().undoManager()->undo();
    EXPECT_FALSE(path->attStringForPath());
    // Redo must give the text back to the same path object.
    window.document().undoManager()->redo();
    ASSERT_TRUE(path->attStringForPath());
    delete mime;
}
