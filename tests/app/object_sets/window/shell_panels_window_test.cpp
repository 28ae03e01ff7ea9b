// The shell's panels driven as a user drives them: the object-set palette (picking an item
// and drawing it, dragging a selection into it and an item onto another document, renaming
// and deleting a set, a set whose file reads only in part) and the memo, which survives a
// restart.
#include "tests/app/window/window_driver.h"

#include "app/object_sets/object_set_palette.h"
#include "app/tool_controller.h"
#include "canvas/ui/vek_view.h"
#include "tests/app/object_sets/partly_read_set.h"
#include "tests/support/golden_image.h"
#include "tests/support/gtest_waits.h"
#include "toolkit/ui/drag_session.h"
#include "toolkit/ui/plain_text.h"

#include <QClipboard>
#include <QComboBox>
#include <QDrag>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>

namespace {

// Presses the button of the question (or alert) the next action puts up; its text goes to
// `text` when given.
void answerQuestion(const QString &button, QString *text = nullptr)
{
    // The box is modal, so the action that shows it blocks in its own event loop; this 20 ms timer
    // must therefore be armed before that action, and it finds the box from inside that loop. It
    // deletes itself once it has handled a visible box.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, button, text] {
        // activeModalWidget may still be null, another kind of dialog, or a box not yet shown; in
        // each case the timer waits for its next tick.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped before the click, so a second box that the click brings up is not answered by
        // this same timer.
        poll->stop();
        poll->deleteLater();
        // The text is kept as "title|text", which is the form the partly-read-set test checks with
        // its "Object Sets|..." prefix.
        if (text)
            *text = box->windowTitle() + QLatin1Char('|') + box->text();
        for (QAbstractButton *b : box->buttons())
            if (b->text() == button) {
                b->click();
                return;
            }
        // When no button matches, the failure is recorded and the box is rejected, so the modal
        // loop ends and the test goes on instead of hanging.
        ADD_FAILURE() << "the question has no button " << button.toStdString();
        box->reject();
    });
    poll->start(20);
}

// Each test gets its own temporary folder holding the preferences file and the data folder. start
// and stop can be called again inside a test to act out a restart, and they read the same files
// each time.
class ShellPanels : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureWidgetApp();
        // Set before start so the controller looks for object sets under the temporary folder; the
        // partly-read-set test writes its file to data/Vekanto there for that reason.
        qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toLocal8Bit());
        start();
        // A drag goes where the test points it, as the user's pointer would take it.
        setDragPerformer([this](QDrag &drag) {
            QWidget *target = dropTarget;
            QDragEnterEvent enter(dropPoint, Qt::CopyAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            // An entered widget that refuses the drag gets no drop event, as with a real pointer,
            // and the drag reports IgnoreAction.
            if (!enter.isAccepted())
                return Qt::IgnoreAction;
            QDropEvent drop(QPointF(dropPoint), Qt::CopyAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &drop);
            // The drag reports the action the target chose, and only when the target accepted the
            // drop.
            return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
        });
    }
    void TearDown() override
    {
        // Cleared before stop because the performer captures this and must not outlive the
        // fixture.
        setDragPerformer({});
        stop();
    }
    // Builds the preferences from prefs.plist in the temporary folder, then the controller on
    // them, then finds the Tools palette by its title. A second call after stop reads what the
    // first run left, which both restart tests rely on.
    void start()
    {
        defaults = std::make_unique<UserDefaults>(folder.filePath(QStringLiteral("prefs.plist")));
        controller = std::make_unique<VekMainController>(*defaults);
        controller->startUp({});
        palette = visibleTopLevelTitled(QStringLiteral("Tools"));
        // Inside a void helper, ASSERT_TRUE returns only from start; the fatal failure is still
        // recorded for the test.
        ASSERT_TRUE(palette);
    }
    void stop()
    {
        // Windows are closed while the controller still exists. The controller is reset before
        // defaults because it was built holding *defaults.
        closeDocumentWindows(*controller);
        controller.reset();
        defaults.reset();
    }
    VekDocumentWindow *activeWindow(const QString &title)
    {
        VekDocumentWindow *window = nullptr;
        // QTRY_VERIFY returns from the enclosing function on timeout, so it runs in a void lambda;
        // window stays null when no window with that title appears in time.
        [&] { QTRY_VERIFY((window = visibleDocumentWindowTitled(title))); }();
        if (!window)
            return nullptr;
        window->activateWindow();
        waitForExposure(*window);
        return window;
    }
    // Where a page point lies on the window's canvas (100 % zoom).
    static QPoint onCanvas(VekDocumentWindow &window, float x, float y)
    {
        VekView *view = window.findChild<VekView *>();
        const QPoint inWindow = view->viewport()->mapTo(&window, QPoint(0, 0));
        const Point origin = view->convertPointFromWindow(Point{float(inWindow.x()), float(inWindow.y())});
        return QPoint(qRound(x - origin.x), qRound(y - origin.y));
    }
    static QWidget *canvasOf(VekDocumentWindow &window) { return window.findChild<VekView *>()->viewport(); }
    QWidget &shapePanel() const { return controller->toolController().shapePanel(); }
    VekObjMatrix *objectMatrix() const { return shapePanel().findChild<VekObjMatrix *>(); }
    // The object tool chosen on the palette: the shape panel comes up with the sets.
    VekObjMatrix *chooseObjectTool()
    {
        // Clicking Object is what brings up the shape panel. The caller gets the matrix only after
        // the panel is visible and exposed, so clicks that follow land on painted cells.
        QTest::mouseClick(paletteButton(*palette, QStringLiteral("Object")), Qt::LeftButton);
        [&] { QTRY_VERIFY(shapePanel().isVisible()); }();
        waitForExposure(shapePanel());
        return objectMatrix();
    }
    static void clickCell(VekObjMatrix &matrix, int tag)
    {
        // cellRect is in viewport coordinates, so the click goes to the viewport and not to the
        // matrix widget.
        QTest::mouseClick(matrix.viewport(), Qt::LeftButton, {}, matrix.cellRect(tag).center());
    }

    // Removed with the fixture, along with everything a test writes under it.
    QTemporaryDir folder;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<VekMainController> controller;
    // Replaced on each start, because a restart builds a new palette window.
    QWidget *palette = nullptr;
    QWidget *dropTarget = nullptr;
    QPoint dropPoint;
};

TEST_F(ShellPanels, APickedItemIsWhatTheShapeToolDraws)
{
    VekDocumentWindow *window = activeWindow(QStringLiteral("Untitled"));
    ASSERT_TRUE(window);
    VekObjMatrix *matrix = chooseObjectTool();
    ASSERT_TRUE(matrix);
    EXPECT_EQ(matrix->currentSetName(), QStringLiteral("default"));
    // Tag 2 is the picked cell; the drawn path is later compared with it by element count only.
    clickCell(*matrix, 2);
    ASSERT_EQ(matrix->selectedTag(), 2);
    const BezierPath picked = matrix->selectedObjects().front()->bezierPath();

    // A drag from page (20, 20) to (120, 90), passing through (70, 60), spans 100 by 70, which is
    // the size the bounds check expects.
    drag(canvasOf(*window), onCanvas(*window, 20, 20), {onCanvas(*window, 70, 60), onCanvas(*window, 120, 90)});
    const VekDocument &document = window->document();
    ASSERT_EQ(document.objects().size(), 1u);
    const auto drawn = document.objects().front();
    EXPECT_EQ(drawn->className(), QStringLiteral("VekObjPath"));
    EXPECT_EQ(drawn->bounds(), Rect(20.5f, 20.5f, 100, 70));
    EXPECT_EQ(drawn->bezierPath().elementCount(), picked.elementCount());

    // Drawing the shape is one undo step, so one undo empties the page and one redo brings back
    // the same bounds.
    window->document().undoManager()->undo();
    EXPECT_TRUE(document.objects().empty());
    window->document().undoManager()->redo();
    ASSERT_EQ(document.objects().size(), 1u);
    EXPECT_EQ(document.objects().front()->bounds(), Rect(20.5f, 20.5f, 100, 70));
}

TEST_F(ShellPanels, ASelectionGoesIntoThePaletteAndFromThereOntoAnotherDocument)
{
    VekDocumentWindow *first = activeWindow(QStringLiteral("Untitled"));
    ASSERT_TRUE(first);
    VekObjMatrix *matrix = chooseObjectTool();
    clickCell(*matrix, 2);
    drag(canvasOf(*first), onCanvas(*first, 40, 40), {onCanvas(*first, 100, 80), onCanvas(*first, 160, 100)});
    ASSERT_EQ(first->document().objects().size(), 1u);
    const auto drawn = first->document().objects().front();
    // The item count is recorded before the addition, so the checks below can look for exactly one
    // more item.
    const int setSize = int(matrix->store().items(matrix->currentSetName()).size());

    // With the arrow the shape panel goes; Ctrl-dragging the drawing brings it back.
    QTest::mouseClick(paletteButton(*palette, QStringLiteral("Arrow")), Qt::LeftButton);
    ASSERT_FALSE(shapePanel().isVisible());
    // The drop goes to cell 0, and it is set before the Ctrl-press because the performer reads it
    // when the drag starts.
    dropTarget = matrix->viewport();
    dropPoint = matrix->cellRect(0).center();
    menuItem(*first, QStringLiteral("Edit"), QStringLiteral("Select All"))->trigger();
    // The point (100, 70) lies inside the drawing, which spans page (40, 40) to (160, 100). With
    // Ctrl held, a press and release with no move between them is enough for the drag to run
    // through the performer.
    QTest::mousePress(canvasOf(*first), Qt::LeftButton, Qt::ControlModifier, onCanvas(*first, 100, 70));
    QTest::mouseRelease(canvasOf(*first), Qt::LeftButton, Qt::ControlModifier, onCanvas(*first, 100, 70));
    EXPECT_TRUE(shapePanel().isVisible());
    const ObjectSetItems &items = matrix->store().items(matrix->currentSetName());
    ASSERT_EQ(int(items.size()), setSize + 1);
    ASSERT_EQ(items.front().objects.size(), 1u);
    // The stored copy keeps the drawing's size but is moved to origin (1, 1), the same origin
    // partlyReadSet uses for its squares.
    EXPECT_EQ(items.front().objects.front()->bounds(), Rect(1, 1, drawn->bounds().width(), drawn->bounds().height()));
    EXPECT_EQ(matrix->selectedTag(), 0);
    EXPECT_EQ(first->document().objects().size(), 1u);   // the drawing stays where it was
    // The set's file holds the new item.
    ObjectSetStore reread(matrix->store().folder());
    reread.readAll();
    EXPECT_EQ(int(reread.items(matrix->currentSetName()).size()), setSize + 1);

    // The new item dragged out of its cell onto a second document.
    menuItem(*first, QStringLiteral("File"), QStringLiteral("New"))->trigger();
    // File > New makes the second window, titled "Untitled 2".
    VekDocumentWindow *second = activeWindow(QStringLiteral("Untitled 2"));
    ASSERT_TRUE(second);
    dropTarget = canvasOf(*second);
    dropPoint = onCanvas(*second, 200, 150);
    const QPoint cell = matrix->cellRect(0).center();
    QTest::mousePress(matrix->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseMove(matrix->viewport(), cell + QPoint(20, 20));
    // Here one move of (20, 20) after the press starts the drag; the colour list later needs two
    // moves.
    QTest::mouseRelease(matrix->viewport(), Qt::LeftButton, {}, cell + QPoint(20, 20));
    ASSERT_EQ(second->document().objects().size(), 1u);
    const auto placed = second->document().objects().front();
    // The placed copy's origin is the drop point, page (200, 150), while its size stays that of
    // the original drawing.
    EXPECT_EQ(placed->bounds().origin, Point(200, 150));
    EXPECT_EQ(placed->bounds().size, drawn->bounds().size);
    EXPECT_EQ(placed->bezierPath().elementCount(), drawn->bezierPath().elementCount());
    // The drop is a single undo step on the second document.
    second->document().undoManager()->undo();
    EXPECT_TRUE(second->document().objects().empty());
    second->document().undoManager()->redo();
    EXPECT_EQ(second->document().objects().size(), 1u);
}

TEST_F(ShellPanels, ASetIsRenamedByTypingItsNameAndDeletedByItsButton)
{
    ASSERT_TRUE(activeWindow(QStringLiteral("Untitled")));
    VekObjMatrix *matrix = chooseObjectTool();
    auto *setSelection = shapePanel().findChild<QComboBox *>(QStringLiteral("setSelection"));
    ASSERT_TRUE(setSelection && setSelection->lineEdit());
    const QString defaultFile = matrix->store().filePathFor(QStringLiteral("default"));
    ASSERT_TRUE(QFile::exists(defaultFile));

    // Selecting all first makes the typed name replace "default" instead of adding to it.
    setSelection->lineEdit()->selectAll();
    QTest::keyClicks(setSelection->lineEdit(), QStringLiteral("Shapes"));
    // The rename question is modal, so the answer is armed before Return is pressed.
    answerQuestion(QStringLiteral("Rename"));
    QTest::keyClick(setSelection->lineEdit(), Qt::Key_Return);
    QTRY_COMPARE(matrix->currentSetName(), QStringLiteral("Shapes"));
    // The combo still holds one entry: the set was renamed, not copied.
    EXPECT_EQ(setSelection->count(), 1);
    EXPECT_EQ(setSelection->currentText(), QStringLiteral("Shapes"));
    // The old file is gone and a file under the new name exists, so the file was renamed along
    // with the set.
    EXPECT_FALSE(QFile::exists(defaultFile));
    EXPECT_TRUE(QFile::exists(matrix->store().filePathFor(QStringLiteral("Shapes"))));
    // The chosen set's name is stored in the preferences under "selectedSet".
    EXPECT_EQ(controller->preferences().lastStatesForKey(QStringLiteral("selectedSet")).stringValue(),
              QStringLiteral("Shapes"));

    answerQuestion(QStringLiteral("Delete"));
    QTest::mouseClick(shapePanel().findChild<QToolButton *>(QStringLiteral("deleteSet")), Qt::LeftButton);
    // The last set gone, the default set is built again at once.
    QTRY_COMPARE(matrix->currentSetName(), QStringLiteral("default"));
    EXPECT_FALSE(QFile::exists(matrix->store().filePathFor(QStringLiteral("Shapes"))));
    // The default file's path exists again because the default set was rebuilt after the last set
    // was deleted.
    EXPECT_TRUE(QFile::exists(defaultFile));
    EXPECT_EQ(setSelection->currentText(), QStringLiteral("default"));
    // The rebuilt set comes up with an item selected that holds one object.
    EXPECT_EQ(matrix->selectedObjects().size(), 1u);
}

// A set file that reads only in part: the palette says so above the grid, and what it cannot
// show stays in the file through an addition, the document's undo and redo, and a restart.
TEST_F(ShellPanels, APartlyReadSetSaysSoAndItsFileKeepsWhatItCannotShow)
{
    const PartlyReadSet set = partlyReadSet();
    // The file is written where the palette reads its sets, under the XDG_DATA_HOME that SetUp
    // sets.
    const QString file = folder.filePath(QStringLiteral("data/Vekanto/Mixed.vekset"));
    ASSERT_TRUE(set.writeTo(file));
    // These are the entries without their previews, the same form setFileEntries returns, so the
    // comparisons below match like with like.
    const PropertyList whole = objectsOf(set.whole), mixed = objectsOf(set.mixed), alien = objectsOf(set.alien);
    // Before the palette starts, the file is checked to read back exactly as written.
    ASSERT_EQ(setFileEntries(file), (std::vector<PropertyList>{alien, whole, mixed}));
    VekDocumentWindow *window = activeWindow(QStringLiteral("Untitled"));
    ASSERT_TRUE(window);
    VekObjMatrix *matrix = chooseObjectTool();
    ASSERT_EQ(matrix->currentSetName(), QStringLiteral("Mixed"));
    // Two items are shown: the alien entry has no readable object and is left out, and the mixed
    // entry shows only its square.
    ASSERT_EQ(matrix->store().items(QStringLiteral("Mixed")).size(), 2u);
    auto *note = shapePanel().findChild<QLabel *>(QStringLiteral("leftOutNote"));
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isVisible());
    // The "2 entries" are the alien entry and the mixed entry, whose unknown object is kept in the
    // file.
    EXPECT_TRUE(note->text().startsWith(
        QStringLiteral("The set Mixed keeps what it cannot show: 2 entries, unchanged in its file.")))
        << note->text().toStdString();
    // All of the line shows inside the panel, the grid below it.
    EXPECT_GE(note->height(), note->heightForWidth(note->width()));
    // The note's whole rectangle lies inside the panel, and the grid's top row sits below the
    // note's last row.
    EXPECT_TRUE(shapePanel().rect().contains(QRect(note->mapTo(&shapePanel(), QPoint(0, 0)), note->size())));
    EXPECT_GT(matrix->viewport()->mapTo(&shapePanel(), QPoint(0, 0)).y(),
              note->mapTo(&shapePanel(), QPoint(0, note->height() - 1)).y());
    // Its link, reached from the keyboard (Tab from the line to the link), shows the notes in
    // full.
    QString alert;
    // The alert that the link opens is modal, so its answer and the text it captures are armed
    // before the keys are sent.
    answerQuestion(QStringLiteral("OK"), &alert);
    shapePanel().activateWindow();
    QTRY_VERIFY(shapePanel().isActiveWindow());
    note->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(note->hasFocus());
    // Tab moves from the line of text to its link, and Return then opens the link.
    QTest::keyClick(note, Qt::Key_Tab);
    QTest::keyClick(note, Qt::Key_Return);
    QTRY_VERIFY(!alert.isEmpty());
    // The prefix is "title|text" as answerQuestion records it. Item 1 of 3 is the alien entry, and
    // cell 2 is the mixed entry.
    EXPECT_TRUE(alert.startsWith(QStringLiteral("Object Sets|The set Mixed keeps what it cannot show:\n\n\u2022 left "
                                                "out item 1 of 3 in the file: none of its objects can be read\n"
                                                "\u2022 the item in cell 2 shows 1 of its 2 objects\n\n")))
        << alert.toStdString();

    // A drawing of the whole item dragged into the empty cell after the two.
    clickCell(*matrix, 0);
    drag(canvasOf(*window), onCanvas(*window, 40, 40), {onCanvas(*window, 100, 80), onCanvas(*window, 160, 100)});
    ASSERT_EQ(window->document().objects().size(), 1u);
    const Rect drawn = window->document().objects().front()->bounds();
    QTest::mouseClick(paletteButton(*palette, QStringLiteral("Arrow")), Qt::LeftButton);
    dropTarget = matrix->viewport();
    // Cell 2 is the empty cell after the two shown items.
    dropPoint = matrix->cellRect(2).center();
    menuItem(*window, QStringLiteral("Edit"), QStringLiteral("Select All"))->trigger();
    QTest::mousePress(canvasOf(*window), Qt::LeftButton, Qt::ControlModifier, onCanvas(*window, 100, 70));
    QTest::mouseRelease(canvasOf(*window), Qt::LeftButton, Qt::ControlModifier, onCanvas(*window, 100, 70));
    ASSERT_EQ(matrix->store().items(QStringLiteral("Mixed")).size(), 3u);
    const std::vector<PropertyList> written = setFileEntries(file);
    // Four entries: the three shown items plus the alien entry the palette cannot show.
    ASSERT_EQ(written.size(), 4u);
    // After the write, the shown items come first in cell order, whole, mixed and then the new
    // one, and the alien entry moves to the end. written[2] is the new drawing and is compared
    // with itself here; its one object is checked on the next line.
    EXPECT_EQ(written, (std::vector<PropertyList>{whole, mixed, written[2], alien}));
    EXPECT_EQ(written[2].count(), 1);
    EXPECT_TRUE(note->isVisible());

    // The palette's additions are not the document's to undo: undoing and redoing all of the
    // document's steps brings the drawing back exactly and leaves the set's file as it is.
    UndoManager &undo = *window->document().undoManager();
    // Every step of the document is undone, the drawing and the Select All included, to show that
    // none of them reaches the set's file.
    while (undo.canUndo())
        undo.undo();
    EXPECT_TRUE(window->document().objects().empty());
    EXPECT_EQ(setFileEntries(file), written);
    while (undo.canRedo())
        undo.redo();
    ASSERT_EQ(window->document().objects().size(), 1u);
    EXPECT_EQ(window->document().objects().front()->bounds(), drawn);
    EXPECT_EQ(setFileEntries(file), written);

    // The next run reads the file as this one left it, and says the same.
    stop();
    start();
    ASSERT_TRUE(activeWindow(QStringLiteral("Untitled")));
    matrix = chooseObjectTool();
    ASSERT_EQ(matrix->currentSetName(), QStringLiteral("Mixed"));
    EXPECT_EQ(matrix->store().items(QStringLiteral("Mixed")).size(), 3u);
    note = shapePanel().findChild<QLabel *>(QStringLiteral("leftOutNote"));
    EXPECT_TRUE(note->isVisible());
    // The alien entry is now item 4 of 4, because the write moved it to the end; the mixed item is
    // still in cell 2.
    EXPECT_EQ(note->toolTip(),
              plainToolTip(QStringLiteral("left out item 4 of 4 in the file: none of its objects can be read\n"
                                          "the item in cell 2 shows 1 of its 2 objects")));
    EXPECT_EQ(setFileEntries(file), written);
}

TEST_F(ShellPanels, APatternColourFromADroppedImageFillsAShape)
{
    VekDocumentWindow *window = activeWindow(QStringLiteral("Untitled"));
    ASSERT_TRUE(window);
    VekObjMatrix *matrix = chooseObjectTool();
    clickCell(*matrix, 12);   // the square
    drag(canvasOf(*window), onCanvas(*window, 20, 20), {onCanvas(*window, 70, 60), onCanvas(*window, 120, 90)});
    ASSERT_EQ(window->document().objects().size(), 1u);
    const auto shape = window->document().objects().front();
    QTest::mouseClick(paletteButton(*palette, QStringLiteral("Arrow")), Qt::LeftButton);
    menuItem(*window, QStringLiteral("Edit"), QStringLiteral("Select All"))->trigger();

    menuItem(*window, QStringLiteral("Window"), QStringLiteral("Colors"))->trigger();
    QWidget *panel = nullptr;
    QTRY_VERIFY((panel = visibleTopLevelTitled(QStringLiteral("Colors"))));
    waitForExposure(*panel);
    auto *well = panel->findChild<QLabel *>(QStringLiteral("patternWell"));
    auto *name = panel->findChild<QLineEdit *>(QStringLiteral("patternName"));
    auto *add = panel->findChild<QPushButton *>(QStringLiteral("addPattern"));
    auto *colours = panel->findChild<QListWidget *>(QStringLiteral("colourView"));
    ASSERT_TRUE(well && name && add && colours);

    // A picture file dropped from the file manager onto the well.
    QImage checks(8, 8, QImage::Format_RGB32);
    checks.fill(Qt::white);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            checks.setPixel(x, y, qRgb(255, 0, 0)), checks.setPixel(x + 4, y + 4, qRgb(255, 0, 0));
    const QString file = folder.filePath(QStringLiteral("checks.png"));
    ASSERT_TRUE(checks.save(file));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(file)});
    // The drop is sent to the well directly, as a drop from outside the program arrives, so the
    // fixture's drag performer is not involved.
    QDragEnterEvent enter(well->rect().center(), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(well, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(well->rect().center()), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(well, &drop);
    // Add stays disabled after the drop until the colour has a name.
    EXPECT_FALSE(add->isEnabled());
    QTest::keyClicks(name, QStringLiteral("Red checks"));
    ASSERT_TRUE(add->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(colours->count(), 1);
    EXPECT_EQ(colours->item(0)->text(), QStringLiteral("Red checks"));

    // The new colour dragged from its swatch onto the shape.
    dropTarget = canvasOf(*window);
    // The drop point is a page point near the left side of the drawn square, so the drop lands on
    // the shape.
    dropPoint = onCanvas(*window, 20.5f, 55);
    const QPoint swatch = colours->visualItemRect(colours->item(0)).center();
    QTest::mousePress(colours->viewport(), Qt::LeftButton, {}, swatch);
    // A list starts its drag on the second move.
    QTest::mouseMove(colours->viewport(), swatch + QPoint(15, 15));
    QTest::mouseMove(colours->viewport(), swatch + QPoint(30, 30));
    QTest::mouseRelease(colours->viewport(), Qt::LeftButton, {}, swatch + QPoint(30, 30));
    // shape was taken before the drop and its fill is checked on the same object, so the drop
    // changed that object in place.
    ASSERT_EQ(shape->fillColor().kind(), Color::Kind::Pattern);
    EXPECT_TRUE(shape->drawsFill());
    window->document().undoManager()->undo();
    // Undo puts back a fill that is not a pattern, and redo restores the pattern.
    EXPECT_NE(shape->fillColor().kind(), Color::Kind::Pattern);
    window->document().undoManager()->redo();
    EXPECT_EQ(shape->fillColor().kind(), Color::Kind::Pattern);

    // The canvas shows the checks inside the square: red and white in equal shares.
    QWidget *canvas = canvasOf(*window);
    // repaint paints the canvas at once, so grab captures the new fill.
    canvas->repaint();
    // This takes 40×24 = 960 pixels starting at page (40, 40), inside the square drawn from (20,
    // 20) to (120, 90).
    const QImage shown = canvas->grab(QRect(onCanvas(*window, 40, 40), QSize(40, 24))).toImage();
    int red = 0, white = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            // Each pixel counts as red, as white, or as neither, as anti-aliased edges may be, so
            // the two counts need not add up to all.
            red += c.red() > 200 && c.green() < 60;
            white += c.red() > 200 && c.green() > 200;
        }
    const int all = shown.width() * shown.height();
    // Each colour must cover more than 960 / 3 = 320 pixels, so a fill that is plain red or plain
    // white fails.
    EXPECT_GT(red, all / 3);
    EXPECT_GT(white, all / 3);
}

TEST_F(ShellPanels, TheMemoWithAPictureSurvivesARestart)
{
    VekDocumentWindow *window = activeWindow(QStringLiteral("Untitled"));
    ASSERT_TRUE(window);
    menuItem(*window, QStringLiteral("Window"), QStringLiteral("Open Memo Panel"))->trigger();
    QWidget *memo = nullptr;
    QTRY_VERIFY((memo = visibleTopLevelTitled(QStringLiteral("Memo"))));
    auto *text = memo->findChild<QTextEdit *>();
    ASSERT_TRUE(text);
    memo->activateWindow();
    QTRY_VERIFY(memo->isActiveWindow());
    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("Buy milk "));
    QImage picture(12, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The picture is put on the clipboard so Ctrl-V pastes it into the memo as an inline image.
    QApplication::clipboard()->setImage(picture);
    QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(text, QStringLiteral(" today"));
    ASSERT_EQ(text->toPlainText(), QStringLiteral("Buy milk \uFFFC today"));

    // Quitting saves the memo; the next run shows it again.
    controller->applicationWillTerminate();
    stop();
    start();
    VekDocumentWindow *again = activeWindow(QStringLiteral("Untitled"));
    ASSERT_TRUE(again);
    menuItem(*again, QStringLiteral("Window"), QStringLiteral("Open Memo Panel"))->trigger();
    QTRY_VERIFY((memo = visibleTopLevelTitled(QStringLiteral("Memo"))));
    text = memo->findChild<QTextEdit *>();
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Buy milk \uFFFC today"));
    QImage shown;
    // Walks the fragments of the first block, finds the image fragment, and loads its picture from
    // the document's resources by the image's name.
    for (auto it = text->document()->begin().begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat())
            shown = qvariant_cast<QImage>(text->document()->resource(
                QTextDocument::ImageResource, QUrl(it.fragment().charFormat().toImageFormat().name())));
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), picture.size());
    // (3, 3) lies inside the 12×8 picture, which was filled entirely with red.
    EXPECT_EQ(shown.pixelColor(3, 3), QColor(Qt::red));

    // A run that never opens the memo leaves it stored.
    stop();
    start();
    controller->applicationWillTerminate();
    stop();
    // A separate UserDefaults reads the file after stop, so it sees only what was written to disk.
    UserDefaults reread(folder.filePath(QStringLiteral("prefs.plist")));
    EXPECT_FALSE(reread.objectForKey(QStringLiteral("memo")).dataValue().isEmpty());
    // Started again so that TearDown's stop has a controller and windows to close.
    start();
}

}   // namespace
