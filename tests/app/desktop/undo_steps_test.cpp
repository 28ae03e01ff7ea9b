// Undo as a user meets it over a session: every step the Edit menu offers has a name, typing
// (in a text box or a table cell) comes back a word at a time, and the panels that show an
// object follow undo and redo.
#include "tests/app/desktop/desktop_driver.h"

#include "panels/obj_info/vek_obj_info_controller.h"
#include "panels/shadow/vek_shadow_controller.h"
#include "panels/table_options_panel.h"
#include "tests/support/gtest_waits.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The end of the event loop's pass, which comes when it waits for the user: a click or drag
// that the canvas tracked in a loop of its own ends its step then.
void endOfPass(CanvasDriver &canvas)
{
    canvas.window.document().undoManager()->closeEventGroup();
}

// Keys a pass of the event loop apart, as a user types them.
void typeKeyByKey(CanvasDriver &canvas, const QString &text)
{
    for (QChar c : text)
        canvas.type(QString(c));
}

// The objects as the clipboard form holds them: every property of every object.
PropertyList objectsOf(const VekDocument &document)
{
    return document.vekDocumentDictionaryForObjects(document.objects(), std::nullopt, false);
}

// The Edit menu's Undo and Redo titles over the whole history: each step undone by the key
// after its title is read, then each redone. Leaves everything redone.
struct History {
    QStringList undoTitles, redoTitles;
    PropertyList objectsAtStart;
};

History walkHistory(CanvasDriver &canvas)
{
    History history;
    UndoManager &undo = *canvas.window.document().undoManager();
    undo.closeEventGroup();
    canvas.window.activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return canvas.window.isActiveWindow(); }));
    canvas.view.setFocus();
    for (int step = 0; step < 200 && undo.canUndo(); ++step) {
        history.undoTitles << undo.undoMenuItemTitle();
        canvas.key(Qt::Key_Z, Qt::ControlModifier);
    }
    history.objectsAtStart = objectsOf(canvas.window.document());
    for (int step = 0; step < 200 && undo.canRedo(); ++step) {
        history.redoTitles << undo.redoMenuItemTitle();
        canvas.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    }
    return history;
}

}   // namespace

// A session with every kind of step: drawing, typing in a box and a cell, the table panel's
// commands, the inspector's toggles, linking text boxes, the menus' commands and a box fitting
// its text when its editing ends. Each step's Undo and Redo titles name it, by the same name
// before undo, after undo and after redo; undoing all and redoing all goes back to the exact
// objects before and after.
TEST_F(WindowTest, EveryStepOfASessionIsNamedInTheEditMenu)
{
    VekDocumentWindow &window = start();
    window.resize(1200, 900);
    activate(window);
    CanvasDriver canvas(window);
    const PropertyList before = objectsOf(window.document());
    drawRectangle(canvas, {40, 40}, {200, 120});

    endOfPass(canvas);
    chooseTool(QStringLiteral("Text"));
    canvas.drag({260, 40}, {560, 140});   // wider and taller than its text will be
    endOfPass(canvas);
    typeKeyByKey(canvas, QStringLiteral("Summer fair"));
    chooseTool(QStringLiteral("Arrow"));
    canvas.click(450, 600);   // ends the editing: the box fits its text
    endOfPass(canvas);

    chooseTool(QStringLiteral("Table"));
    activate(window);
    canvas.drag({40, 200}, {340, 300});
    endOfPass(canvas);
    typeKeyByKey(canvas, QStringLiteral("ab cd"));
    canvas.key(Qt::Key_Return);
    TableOptionsPanel &options = tableOptions();
    for (const char *command : {"Add Row", "Add Column", "Same Width"}) {
        QPushButton *button = buttonTitled(options, QString::fromLatin1(command));
        ASSERT_TRUE(button) << command;
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    options.gridRowsField->setText(QStringLiteral("5"));
    emit options.gridRowsField->editingFinished();
    QCoreApplication::processEvents();

    activate(window);
    chooseTool(QStringLiteral("Arrow"));
    canvas.click(450, 600);
    endOfPass(canvas);
    canvas.click(120, 80);
    endOfPass(canvas);
    menuItem(window, QStringLiteral("Window"), QStringLiteral("Open Object Info Panel"))->trigger();
    VekObjInfoController &inspector = VekObjInfoController::sharedObjInfoController();
    QTRY_VERIFY(inspector.ownShadowCheck->isEnabled());
    QTest::mouseClick(inspector.ownShadowCheck, Qt::LeftButton);
    QCoreApplication::processEvents();

    // A second box, and the first one linked to it, their texts joined.
    activate(window);
    chooseTool(QStringLiteral("Text"));
    canvas.drag({600, 40}, {760, 100});
    typeKeyByKey(canvas, QStringLiteral("More news"));
    chooseTool(QStringLiteral("Arrow"));
    canvas.click(450, 600);
    endOfPass(canvas);
    canvas.click(270, 45);
    endOfPass(canvas);
    menuItem(window, QStringLiteral("Arrange"), QStringLiteral("Link to..."))->trigger();
    pressInMessage([&] { canvas.click(610, 45); }, QStringLiteral("Join the Texts"));
    endOfPass(canvas);

    activate(window);
    for (const auto &[menu, item] :
         std::initializer_list<std::pair<const char *, const char *>>{{"Edit", "Select All"},
                                                                      {"Arrange", "Align Left"},
                                                                      {"Arrange", "Group"},
                                                                      {"Edit", "Duplicate"},
                                                                      {"Arrange", "Send to Back"},
                                                                      {"Page", "Add Page"},
                                                                      {"Edit", "Delete"}}) {
        QAction *action = menuItem(window, QString::fromLatin1(menu), QString::fromLatin1(item));
        ASSERT_TRUE(action) << item;
        action->trigger();
        QCoreApplication::processEvents();
    }

    const PropertyList after = objectsOf(window.document());
    const History history = walkHistory(canvas);
    EXPECT_EQ(history.objectsAtStart, before);
    EXPECT_GE(history.undoTitles.size(), 15);
    EXPECT_EQ(history.undoTitles.size(), history.redoTitles.size());
    for (const QString &title : history.undoTitles + history.redoTitles)
        EXPECT_TRUE(title != QLatin1String("Undo") && title != QLatin1String("Redo"))
            << history.undoTitles.join(u'|').toStdString();
    // The typing came back a word at a time, in the box and in the cell alike.
    EXPECT_GE(history.undoTitles.count(QStringLiteral("Undo Typing")), 4)
        << history.undoTitles.join(u'|').toStdString();
    EXPECT_EQ(history.undoTitles.count(QStringLiteral("Undo Create Object")), 3)
        << history.undoTitles.join(u'|').toStdString();
    for (const char *named : {"Undo Add Row", "Undo Add Column", "Undo Same Width", "Undo Set Object Property",
                              "Undo Group Objects", "Undo Duplicate", "Undo Fit to Text", "Undo Link Text Boxes"})
        EXPECT_TRUE(history.undoTitles.contains(QString::fromLatin1(named)))
            << named << ": " << history.undoTitles.join(u'|').toStdString();
    EXPECT_EQ(objectsOf(window.document()), after);
    // Each step keeps its name: Redo offers it by the name Undo took it back by, and once
    // redone, Undo names it as before.
    QStringList redoneAs;
    for (const QString &title : history.redoTitles)
        redoneAs.prepend(QStringLiteral("Undo") + title.mid(4));
    EXPECT_EQ(redoneAs, history.undoTitles);
    EXPECT_EQ(walkHistory(canvas).undoTitles, history.undoTitles);
}

// Typing in a table cell comes back a word at a time, and the typing after a pause as a step
// of its own; undo-all and redo-all retrace the cell exactly.
TEST_F(WindowTest, TypingInACellIsUndoneAWordOrABurstAtATime)
{
    VekDocumentWindow &window = start();
    CanvasDriver canvas(window);
    const auto table = drawTable(canvas);
    ASSERT_TRUE(table);
    const auto firstCell = [&] { return cellText(*table, 0, 0); };
    UndoManager &undo = *window.document().undoManager();
    const auto pause = undo.typingPause();
    // A pause long enough that a slow build (sanitizers, a loaded machine) types each burst
    // within it.
    undo.setTypingPause(std::chrono::milliseconds(1500));
    typeKeyByKey(canvas, QStringLiteral("fair on"));
    QTest::qWait(1800);
    typeKeyByKey(canvas, QStringLiteral("ly"));
    undo.setTypingPause(pause);
    ASSERT_EQ(firstCell(), QStringLiteral("fair only"));

    EXPECT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo Typing"));
    canvas.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(firstCell(), QStringLiteral("fair on"));
    canvas.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(firstCell(), QStringLiteral("fair "));
    canvas.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    canvas.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(firstCell(), QStringLiteral("fair only"));
    canvas.key(Qt::Key_Return);

    expectTableUndoneAwayAndRedoneWith(canvas, table->cells());
}

// Table Options shows the table as undo and redo leave it.
TEST_F(WindowTest, TableOptionsFollowsUndoAndRedo)
{
    VekDocumentWindow &window = start();
    CanvasDriver canvas(window);
    const auto table = drawTable(canvas);
    ASSERT_TRUE(table);
    UndoManager &undo = *window.document().undoManager();
    undo.closeEventGroup();   // the pass ends, as the event loop waits for the user
    TableOptionsPanel &options = tableOptions();
    for (const char *command : {"Add Row", "Add Column"}) {
        QTest::mouseClick(buttonTitled(options, QString::fromLatin1(command)), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    const int rows = table->numberOfGridRows(), columns = table->numberOfGridColumns();
    ASSERT_EQ(options.gridRowsField->text(), QString::number(rows));

    activate(window);
    undo.closeEventGroup();
    ASSERT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo Add Column"));
    canvas.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(options.gridColumnsField->text(), QString::number(columns - 1));
    ASSERT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo Add Row"));
    canvas.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(options.gridRowsField->text(), QString::number(rows - 1));
    EXPECT_EQ(table->numberOfGridRows(), rows - 1);
    canvas.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(options.gridRowsField->text(), QString::number(rows));
    canvas.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(options.gridColumnsField->text(), QString::number(columns));

    undoAllThenRedoAll(
        canvas, [&] { EXPECT_FALSE(onlyTableOf(window.document())); },
        [&] {
            ASSERT_TRUE(onlyTableOf(window.document()));
            EXPECT_EQ(onlyTableOf(window.document())->numberOfGridRows(), rows);
            EXPECT_EQ(options.gridRowsField->text(), QString::number(rows));
        });
}

// The object shadow panel shows the shadow as undo and redo leave it, and names its step.
TEST_F(WindowTest, TheShadowPanelFollowsUndoAndRedo)
{
    VekDocumentWindow &window = start();
    CanvasDriver canvas(window);
    drawRectangle(canvas, {40, 40}, {200, 120});
    canvas.click(120, 80);
    const auto box = window.document().objects().front();
    menuItem(window, QStringLiteral("Window"), QStringLiteral("Open Object Info Panel"))->trigger();
    VekObjInfoController &inspector = VekObjInfoController::sharedObjInfoController();
    QTRY_VERIFY(inspector.ownShadowCheck->isEnabled());
    QTest::mouseClick(inspector.ownShadowCheck, Qt::LeftButton);
    QTest::mouseClick(inspector.shadowValuesButton, Qt::LeftButton);
    VekShadowController &shadow = VekShadowController::sharedShadowController();
    QTRY_VERIFY(shadow.isVisible());
    ASSERT_EQ(shadow.level(), ShadowPanelLevel::Objects);
    const QString shownBefore = shadow.offsetField->text();
    const float before = box->ownShadowOffset();
    UndoManager &undo = *window.document().undoManager();
    undo.closeEventGroup();
    shadow.offsetField->setText(QStringLiteral("12"));
    emit shadow.offsetField->editingFinished();
    undo.closeEventGroup();
    ASSERT_FLOAT_EQ(box->ownShadowOffset(), 12);
    EXPECT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo Change Shadow"));

    // The panel keeps the focus: Undo and Redo from the Edit menu.
    menuItem(window, QStringLiteral("Edit"), QStringLiteral("Undo"))->trigger();
    EXPECT_FLOAT_EQ(box->ownShadowOffset(), before);
    EXPECT_EQ(shadow.offsetField->text(), shownBefore);
    menuItem(window, QStringLiteral("Edit"), QStringLiteral("Redo"))->trigger();
    EXPECT_FLOAT_EQ(box->ownShadowOffset(), 12);
    EXPECT_EQ(shadow.offsetField->text(), QStringLiteral("12.0"));

    shadow.close();   // the keys go to the document again
    undoAllThenRedoAll(
        canvas, [&] { EXPECT_TRUE(window.document().objects().empty()); },
        [&] {
            ASSERT_EQ(window.document().objects().size(), 1u);
            EXPECT_FLOAT_EQ(window.document().objects().front()->ownShadowOffset(), 12);
        });
}
