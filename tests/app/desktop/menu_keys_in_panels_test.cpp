// The application's menu keys while a panel or the tool palette, windows of their own, has the
// focus: the keys reach the menus, a key the focused field uses stays the field's, Close
// closes the panel. While
// the screen colour picker covers the screen, no key opens a dialog beneath it.
#include "tests/app/desktop/desktop_driver.h"

#include "panels/obj_info/vek_obj_info_controller.h"
#include "panels/picker/colour_pick.h"
#include "panels/picker/vek_full_view.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

QLineEdit *firstEnabledField(QWidget &panel)
{
    for (QLineEdit *field : panel.findChildren<QLineEdit *>())
        if (field->isVisible() && field->isEnabled() && !field->isReadOnly())
            return field;
    return nullptr;
}

}   // namespace

TEST_F(WindowTest, MenuKeysWorkWhileAPanelOrThePaletteHasTheFocus)
{
    VekDocumentWindow &window = start();
    window.resize(1600, 1000);
    activate(window);
    CanvasDriver canvas(window);
    drawRectangle(canvas, {40, 40}, {200, 120});
    drawRectangle(canvas, {240, 40}, {400, 120});
    canvas.click(120, 80);   // the inspector shows the first box
    ASSERT_EQ(window.vekView().selectedObjects().size(), 1u);
    menuItem(window, QStringLiteral("Window"), QStringLiteral("Open Object Info Panel"))->trigger();
    QWidget &info = VekObjInfoController::sharedObjInfoController();
    QTRY_VERIFY(info.isVisible());
    QLineEdit *field = firstEnabledField(info);
    ASSERT_TRUE(field);

    // Where the user's keys go: the inspector's field, or the palette, which takes no focus.
    const auto focusInspectorField = [&]() -> QWidget * {
        info.activateWindow();
        [&] { QTRY_VERIFY(info.isActiveWindow()); }();
        field->setFocus();
        return field;
    };
    const auto focusPalette = [&]() -> QWidget * {
        palette->activateWindow();
        [&] { QTRY_VERIFY(palette->isActiveWindow()); }();
        return QApplication::focusWidget() ? QApplication::focusWidget() : palette;
    };
    const struct {
        const char *where;
        std::function<QWidget *()> focus;
    } places[] = {{"the inspector's field", focusInspectorField}, {"the tool palette", focusPalette}};
    const struct {
        QKeyCombination key;
        QFileDialog::AcceptMode mode;
    } keys[] = {{Qt::CTRL | Qt::Key_O, QFileDialog::AcceptOpen},
                {Qt::CTRL | Qt::SHIFT | Qt::Key_S, QFileDialog::AcceptSave}};
    for (const auto &place : places)
        for (const auto &key : keys) {
            SCOPED_TRACE(std::string(place.where) + ", " + QKeySequence(key.key).toString().toStdString());
            QWidget *focused = place.focus();
            const QString text = field->text();
            std::optional<QFileDialog::AcceptMode> opened;
            answerModal<QFileDialog>([&] { QTest::keyClick(focused, key.key.key(), key.key.keyboardModifiers()); },
                                     [&](QFileDialog &panel) {
                                         opened = panel.acceptMode();
                                         panel.reject();
                                     });
            EXPECT_EQ(opened, key.mode);
            EXPECT_EQ(field->text(), text) << "the key went into the field";
            // The dialog's end gives the focus back to the panel the user was in.
            if (focused == field) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return info.isActiveWindow(); }, 2000));
            }
            QCoreApplication::processEvents();
        }
    EXPECT_EQ(window.document().objects().size(), 2u);

    // Select All in the field selects the field's text, not the drawing's objects.
    QWidget *focused = focusInspectorField();
    field->deselect();
    QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(field->selectedText(), field->text());
    EXPECT_EQ(window.vekView().selectedObjects().size(), 1u);
    // Undo in the field is the field's too: the drawing keeps both boxes.
    QTest::keyClicks(field, QStringLiteral("7"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.document().objects().size(), 2u);
    // Close closes the panel it is pressed in, not the document.
    focused = focusInspectorField();
    for (const QKeySequence &close : QKeySequence::keyBindings(QKeySequence::Close).mid(0, 1))
        QTest::keyClick(focused, close[0].key(), close[0].keyboardModifiers());
    QTRY_VERIFY(!info.isVisible());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(controller->docController().documentWindows().size(), 1u);
}

// Pick beside Stroke puts the picture of the screen up; a menu key then, in the picture or in
// the inspector the pick came from, opens nothing beneath it, and Escape ends the pick wherever
// the focus is.
TEST_F(WindowTest, WhileTheScreenPickerIsUpMenuKeysOpenNoDialogAndEscapeEndsIt)
{
    VekDocumentWindow &window = start();
    window.resize(1600, 1000);
    activate(window);
    CanvasDriver canvas(window);
    drawRectangle(canvas, {40, 40}, {200, 120});
    canvas.click(120, 80);
    menuItem(window, QStringLiteral("Window"), QStringLiteral("Open Object Info Panel"))->trigger();
    VekObjInfoController &info = VekObjInfoController::sharedObjInfoController();
    QTRY_VERIFY(info.isVisible());
    QTest::mouseClick(info.strokePickButton, Qt::LeftButton);
    ASSERT_EQ(pickColorOwner(), &info);
    QPointer<VekFullView> picker;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *view = dynamic_cast<VekFullView *>(w); view && view->isVisible())
            picker = view;
    ASSERT_TRUE(picker);

    // Any modal window that comes up is noted and closed, so that the test goes on.
    QStringList opened;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
            opened << modal->windowTitle();
            modal->close();
        }
    });
    poll.start(20);
    const QKeyCombination keys[] = {Qt::CTRL | Qt::Key_P, Qt::CTRL | Qt::Key_O, Qt::CTRL | Qt::SHIFT | Qt::Key_S};
    for (QWidget *where : {static_cast<QWidget *>(picker.data()), static_cast<QWidget *>(firstEnabledField(info))})
        for (const QKeyCombination key : keys) {
            ASSERT_TRUE(where);
            QTest::keyClick(where, key.key(), key.keyboardModifiers());
            QTest::qWait(60);
        }
    EXPECT_TRUE(opened.isEmpty()) << opened.join(u',').toStdString();
    EXPECT_EQ(pickColorOwner(), &info) << "a menu key ended the pick";

    // The focus has gone back to the inspector: Escape there still ends the pick.
    QTest::keyClick(firstEnabledField(info), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(pickColorOwner(), nullptr);
    EXPECT_FALSE(info.strokePickButton->isChecked());
    QTRY_VERIFY(!picker || !picker->isVisible());
}
