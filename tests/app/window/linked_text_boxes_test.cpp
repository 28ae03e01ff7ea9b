// Linked text boxes as a user meets them: new objects land in front of everything, turning
// on "Linked with next" asks before the overflow flows into a box with text of its own,
// Arrange > Link to... and a click choose the next box (Esc gives up, a box that would break
// a chain is refused with a message), a joined text keeps to its box while the box in front
// is edited, the canvas shows where each chain goes while exports do not, and every link is
// one step that Undo and Redo replay exactly.
#include "tests/app/window/window_driver.h"

#include "document/vek_document.h"
#include "export/export_dispatch.h"
#include "model/text/vek_text_view.h"
#include "model/vek_obj_text.h"
#include "panels/obj_info/vek_obj_info_controller.h"
#include "platform/foundation/undo_manager.h"
#include "tests/support/gtest_waits.h"
#include "tests/support/linked_boxes.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

namespace {

using namespace linked_boxes;

const QString Paragraph = numberedWords(120, QStringLiteral("w"));

// The stacking order, front-most first.
std::vector<const VekObject *> orderOf(const VekDocument &document)
{
    std::vector<const VekObject *> order;
    for (const auto &o : document.objects())
        order.push_back(o.get());
    return order;
}

// The set-up is not undoable.
void settleSetUp(VekDocument &document)
{
    QCoreApplication::processEvents();
    document.undoManager()->removeAllActions();
}

// The link colour of the canvas's marks, over white and half covered: strongly blue.
bool isLinkBlue(QRgb pixel)
{
    return qBlue(pixel) > 180 && qRed(pixel) < 140 && qBlue(pixel) - qRed(pixel) > 70;
}

int bluePixels(const QImage &image, const QRect &area)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += isLinkBlue(image.pixel(x, y));
    return count;
}

// Pixels dark enough to be text over white.
int darkPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += qGray(image.pixel(x, y)) < 100;
    return count;
}

// Collects the areas the widget paints.
class PaintedAreas : public QObject {
public:
    explicit PaintedAreas(QWidget *widget) { widget->installEventFilter(this); }
    bool covers(const QRect &area) const { return (QRegion(area) - region).isEmpty(); }
    QRegion region;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

class LinkedBoxesWindow : public WindowTest {
protected:
    // Undo and Redo with their keys, as often as there are steps, retrace the stored states.
    static void undoAllThenRedoAll(CanvasDriver &canvas, const PropertyList &before, const PropertyList &after)
    {
        const VekDocument &document = canvas.window.document();
        ::undoAllThenRedoAll(
            canvas, [&] { EXPECT_EQ(objectsAsStored(document), before); },
            [&] { EXPECT_EQ(objectsAsStored(document), after); });
    }
    // Arrange > Link to... (enabled for one selected text box).
    static void chooseLinkTo(VekDocumentWindow &window)
    {
        QAction *item = menuItem(window, QStringLiteral("Arrange"), QStringLiteral("Link to..."));
        ASSERT_TRUE(item);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        QCoreApplication::processEvents();
    }
    static void clickMiddleOf(CanvasDriver &canvas, const VekObject &object)
    {
        const Rect b = object.bounds();
        canvas.click(b.midX(), b.midY());
    }
    // A canvas rectangle in the viewport's pixels.
    static QRect pixelsOf(const CanvasDriver &canvas, const Rect &r)
    {
        return QRect(canvas.at(r.minX(), r.minY()), canvas.at(r.maxX(), r.maxY()));
    }
    // A note linked to an empty box below it; the user types " Bring" at the note's end and
    // puts a box break before "Bring" (Format > Text > Insert Box Break, by its keys).
    struct BrokenNote {
        std::shared_ptr<VekObjText> note, next;
        PropertyList before;
        Rect grownNote;   // the note's bounds before the break
    };
    BrokenNote breakANote(CanvasDriver &canvas, const Rect &noteBounds, const Rect &nextBounds)
    {
        VekDocument &document = canvas.window.document();
        BrokenNote story;
        story.note = addBoxBehind(document, noteBounds, QStringLiteral("Fireworks on Sunday night."));
        story.next = addBoxBehind(document, nextBounds, QString());
        story.note->setGroupWithNext(true);
        settleSetUp(document);
        story.before = objectsAsStored(document);
        canvas.doubleClick(story.note->bounds().minX() + 20, story.note->bounds().minY() + 8);
        EXPECT_EQ(canvas.view.editingObject(), story.note);
        canvas.key(Qt::Key_End);
        canvas.type(QStringLiteral(" Bring"));
        story.grownNote = story.note->bounds();
        for (int i = 0; i < 5; ++i)
            canvas.key(Qt::Key_Left);
        canvas.key(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
        return story;
    }
};

}   // namespace

TEST_F(LinkedBoxesWindow, NewObjectsGoInFrontWhateverWasDeselectedOrAbandonedBefore)
{
    VekDocumentWindow &window = start();
    CanvasDriver canvas(window);
    VekDocument &document = window.document();
    const auto typeBoxAt = [&](float x, float y, const QString &text) {
        chooseTool(QStringLiteral("Text"));
        canvas.click(x, y);
        canvas.type(text);
        chooseTool(QStringLiteral("Arrow"));
        canvas.click(500, 500);   // ends the editing and deselects the box
    };
    typeBoxAt(40, 40, QStringLiteral("First"));
    ASSERT_EQ(document.objects().size(), 1u);
    const auto first = document.objects().front();

    // Typed wholly below the box deselected last, the new box still goes to the front.
    typeBoxAt(40, 200, QStringLiteral("Second"));
    ASSERT_EQ(document.objects().size(), 2u);
    const auto second = document.objects().front();
    EXPECT_NE(second.get(), first.get()) << "the new box went behind the one deselected before";

    // A text box left empty goes again and leaves the order as it was; the next one goes to
    // the front too.
    chooseTool(QStringLiteral("Text"));
    canvas.click(300, 60);
    chooseTool(QStringLiteral("Arrow"));
    canvas.click(500, 500);
    EXPECT_EQ(orderOf(document), (std::vector<const VekObject *>{second.get(), first.get()}));
    typeBoxAt(40, 300, QStringLiteral("Third"));
    ASSERT_EQ(document.objects().size(), 3u);
    EXPECT_EQ(orderOf(document),
              (std::vector<const VekObject *>{document.objects().front().get(), second.get(), first.get()}));
}

TEST_F(LinkedBoxesWindow, LinkedWithNextInObjectInfoAsksBeforeTheOverflowGoesIntoABoxWithText)
{
    VekDocumentWindow &window = start();
    CanvasDriver canvas(window);
    VekDocument &document = window.document();
    const auto paragraph = addBoxBehind(document, Rect(40, 40, 160, 40), Paragraph);
    const auto title = addBoxBehind(document, Rect(40, 160, 160, 40), QStringLiteral("Summer"));
    settleSetUp(document);
    const PropertyList before = objectsAsStored(document);

    clickMiddleOf(canvas, *paragraph);
    menuItem(window, QStringLiteral("Window"), QStringLiteral("Open Object Info Panel"))->trigger();
    VekObjInfoController &inspector = VekObjInfoController::sharedObjInfoController();
    QTRY_VERIFY(inspector.isVisible());
    auto *tabs = inspector.findChild<QTabWidget *>(QStringLiteral("tabs"));
    ASSERT_TRUE(tabs);
    for (QWidget *w = inspector.linkedWithNextCheck; w; w = w->parentWidget())
        if (tabs->indexOf(w) >= 0)
            tabs->setCurrentWidget(w);
    QCheckBox *linked = inspector.linkedWithNextCheck;
    ASSERT_TRUE(linked->isEnabled());
    const auto clickLinked = [&] { QTest::mouseClick(linked, Qt::LeftButton, {}, QPoint(6, linked->height() / 2)); };

    const QString question = pressInMessage(clickLinked, QStringLiteral("Don't Link"));
    EXPECT_TRUE(question.contains(QStringLiteral("Summer"))) << question.toStdString();
    QCoreApplication::processEvents();
    EXPECT_FALSE(linked->isChecked());
    EXPECT_EQ(objectsAsStored(document), before);
    EXPECT_NE(document.undoManager()->undoActionName(), QStringLiteral("Link Text Boxes"));

    pressInMessage(clickLinked, QStringLiteral("Join the Texts"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(linked->isChecked());
    EXPECT_TRUE(paragraph->groupWithNext());
    EXPECT_EQ(paragraph->contents().string() + title->contents().string(),
              Paragraph + QChar(BoxBreakCharacter) + QStringLiteral("Summer"));
    EXPECT_GT(title->contents().length(), 6);
    EXPECT_EQ(document.undoManager()->undoActionName(), QStringLiteral("Link Text Boxes"));
    undoAllThenRedoAll(canvas, before, objectsAsStored(document));
    inspector.hide();
}

TEST_F(LinkedBoxesWindow, ObjectInfosLinkToButtonLetsAClickChooseTheNextBox)
{
    VekDocumentWindow &window = start();
    CanvasDriver canvas(window);
    VekDocument &document = window.document();
    const auto paragraph = addBoxBehind(document, Rect(40, 40, 160, 40), Paragraph);
    const auto title = addBoxBehind(document, Rect(40, 160, 160, 40), QStringLiteral("Summer"));
    const auto empty = addBoxBehind(document, Rect(260, 40, 160, 300), QString());
    settleSetUp(document);
    const PropertyList before = objectsAsStored(document);

    clickMiddleOf(canvas, *paragraph);
    menuItem(window, QStringLiteral("Window"), QStringLiteral("Open Object Info Panel"))->trigger();
    VekObjInfoController &inspector = VekObjInfoController::sharedObjInfoController();
    QTRY_VERIFY(inspector.isVisible());
    auto *tabs = inspector.findChild<QTabWidget *>(QStringLiteral("tabs"));
    ASSERT_TRUE(tabs);
    for (QWidget *w = inspector.linkToButton; w; w = w->parentWidget())
        if (tabs->indexOf(w) >= 0)
            tabs->setCurrentWidget(w);
    ASSERT_TRUE(inspector.linkToButton->isEnabled());
    QTest::mouseClick(inspector.linkToButton, Qt::LeftButton);
    EXPECT_EQ(canvas.view.textLinks().boxBeingLinked(), paragraph);
    clickMiddleOf(canvas, *empty);
    EXPECT_EQ(paragraph->connectedTextObject(), empty);
    EXPECT_EQ(title->contents().string(), QStringLiteral("Summer"));
    EXPECT_EQ(document.undoManager()->undoActionName(), QStringLiteral("Link Text Boxes"));
    undoAllThenRedoAll(canvas, before, objectsAsStored(document));
    inspector.hide();
}

TEST_F(LinkedBoxesWindow, LinkToAndAClickChooseTheNextBoxAndRefuseWhatWouldBreakAChain)
{
    VekDocumentWindow &window = start();
    CanvasDriver canvas(window);
    VekDocument &document = window.document();
    const auto paragraph = addBoxBehind(document, Rect(40, 40, 160, 40), Paragraph);
    const auto title = addBoxBehind(document, Rect(40, 160, 160, 40), QStringLiteral("Summer"));
    const auto empty = addBoxBehind(document, Rect(260, 40, 160, 300), QString());
    settleSetUp(document);
    const PropertyList before = objectsAsStored(document);
    const QString paragraphText = paragraph->contents().string();

    // Esc gives up: the next click selects as usual.
    clickMiddleOf(canvas, *paragraph);
    chooseLinkTo(window);
    EXPECT_EQ(canvas.view.textLinks().boxBeingLinked(), paragraph);
    EXPECT_EQ(canvas.canvas()->cursor().shape(), Qt::PointingHandCursor);
    canvas.key(Qt::Key_Escape);
    EXPECT_FALSE(canvas.view.textLinks().boxBeingLinked());
    clickMiddleOf(canvas, *empty);
    EXPECT_EQ(objectsAsStored(document), before);
    EXPECT_TRUE(canvas.view.objectIsSelected(*empty));

    // The paragraph flows into the empty box; the title keeps its text.
    clickMiddleOf(canvas, *paragraph);
    chooseLinkTo(window);
    clickMiddleOf(canvas, *empty);
    EXPECT_EQ(paragraph->connectedTextObject(), empty);
    EXPECT_EQ(title->contents().string(), QStringLiteral("Summer"));
    EXPECT_EQ(paragraph->contents().string() + empty->contents().string(), paragraphText);
    EXPECT_FALSE(empty->contents().string().isEmpty());
    EXPECT_EQ(document.undoManager()->undoActionName(), QStringLiteral("Link Text Boxes"));
    const PropertyList linked = objectsAsStored(document);

    // The paragraph itself would make the chain run in a circle: refused with a message.
    const QString refusal = pressInMessage(
        [&] {
            clickMiddleOf(canvas, *empty);
            chooseLinkTo(window);
            clickMiddleOf(canvas, *paragraph);
        },
        QStringLiteral("OK"));
    EXPECT_TRUE(refusal.contains(QStringLiteral("circle"))) << refusal.toStdString();
    EXPECT_EQ(objectsAsStored(document), linked);

    // The title holds text: asked, and left alone when the user says so.
    const QString question = pressInMessage(
        [&] {
            clickMiddleOf(canvas, *empty);
            chooseLinkTo(window);
            clickMiddleOf(canvas, *title);
        },
        QStringLiteral("Don't Link"));
    EXPECT_TRUE(question.contains(QStringLiteral("Summer"))) << question.toStdString();
    EXPECT_EQ(objectsAsStored(document), linked);

    undoAllThenRedoAll(canvas, before, linked);
}

// Joined by linking, the next box's text keeps to its box while the user types and deletes
// in the box in front, which has room to spare: a box break ends the box in front. The user
// makes one with Format > Text > Insert Box Break, and what follows it goes on in the next box.
TEST_F(LinkedBoxesWindow, JoinedTextKeepsToItsBoxWhileTheBoxInFrontIsEdited)
{
    VekDocumentWindow &window = start();
    CanvasDriver canvas(window);
    VekDocument &document = window.document();
    const QString night = QStringLiteral("Fireworks on Sunday night.");
    const QString brk = QString(QChar(BoxBreakCharacter));
    const auto note = addBoxBehind(document, Rect(40, 40, 300, 160), night);
    const auto title = addBoxBehind(document, Rect(40, 260, 300, 60), QStringLiteral("Summer"));
    settleSetUp(document);
    const PropertyList before = objectsAsStored(document);

    clickMiddleOf(canvas, *note);
    pressInMessage(
        [&] {
            chooseLinkTo(window);
            clickMiddleOf(canvas, *title);
        },
        QStringLiteral("Join the Texts"));
    QCoreApplication::processEvents();
    ASSERT_EQ(note->connectedTextObject(), title);
    EXPECT_EQ(note->contents().string(), night + brk);
    EXPECT_EQ(title->contents().string(), QStringLiteral("Summer"));

    // Into the note's first line, to its end (before the break), and out again.
    const auto editNoteAtItsEnd = [&] {
        canvas.doubleClick(note->bounds().minX() + 20, note->bounds().minY() + 8);
        ASSERT_EQ(canvas.view.editingObject(), note);
        canvas.key(Qt::Key_End);
    };
    const auto endEditing = [&] {
        canvas.click(500, 500);
        ASSERT_FALSE(canvas.view.editingObject());
    };
    editNoteAtItsEnd();
    canvas.type(QStringLiteral(" Bring a blanket."));
    for (int i = 0; i < 11; ++i)
        canvas.key(Qt::Key_Backspace);
    endEditing();
    EXPECT_EQ(note->contents().string(), night + QStringLiteral(" Bring") + brk);
    EXPECT_EQ(title->contents().string(), QStringLiteral("Summer"));

    QAction *item = menuItem(window, QStringLiteral("Format"), QStringLiteral("Insert Box Break"));
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Return)));
    activate(window);   // the menus' keys reach the active window: the message above had it
    editNoteAtItsEnd();
    for (int i = 0; i < 5; ++i)
        canvas.key(Qt::Key_Left);
    canvas.key(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(document.undoManager()->undoActionName(), QStringLiteral("Insert Box Break"));
    endEditing();
    EXPECT_EQ(note->contents().string(), night + QStringLiteral(" ") + brk);
    EXPECT_EQ(title->contents().string(), QStringLiteral("Bring") + brk + QStringLiteral("Summer"));

    undoAllThenRedoAll(canvas, before, objectsAsStored(document));
}

// While the note is still being edited, the text after a box break stands in the next box,
// and the editing goes on there, at the start: what is typed next comes before "Bring".
TEST_F(LinkedBoxesWindow, ABoxBreakSendsTheTextAfterItIntoTheNextBoxAtOnce)
{
    VekDocumentWindow &window = start();
    CanvasDriver canvas(window);
    const BrokenNote story = breakANote(canvas, Rect(40, 40, 300, 160), Rect(120, 260, 300, 100));
    const QString brk = QString(QChar(BoxBreakCharacter));
    EXPECT_EQ(window.document().undoManager()->undoActionName(), QStringLiteral("Insert Box Break"));
    EXPECT_EQ(story.note->contents().string(), QStringLiteral("Fireworks on Sunday night. ") + brk);
    EXPECT_EQ(story.next->contents().string(), QStringLiteral("Bring"));
    ASSERT_EQ(canvas.view.editingObject(), story.next);

    // Drawn so: "Bring" in the next box, nothing under the note's first line.
    canvas.view.viewport()->repaint();
    const QImage shot = canvas.canvas()->grab().toImage();
    const Rect note = story.note->bounds(), next = story.next->bounds();
    EXPECT_GT(darkPixels(shot, pixelsOf(canvas, Rect(next.minX(), next.minY(), 60, 20))), 20);
    EXPECT_EQ(darkPixels(shot, pixelsOf(canvas, Rect(note.minX() + 2, note.minY() + 18, note.width() - 4, 60))), 0);

    canvas.type(QStringLiteral("Warm "));
    EXPECT_EQ(story.next->contents().string(), QStringLiteral("Warm Bring"));
    EXPECT_EQ(canvas.view.editingObject(), story.next);

    const PropertyList after = objectsAsStored(window.document());
    undoAllThenRedoAll(canvas, story.before, after);
}

// The note grew by a line while "Bring" was typed into it; the break sends "Bring" on and
// the note back to its size, and with it the start of the link's arrow. Redoing the break
// after undoing it redraws the arrow where it was and where it goes, and the insertion point
// where it stood.
TEST_F(LinkedBoxesWindow, RedoingABoxBreakRedrawsTheLinkAndTheInsertionPoint)
{
    VekDocumentWindow &window = start();
    CanvasDriver canvas(window);
    const Rect noteBounds(40, 40, 190, 20);
    const BrokenNote story = breakANote(canvas, noteBounds, Rect(430, 420, 110, 60));
    ASSERT_GT(story.grownNote.height(), noteBounds.height());
    ASSERT_EQ(story.note->bounds(), noteBounds);
    ASSERT_EQ(canvas.view.editingObject(), story.next);
    canvas.key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(story.note->bounds(), story.grownNote);
    ASSERT_EQ(canvas.view.editingObject(), story.next);
    canvas.view.viewport()->repaint();
    const Rect caret = story.next->editor()->selectionBounds();
    ASSERT_NE(caret, Rect());

    PaintedAreas painted(canvas.canvas());
    canvas.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(story.note->bounds(), noteBounds);
    QCoreApplication::processEvents();
    EXPECT_TRUE(painted.covers(pixelsOf(canvas, caret)));
    const Point into = story.next->bounds().origin;
    for (const Rect &note : {story.grownNote, noteBounds})
        EXPECT_TRUE(painted.covers(
            pixelsOf(canvas, Rect(note.maxX(), note.maxY(), into.x - note.maxX(), into.y - note.maxY()))));

    // What the window shows is what a full redraw gives (but for the rounding of edges).
    const QImage shown = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QRect viewport(canvas.canvas()->mapTo(&window, QPoint(0, 0)), canvas.canvas()->size());
    const QImage fresh = canvas.canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(fresh.size(), viewport.size());
    EXPECT_EQ(differingShare(shown.copy(viewport), fresh), 0);
}

TEST_F(LinkedBoxesWindow, TheCanvasShowsWhereAChainGoesAndExportsDoNot)
{
    VekDocumentWindow &window = start();
    CanvasDriver canvas(window);
    VekDocument &document = window.document();
    const auto paragraph = addBoxBehind(document, Rect(40, 40, 160, 40), Paragraph);
    const auto next = addBoxBehind(document, Rect(260, 200, 160, 300), QString());
    paragraph->setGroupWithNext(true);
    settleSetUp(document);
    canvas.view.viewport()->repaint();
    QCoreApplication::processEvents();

    // The marks at the paragraph's bottom-right and the next box's top-left corners, and the
    // arrow half way between them.
    const QImage shot = canvas.canvas()->grab().toImage();
    const auto around = [&](float x, float y) { return QRect(canvas.at(x, y) - QPoint(6, 6), QSize(13, 13)); };
    EXPECT_GT(bluePixels(shot, around(200, 80)), 5);
    EXPECT_GT(bluePixels(shot, around(260, 200)), 5);
    EXPECT_GT(bluePixels(shot, around(230, 140)), 0);

    ExportRequest request;
    request.path = path(QStringLiteral("page.png"));
    request.format = FileFormat::Png;
    request.background = Qt::white;
    QString error;
    ASSERT_TRUE(saveArea(document, request, &error)) << error.toStdString();
    const QImage exported(request.path);
    ASSERT_FALSE(exported.isNull());
    EXPECT_EQ(bluePixels(exported, exported.rect()), 0);
}

// The last box of a chain that cannot show all the text flowed into it says so with a mark
// on its bottom-right corner, drawn as the links are; with room for all of it, the mark goes.
TEST_F(LinkedBoxesWindow, TheLastBoxOfAChainMarksTheTextItCannotShow)
{
    VekDocumentWindow &window = start();
    CanvasDriver canvas(window);
    VekDocument &document = window.document();
    const auto paragraph = addBoxBehind(document, Rect(40, 40, 160, 40), Paragraph);
    const auto next = addBoxBehind(document, Rect(260, 200, 160, 60), QString());
    paragraph->setGroupWithNext(true);
    settleSetUp(document);
    const auto markAtCornerOf = [&](const VekObjText &box) {
        canvas.view.viewport()->repaint();
        QCoreApplication::processEvents();
        const QImage shot = canvas.canvas()->grab().toImage();
        const Rect b = box.bounds();
        return bluePixels(shot, QRect(canvas.at(b.maxX(), b.maxY()) - QPoint(6, 6), QSize(13, 13))) > 5;
    };
    ASSERT_FALSE(next->showsAllItsText());
    EXPECT_TRUE(markAtCornerOf(*next));

    next->setBounds(Rect(260, 200, 160, 600));
    ASSERT_TRUE(next->showsAllItsText());
    EXPECT_FALSE(markAtCornerOf(*next));
}

TEST_F(LinkedBoxesWindow, ADuplicatedLinkedBoxDoesNotFlowIntoTheBoxesBehindIt)
{
    VekDocumentWindow &window = start();
    CanvasDriver canvas(window);
    VekDocument &document = window.document();
    const auto paragraph = addBoxBehind(document, Rect(40, 40, 160, 40), Paragraph);
    const auto next = addBoxBehind(document, Rect(260, 40, 160, 300), QString());
    paragraph->setGroupWithNext(true);
    settleSetUp(document);
    const QString kept = paragraph->contents().string(), flowed = next->contents().string();
    ASSERT_FALSE(flowed.isEmpty());

    clickMiddleOf(canvas, *paragraph);
    menuItem(window, QStringLiteral("Edit"), QStringLiteral("Duplicate"))->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(document.objects().size(), 3u);
    auto copy = std::dynamic_pointer_cast<VekObjText>(document.objects().front());
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->groupWithNext());
    // Made narrower, the copy keeps its overflow: the chain's boxes keep their texts.
    copy->setBounds(Rect(copy->bounds().origin.x, copy->bounds().origin.y, 60, 20));
    EXPECT_EQ(paragraph->contents().string(), kept);
    EXPECT_EQ(next->contents().string(), flowed);
    EXPECT_EQ(copy->contents().string(), kept);
}
