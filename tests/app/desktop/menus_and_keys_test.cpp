// The menus and keys as a new user meets them: Undo and Redo name their step, the Page menu
// works before the canvas was ever clicked, Ctrl makes the gestures the control key makes,
// Quit works from the memo panel, and alerts and window titles read as plain text.
#include "tests/app/desktop/desktop_driver.h"

#include "app/memo_panel.h"
#include "app/menu_mnemonics.h"
#include "platform/foundation/localized_strings.h"
#include "tests/support/gtest_waits.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTextEdit>

#include <functional>
#include <map>

TEST_F(WindowTest, UndoAndRedoNameTheStepTheyTakeBack)
{
    VekDocumentWindow &window = start();
    CanvasDriver canvas(window);
    QMenu *edit = menuTitled(window, QStringLiteral("Edit"));
    ASSERT_TRUE(edit);
    const auto titles = [&] {
        QStringList both;
        whileMenuShows(*edit, [&](QMenu &menu) { both << menuText(menu.actions()[0]) << menuText(menu.actions()[1]); });
        return both;
    };
    EXPECT_EQ(titles(), QStringList({QStringLiteral("Undo"), QStringLiteral("Redo")}));
    drawRectangle(canvas, {40, 40}, {200, 120});
    EXPECT_EQ(titles(), QStringList({QStringLiteral("Undo Create Object"), QStringLiteral("Redo")}));
    // The item, titled by its step, still undoes it.
    whileMenuShows(*edit, [](QMenu &menu) { menu.actions()[0]->trigger(); });
    EXPECT_TRUE(window.document().objects().empty());
    EXPECT_TRUE(titles().at(1) == QStringLiteral("Redo Create Object")) << titles().join(',').toStdString();
    whileMenuShows(*edit, [](QMenu &menu) { menu.actions()[1]->trigger(); });
    EXPECT_EQ(window.document().objects().size(), 1u);
    EXPECT_EQ(titles().at(0), QStringLiteral("Undo Create Object"));
}

// Alt and a letter reach every menu and item: each title has a mnemonic that no other title of
// its menu has, kept when validation retitles the item. The font sizes are digits, too few
// for all of them; the font families are too many.
TEST_F(WindowTest, EveryMenuAndItemHasAMnemonicOfItsOwn)
{
    VekDocumentWindow &window = start();
    CanvasDriver canvas(window);
    drawRectangle(canvas, {40, 40}, {200, 120});   // Undo is retitled "Undo Create Object"
    std::function<void(QMenu &, const QString &)> check = [&](QMenu &menu, const QString &path) {
        emit menu.aboutToShow();
        const bool sizes = path.endsWith(QLatin1String("> Size"));
        std::map<QChar, QString> owners;
        for (QAction *item : menu.actions()) {
            if (item->isSeparator() || path.endsWith(QLatin1String("> Family")))
                continue;
            const QChar mnemonic = mnemonicOf(item->text());
            EXPECT_TRUE(!mnemonic.isNull() || sizes) << path.toStdString() << " > " << item->text().toStdString();
            if (!mnemonic.isNull()) {
                const auto [at, fresh] = owners.emplace(mnemonic, item->text());
                EXPECT_TRUE(fresh) << path.toStdString() << ": " << at->second.toStdString() << " and "
                                   << item->text().toStdString();
            }
            if (item->menu())
                check(*item->menu(), path + QStringLiteral(" > ") + menuText(item));
        }
        emit menu.aboutToHide();
    };
    std::map<QChar, QString> owners;
    for (QAction *top : window.menuBar()->actions()) {
        const QChar mnemonic = mnemonicOf(top->text());
        EXPECT_FALSE(mnemonic.isNull()) << top->text().toStdString();
        EXPECT_TRUE(owners.emplace(mnemonic, top->text()).second) << top->text().toStdString();
        check(*top->menu(), menuText(top));
    }
    QAction *undo = menuTitled(window, QStringLiteral("Edit"))->actions().first();
    EXPECT_EQ(menuText(undo), QStringLiteral("Undo Create Object"));
    // The keys a user types: Alt and the Edit menu's letter, then Undo's.
    canvas.key(
        Qt::Key(mnemonicOf(menuTitled(window, QStringLiteral("Edit"))->menuAction()->text()).toUpper().unicode()),
        Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key(mnemonicOf(undo->text()).toUpper().unicode()));
    QTRY_VERIFY(window.document().objects().empty());
}

TEST_F(WindowTest, ThePageMenuWorksBeforeTheCanvasWasEverClicked)
{
    VekDocumentWindow &window = start();
    CanvasDriver canvas(window);
    // As on a first start, where the splash panel had the focus: nothing in the window has it.
    window.vekView().clearFocus();
    ASSERT_FALSE(window.focusWidget());
    QMenu *page = menuTitled(window, QStringLiteral("Page"));
    ASSERT_TRUE(page);
    const auto enabledItems = [&] {
        QStringList enabled;
        whileMenuShows(*page, [&](QMenu &menu) {
            for (QAction *item : menu.actions())
                if (!item->isSeparator() && item->isEnabled())
                    enabled << menuText(item);
        });
        return enabled;
    };
    const QStringList unfocused = enabledItems();
    EXPECT_TRUE(unfocused.contains(QStringLiteral("Zoom In")));
    EXPECT_TRUE(unfocused.contains(QStringLiteral("Add Page")));
    EXPECT_TRUE(unfocused.contains(QStringLiteral("Background Color...")));
    // The same items as once the canvas has the focus.
    window.vekView().setFocus();
    EXPECT_EQ(enabledItems(), unfocused);
    window.vekView().clearFocus();
    whileMenuShows(*page, [](QMenu &menu) {
        for (QAction *item : menu.actions())
            if (menuText(item) == QLatin1String("Add Page"))
                item->trigger();
    });
    EXPECT_EQ(window.document().numberOfPages(), 2);
    undoAllThenRedoAll(
        canvas, [&] { EXPECT_EQ(window.document().numberOfPages(), 1); },
        [&] { EXPECT_EQ(window.document().numberOfPages(), 2); });
}

// Run as it is here and again under GNOME's and KDE's key schemes (tests/app/desktop/CMakeLists.txt):
// Qt's standard keys differ by desktop, and a key that two items share does nothing.
TEST_F(WindowTest, NoTwoMenuItemsShareAKeyAndCtrlGGroups)
{
    VekDocumentWindow &window = start();
    CanvasDriver canvas(window);
    std::map<QKeySequence, QString> owners;
    std::function<void(QMenu &)> collect = [&](QMenu &menu) {
        for (QAction *item : menu.actions()) {
            if (item->menu()) {
                collect(*item->menu());
                continue;
            }
            for (const QKeySequence &key : item->shortcuts()) {
                const auto [at, fresh] = owners.emplace(key, menuText(item));
                EXPECT_TRUE(fresh) << key.toString().toStdString() << ": " << at->second.toStdString() << " and "
                                   << menuText(item).toStdString() << " (" << qgetenv("XDG_CURRENT_DESKTOP").constData()
                                   << ")";
            }
        }
    };
    for (QAction *menu : window.menuBar()->actions())
        collect(*menu->menu());
    EXPECT_EQ(owners[QKeySequence(Qt::CTRL | Qt::Key_G)], QStringLiteral("Group"));
    EXPECT_TRUE(owners.count(QKeySequence::keyBindings(QKeySequence::Copy).value(0)));

    drawRectangle(canvas, {40, 40}, {200, 120});
    drawRectangle(canvas, {240, 40}, {400, 120});
    canvas.key(Qt::Key_A, Qt::ControlModifier);
    canvas.key(Qt::Key_G, Qt::ControlModifier);
    const auto &objects = window.document().objects();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_FALSE(objects[0]->groupID().isEmpty());
    EXPECT_EQ(objects[0]->groupID(), objects[1]->groupID());
}

TEST_F(WindowTest, SelectingLeavesASavedDocumentUnchangedAndIsANamedStep)
{
    VekDocumentWindow &window = start();
    CanvasDriver canvas(window);
    drawRectangle(canvas, {40, 40}, {200, 120});
    drawRectangle(canvas, {240, 40}, {400, 120});
    window.document().documentWasSaved();
    canvas.click(500, 400);   // nothing there: the selection is emptied
    canvas.key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(window.vekView().selectedObjects().size(), 2u);
    EXPECT_FALSE(window.document().isDocumentEdited());
    EXPECT_EQ(window.document().undoManager()->undoActionName(), QStringLiteral("Select All"));   // the item's title
    canvas.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(window.vekView().selectedObjects().empty());
    EXPECT_FALSE(window.document().isDocumentEdited());
    // A real change still marks it.
    canvas.key(Qt::Key_A, Qt::ControlModifier);
    canvas.key(Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(window.document().isDocumentEdited());
}

TEST_F(WindowTest, CtrlMakesTheControlKeysGesturesWithoutSuper)
{
    VekDocumentWindow &window = start();
    CanvasDriver canvas(window);
    drawRectangle(canvas, {40, 40}, {200, 120});
    const auto box = window.document().objects().front();
    canvas.click(120, 80);
    const Rect before = box->bounds();
    // The fine nudge: half a point with Ctrl, as with the control key.
    canvas.key(Qt::Key_Right, Qt::ControlModifier);
    canvas.key(Qt::Key_Down, Qt::MetaModifier);
    EXPECT_FLOAT_EQ(box->bounds().origin.x, before.origin.x + 0.5f);
    EXPECT_FLOAT_EQ(box->bounds().origin.y, before.origin.y + 0.5f);
    const Rect nudged = box->bounds();
    // The palette's tooltip tells the Linux gesture.
    EXPECT_TRUE(localizedString(QStringLiteral("ToolTipObjectMatrix")).startsWith(QStringLiteral("Ctrl-drag")));
    undoAllThenRedoAll(
        canvas, [&] { EXPECT_TRUE(window.document().objects().empty()); },
        [&] {
            ASSERT_EQ(window.document().objects().size(), 1u);
            EXPECT_EQ(window.document().objects().front()->bounds(), nudged);
        });
}

TEST_F(WindowTest, CtrlQQuitsWhileTheMemoPanelHasTheFocus)
{
    VekDocumentWindow &window = start();
    menuItem(window, QStringLiteral("Window"), QStringLiteral("Open Memo Panel"))->trigger();
    QWidget *memo = nullptr;
    QTRY_VERIFY((memo = visibleTopLevelTitled(QStringLiteral("Memo"))));
    memo->activateWindow();
    QTRY_VERIFY(memo->isActiveWindow());
    auto *text = memo->findChild<QTextEdit *>();
    ASSERT_TRUE(text);
    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("note"));
    QTest::keyClick(text, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(text->toPlainText().contains(QLatin1Char('q'), Qt::CaseInsensitive));
    QTRY_VERIFY(controller->docController().documentWindows().empty());
}

TEST_F(WindowTest, WindowTitlesShowAMetadataTitleOnOneLine)
{
    VekDocumentWindow &window = start();
    window.document().setTitle(QStringLiteral("Plan\nfor\tthe  spring\n"));
    ASSERT_TRUE(window.saveToPath(path(QStringLiteral("plan.vek")), false));
    ASSERT_TRUE(controller->applicationOpenFile(path(QStringLiteral("plan.vek"))));
    VekDocumentWindow *opened = nullptr;
    QTRY_VERIFY((opened = visibleDocumentWindowTitled(QStringLiteral("plan.vek [Plan for the spring]"))));
}

TEST_F(WindowTest, NewWindowsOpenOneBesideTheOtherWithinTheScreen)
{
    VekDocumentWindow &window = start();
    for (int n = 0; n < 3; ++n)
        menuItem(window, QStringLiteral("File"), QStringLiteral("New"))->trigger();
    QTRY_COMPARE(controller->docController().documentWindows().size(), size_t(4));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QList<QPoint> corners;
    for (VekDocumentWindow *w : controller->docController().documentWindows()) {
        QTRY_VERIFY(w->isVisible());
        EXPECT_TRUE(screen.contains(w->geometry())) << w->windowTitle().toStdString();
        EXPECT_FALSE(corners.contains(w->geometry().topLeft())) << w->windowTitle().toStdString();
        corners << w->geometry().topLeft();
    }
}

TEST_F(WindowTest, AddDefaultObjectSetSaysSoInTheAlertsText)
{
    VekDocumentWindow &window = start();
    QString title, text;
    answerModal<QMessageBox>(
        [&] { menuItem(window, QStringLiteral("Window"), QStringLiteral("Add Default Object Set"))->trigger(); },
        [&](QMessageBox &box) {
            title = box.windowTitle();
            text = box.text();
            box.accept();
        });
    EXPECT_TRUE(text.startsWith(QStringLiteral("Default object set ("))) << text.toStdString();
    EXPECT_EQ(title, QStringLiteral("Object Sets"));
}

// Help > Vekanto Help on a desktop without a browser (xdg-open finds no program for the
// readme, after a while): the busy cursor shows at once, and a message window says so as soon
// as the opener gives up and names the file, which the user can open another way.
TEST_F(WindowTest, HelpWithoutABrowserSaysSoInAMessageWindow)
{
    VekDocumentWindow &window = start();
    QDir().mkpath(path(QStringLiteral("help")));
    QFile readme(path(QStringLiteral("help/readme.html")));
    ASSERT_TRUE(readme.open(QIODevice::WriteOnly));
    readme.write("<html><body>Help</body></html>");
    readme.close();
    QDir().mkpath(path(QStringLiteral("bin")));
    QFile opener(path(QStringLiteral("bin/xdg-open")));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nsleep 1\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
    opener.close();
    opener.setPermissions(opener.permissions() | QFile::ExeOwner);
    const QByteArray searchPath = qgetenv("PATH");
    qputenv("PATH", path(QStringLiteral("bin")).toLocal8Bit() + ':' + searchPath);
    qputenv("VEKANTO_HELP_DIR", path(QStringLiteral("help")).toLocal8Bit());

    QString shown;
    bool busyAtOnce = false, busyWithTheMessage = true;
    QElapsedTimer clock;
    qint64 untilShown = 0;
    answerModal<QMessageBox>(
        [&] {
            clock.start();
            menuItem(window, QStringLiteral("Help"), QStringLiteral("Vekanto Help"))->trigger();
            busyAtOnce = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor;
        },
        [&](QMessageBox &box) {
            untilShown = clock.elapsed();
            busyWithTheMessage = QApplication::overrideCursor() != nullptr;
            shown = box.text();
            box.accept();
        });
    qputenv("PATH", searchPath);
    qunsetenv("VEKANTO_HELP_DIR");
    EXPECT_TRUE(shown.contains(QStringLiteral("no program is set up to open the readme file"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(path(QStringLiteral("help/readme.html")))) << shown.toStdString();
    EXPECT_TRUE(busyAtOnce);
    EXPECT_FALSE(busyWithTheMessage);
    EXPECT_GE(untilShown, 1000);
    EXPECT_LT(untilShown, 4000) << "the message waited for more than the opener";
    EXPECT_FALSE(QApplication::overrideCursor());
}
