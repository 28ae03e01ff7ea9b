// Start-up, untitled documents, saving in both forms, closing with the unsaved-changes
// question, reopening and reverting.
#include "tests/app/shell_fixture.h"

#include "canvas/ui/vek_view.h"
#include "document/vek_document.h"
#include "model/vek_obj_path.h"
#include "model/vek_object.h"

#include "app/document/window_frame.h"
#include "app/tool_controller.h"
#include "panels/page_layout_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTimer>

namespace {

// Registering the environment during static initialization makes gtest run its setup before any
// test in this binary; the pointer is kept only so the call happens at load time.
const auto *const configHome = ::testing::AddGlobalTestEnvironment(new PrivateConfigHome);

void addRectangle(VekDocument &document, const Rect &r)
{
    auto path = VekObjPath::create();
    path->setBezierPath(BezierPath::bezierPathWithRect(r));
    path->setBounds(r);
    document.insertObject(path, 0, false);
    // Each change is its own undo step, as after a user's action.
    QCoreApplication::processEvents();
}

// Each object's property list, in document order, so two documents can be compared by value.
std::vector<PropertyList> objectDictionaries(const VekDocument &document)
{
    std::vector<PropertyList> dicts;
    for (const auto &o : document.objects())
        dicts.push_back(o->propertyListRepresentation());
    return dicts;
}

}   // namespace

TEST_F(ShellTest, StartsWithOneUntitledDocumentAndStoresThePreferences)
{
    // With an empty list of files to open, start-up makes exactly one untitled window.
    controller->startUp({});
    ASSERT_EQ(windows().size(), 1u);
    VekDocumentWindow *window = windows().front();
    EXPECT_TRUE(window->filePath().isEmpty());
    EXPECT_EQ(window->displayName(), QStringLiteral("Untitled"));
    EXPECT_FALSE(window->isDocumentEdited());
    EXPECT_TRUE(defaults->dictionaryForKey(QStringLiteral("prefs")).isDictionary());
    EXPECT_EQ(defaults->dictionaryForKey(QStringLiteral("colors")).count(), 16);
    // The controller installs itself as the global shell services during start-up.
    EXPECT_EQ(&shellServices(), controller.get());

    // The preferred page size and margins shape the new document.
    const Size view = controller->preferences().userPrefViewSize();
    EXPECT_EQ(window->document().drawAreaSizePerPage(), view);
    const PrintInfo &info = window->document().printInfo();
    // The paper width equals the left margin plus the drawing width plus the right margin, so the
    // preferred view width fills the page between the margins.
    EXPECT_FLOAT_EQ(info.paperSize.width, info.leftMargin + view.width + info.rightMargin);

    controller->docController().createVekUntitledDocument();
    // The second untitled document gets a number after the shared title.
    EXPECT_EQ(windows().back()->displayName(), QStringLiteral("Untitled 2"));
}

TEST_F(ShellTest, SavesInBothFormsAndReopensTheSameObjects)
{
    controller->startUp({});
    VekDocumentWindow *window = windows().front();
    addRectangle(window->document(), Rect(10, 20, 30, 40));
    addRectangle(window->document(), Rect(50, 60, 70, 80));
    // The edited mark is refreshed explicitly so the window's modified flag reflects the two
    // insertions.
    window->refreshEditedMark();
    EXPECT_TRUE(window->isWindowModified());
    const std::vector<PropertyList> before = objectDictionaries(window->document());

    for (bool textForm : {false, true}) {
        SCOPED_TRACE(textForm ? "text form" : "archive form");
        const QString file = path(textForm ? QStringLiteral("text.vek") : QStringLiteral("archive"));
        // The dialogs fixture answers save panels from this queue in order; the bool chooses the
        // text form over the archive form.
        dialogs.saveChoices.push_back(DocumentDialogs::SaveChoice{file, textForm});
        ASSERT_TRUE(window->saveDocumentAs());
        // Only the bare archive name gets ".vek" appended; the text-form name already ends with
        // ".vek" and is kept.
        const QString saved = textForm ? file : file + QStringLiteral(".vek");
        EXPECT_EQ(window->filePath(), saved);
        EXPECT_EQ(window->displayName(), QFileInfo(saved).fileName());
        EXPECT_FALSE(window->isDocumentEdited());
        QFile stored(saved);
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        // peek looks at the first byte without consuming it; only the text form starts with "{".
        EXPECT_EQ(stored.peek(1) == "{", textForm);

        VekDocument reread;
        DocumentError error;
        ASSERT_TRUE(reread.readFromFile(saved, &error)) << error.description.toStdString();
        EXPECT_EQ(objectDictionaries(reread), before);
    }
    // The text form was saved last, so it comes first among the recent documents.
    EXPECT_EQ(controller->docController().recentDocumentURLs().first(), path(QStringLiteral("text.vek")));

    // Closing and opening again through the application gives the same objects.
    window->close();
    // The window leaves the window list only after the pending deletions are flushed.
    flushDeletes();
    EXPECT_TRUE(windows().empty());
    ASSERT_TRUE(controller->applicationOpenFile(path(QStringLiteral("text.vek"))));
    ASSERT_EQ(windows().size(), 1u);
    EXPECT_EQ(objectDictionaries(windows().front()->document()), before);
    EXPECT_TRUE(dialogs.alerts.isEmpty());
}

TEST_F(ShellTest, ClosingADocumentWithChangesAsksFirst)
{
    controller->startUp({});
    VekDocumentWindow *window = windows().front();
    addRectangle(window->document(), Rect(0, 0, 10, 10));

    // closeAnswers queues answers to the unsaved-changes question; Cancel keeps the window, and
    // close returns false.
    dialogs.closeAnswers = {DocumentDialogs::CloseAnswer::Cancel};
    EXPECT_FALSE(window->close());
    EXPECT_EQ(windows().size(), 1u);

    // Save, but the save panel is cancelled: the window stays.
    dialogs.closeAnswers = {DocumentDialogs::CloseAnswer::Save};
    EXPECT_FALSE(window->close());

    dialogs.closeAnswers = {DocumentDialogs::CloseAnswer::Save};
    // This time the save panel receives a path, so the document is written and the window closes.
    dialogs.saveChoices = {DocumentDialogs::SaveChoice{path(QStringLiteral("kept.vek")), false}};
    EXPECT_TRUE(window->close());
    flushDeletes();
    EXPECT_TRUE(windows().empty());
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("kept.vek"))));

    controller->docController().createVekUntitledDocument();
    addRectangle(windows().front()->document(), Rect(0, 0, 10, 10));
    // DontSave lets the window close with its change unwritten.
    dialogs.closeAnswers = {DocumentDialogs::CloseAnswer::DontSave};
    EXPECT_TRUE(windows().front()->close());
}

TEST_F(ShellTest, RevertReadsTheSavedFileAgain)
{
    controller->startUp({});
    VekDocumentWindow *window = windows().front();
    addRectangle(window->document(), Rect(0, 0, 10, 10));
    // The saved file holds one rectangle; the second is added afterwards, so reverting must drop
    // it.
    ASSERT_TRUE(window->saveToPath(path(QStringLiteral("revert.vek")), false));
    addRectangle(window->document(), Rect(20, 20, 10, 10));
    ASSERT_EQ(window->document().objects().size(), 2u);

    ActionSender sender;
    // Revert is offered through the responder chain once the document has a file and unsaved
    // changes.
    EXPECT_TRUE(controller->responderChain().validateAction(QStringLiteral("revertDocumentToSaved"), sender));
    ASSERT_TRUE(window->revertDocumentToSaved());
    EXPECT_EQ(window->document().objects().size(), 1u);
    EXPECT_FALSE(window->isDocumentEdited());
    // After reading the file again the document is attached to the window's view once more, so its
    // view pointer still names that view.
    EXPECT_EQ(window->document().vekView(), static_cast<CanvasServices *>(&window->vekView()));
}

TEST_F(ShellTest, KeepsABackupWhenSavingOverAFile)
{
    // keepBackup is set before start-up so the window saves under that preference.
    controller->preferences().updateUserPreferences(QStringLiteral("prefs"), QStringLiteral("keepBackup"),
                                                    PropertyList::fromInt(1));
    controller->startUp({});
    VekDocumentWindow *window = windows().front();
    // The first save writes b.vek with no objects; saving over it keeps the old contents as
    // "b~.vek", so the backup must hold no rectangle.
    ASSERT_TRUE(window->saveToPath(path(QStringLiteral("b.vek")), false));
    addRectangle(window->document(), Rect(0, 0, 10, 10));
    ASSERT_TRUE(window->saveDocument());
    VekDocument backup;
    ASSERT_TRUE(backup.readFromFile(path(QStringLiteral("b~.vek")), nullptr));
    EXPECT_TRUE(backup.objects().empty());
}

TEST_F(ShellTest, ThePageLayoutDialogSetsPaperMarginsAndTheResolutionOfItsScale)
{
    PrintInfo info = PrintInfo::defaults();
    info.paperName = QStringLiteral("custom-size");
    PageLayoutDialog dialog(info);
    // The combo shows "USLetter" while the print info stores "na-letter" with a 612 x 792 point
    // paper size.
    dialog.findChild<QComboBox *>(QStringLiteral("paper"))->setCurrentText(QStringLiteral("USLetter"));
    // A scale of 50 percent becomes a scaling factor of 0.5.
    dialog.findChild<QSpinBox *>(QStringLiteral("scale"))->setValue(50);
    const PrintInfo chosen = dialog.printInfo();
    EXPECT_EQ(chosen.paperName, QStringLiteral("na-letter"));
    EXPECT_EQ(chosen.paperSize, (Size{612, 792}));
    EXPECT_FLOAT_EQ(chosen.scalingFactor, 0.5f);

    controller->startUp({});
    VekDocumentWindow *window = windows().front();
    // The fixture hands this print info back as the page layout dialog's answer.
    dialogs.pageLayout = chosen;
    ASSERT_TRUE(controller->responderChain().performAction(QStringLiteral("runPageLayout"), ActionSender()));
    // The resolution follows the scale: 144 is 72 / 0.5.
    EXPECT_EQ(window->document().resolution(), 144);
    EXPECT_EQ(window->document().printInfo().paperName, QStringLiteral("na-letter"));
    // Cancelled: nothing changes.
    dialogs.pageLayout.reset();
    controller->responderChain().performAction(QStringLiteral("runPageLayout"), ActionSender());
    EXPECT_EQ(window->document().resolution(), 144);
}

TEST_F(ShellTest, SwitchingDocumentsPutsTheSelectionAsideUntilTheWindowIsMainAgain)
{
    controller->startUp({});
    VekDocumentWindow *first = windows().front();
    addRectangle(first->document(), Rect(0, 0, 10, 10));
    first->vekView().selectObject(first->document().objects().front());
    controller->toolController().selectTool(VekTool::Freehand);
    // A creation tool starts from an empty selection.
    EXPECT_TRUE(first->vekView().selectedObjects().empty());
    controller->toolController().selectArrowTool();

    VekDocumentWindow *second = controller->docController().createVekUntitledDocument();
    // windowBecameMain tells the controller which window is current; the Marker tool and a new
    // selection are then set on the first window.
    controller->docController().windowBecameMain(first);
    controller->toolController().selectTool(VekTool::Marker);
    first->vekView().selectObject(first->document().objects().front());
    // Another window becoming main puts the first window's selection aside and returns the tool to
    // Arrow; making the first main again brings back its single selected object.
    controller->docController().windowBecameMain(second);
    EXPECT_TRUE(first->vekView().selectedObjects().empty());
    EXPECT_EQ(controller->toolController().selectedTool(), VekTool::Arrow);
    controller->docController().windowBecameMain(first);
    EXPECT_EQ(first->vekView().selectedObjects().size(), 1u);
    EXPECT_EQ(controller->docController().currentVekDocument(), first);
}

TEST(WindowFrame, TextFormIsBottomUpAndOffScreenFramesAreRefused)
{
    const QRect screen(0, 0, 1280, 1024);
    const QRect frame(100, 50, 600, 400);
    const QString text = windowFrameString(frame, screen);
    // The y is counted from the screen's bottom: 1024 - 50 - 400 = 574; the screen's own frame
    // follows the window's four numbers.
    EXPECT_EQ(text, QStringLiteral("100 574 600 400 0 0 1280 1024"));
    EXPECT_EQ(windowFrameFromString(text, screen), frame);
    // Refused: a frame only 10 wide, one at x 5000 on a 1280-wide screen, and the bracketed form,
    // which is not plain numbers.
    EXPECT_EQ(windowFrameFromString(QStringLiteral("100 574 10 400"), screen), std::nullopt);
    EXPECT_EQ(windowFrameFromString(QStringLiteral("5000 574 600 400"), screen), std::nullopt);
    EXPECT_EQ(windowFrameFromString(QStringLiteral("{{1, 2}, {3, 4}}"), screen), std::nullopt);
}

TEST(WindowFrame, NewWindowsCascadeWithinTheFreeAreaOfTheScreen)
{
    const QRect screen(0, 0, 1600, 1000);
    struct Case {
        QRect frame;
        QList<QRect> others;
        QRect expected;
    };
    // Unplaced frames go to (48, 40); each cascade step adds 28 both ways, 48 to 76 to 104 and 40
    // to 68 to 96; the oversized frame is cut to 1544 x 952, 1600 - 48 - 8 by 1000 - 40 - 8, and
    // its step shrinks it by 28 to 1516 x 924 so its right and bottom edges stay put.
    const Case cases[] = {
        // Unplaced (at 0, 0): clear of the title bar and the palette's column.
        {QRect(0, 0, 900, 800), {}, QRect(48, 40, 900, 800)},
        // A step down and right from the window in the same place, then from that one too.
        {QRect(48, 40, 900, 800), {QRect(48, 40, 900, 800)}, QRect(76, 68, 900, 800)},
        {QRect(48, 40, 900, 800), {QRect(48, 40, 900, 800), QRect(76, 68, 900, 800)}, QRect(104, 96, 900, 800)},
        // Larger than the free area: fitted; stepping then gives up a step of its size.
        {QRect(0, 0, 3000, 2000), {}, QRect(48, 40, 1544, 952)},
        {QRect(48, 40, 1544, 952), {QRect(48, 40, 1544, 952)}, QRect(76, 68, 1516, 924)},
        // A stored frame on the screen, away from the others, stays where it is.
        {QRect(300, 200, 600, 400), {QRect(48, 40, 900, 800)}, QRect(300, 200, 600, 400)},
    };
    // On failure the expected origin is printed to tell the cases apart.
    for (const Case &c : cases)
        EXPECT_EQ(cascadedWindowFrame(c.frame, c.others, screen), c.expected)
            << c.expected.x() << "," << c.expected.y();
}

TEST_F(ShellTest, ExportPartPutsTheCanvasIntoGrabbingAnArea)
{
    controller->startUp({});
    VekView &view = windows().front()->vekView();
    // The exportPart action, sent through the responder chain, starts grabbing an area on the
    // front window's canvas.
    ASSERT_TRUE(controller->responderChain().performAction(QStringLiteral("exportPart"), ActionSender()));
    EXPECT_TRUE(view.grabArea().isActive());
    // While grabbing, the cursor at the visible origin is a crosshair.
    EXPECT_EQ(view.cursorKindAtPoint(view.visibleRect().origin), CursorKind::Crosshair);
    view.grabArea().end();
    EXPECT_FALSE(view.grabArea().isActive());
}

// File > Export refuses the file the window was opened from (an imported SVG file, by its
// name) and its own document file (through a link), with an alert, and writes nothing there.
TEST_F(ShellTest, ExportRefusesTheFilesTheWindowWasReadFrom)
{
    const QString svg = path(QStringLiteral("drawing.svg")), own = path(QStringLiteral("plan.vek"));
    QFile drawing(svg);
    ASSERT_TRUE(drawing.open(QIODevice::WriteOnly));
    // A minimal SVG file, so opening it imports a drawing that can then be exported.
    drawing.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\"><circle r=\"9\"/></svg>");
    drawing.close();
    VekDocument document;
    addRectangle(document, Rect(10, 10, 50, 40));
    ASSERT_TRUE(document.writeToFile(own, false, nullptr));
    // The document file is written first so that link.pdf points at an existing file.
    ASSERT_TRUE(QFile::link(own, path(QStringLiteral("link.pdf"))));
    const struct {
        QString opened, format, exportedTo, readBack;
    } cases[] = {{svg, QStringLiteral("svg"), svg, svg},
                 {own, QStringLiteral("pdf"), path(QStringLiteral("link.pdf")), own}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.exportedTo.toStdString());
        ASSERT_TRUE(controller->applicationOpenFile(c.opened));
        QFile read(c.readBack);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        const QByteArray before = read.readAll();
        read.close();
        QTimer::singleShot(0, [&] {
            auto *panel = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_TRUE(panel);
            panel->setOption(QFileDialog::DontConfirmOverwrite);   // the file exists: its own question
            panel->findChild<QComboBox *>(QStringLiteral("exportFormat"))->setCurrentText(c.format);
            panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(c.exportedTo);
            QMetaObject::invokeMethod(panel, "accept");
        });
        QString alert;
        QTimer alerts;
        // As in the panel test, a repeating timer catches the modal alert, keeps its text and
        // accepts it so the export action can return.
        QObject::connect(&alerts, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                alert = box->text();
                box->accept();
            }
        });
        alerts.start(20);
        // performAction returns only after both the export panel and the alert have been answered
        // by the timers.
        controller->responderChain().performAction(QStringLiteral("exportCommand"), ActionSender());
        EXPECT_TRUE(alert.contains(QStringLiteral("read from"))) << alert.toStdString();
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        EXPECT_EQ(read.readAll(), before);
    }
}
