// What the desktop tests add to the window driver: menus opened as a user opens them (so
// their items validate and take their titles) and the undo history walked to both ends.
#pragma once

#include "tests/app/window/window_driver.h"

#include "document/vek_document.h"
#include "model/vek_obj_grid.h"
#include "platform/foundation/undo_manager.h"
#include "tests/support/gtest_waits.h"

#include <QMenu>
#include <QMenuBar>

inline QMenu *menuTitled(QMainWindow &window, const QString &title)
{
    for (QAction *top : window.menuBar()->actions())
        if (menuText(top) == title)
            return top->menu();
    return nullptr;
}

// Opens the menu on the screen, hands it to `look` while it shows, and closes it.
inline void whileMenuShows(QMenu &menu, const std::function<void(QMenu &)> &look)
{
    menu.popup(QPoint(200, 200));
    QTRY_VERIFY(menu.isVisible());
    look(menu);
    menu.hide();
}

// The viewport as the screen shows it.
inline QImage shotOf(const CanvasDriver &canvas)
{
    return canvas.canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// How many pixels of the rectangle (page points) are not white: a caret left on an empty page
// shows as some.
inline int inkIn(const CanvasDriver &canvas, const Rect &rect)
{
    const QImage shot = shotOf(canvas);
    const QRect area = QRect(canvas.at(rect.minX(), rect.minY()), canvas.at(rect.maxX(), rect.maxY())) & shot.rect();
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink += qGray(shot.pixel(x, y)) < 200;
    return ink;
}

// Every step undone by the key, then every step redone; `before` sees the state with nothing
// done, `after` the state with everything redone.
inline void undoAllThenRedoAll(CanvasDriver &canvas, const std::function<void()> &before,
                               const std::function<void()> &after)
{
    UndoManager &undo = *canvas.window.document().undoManager();
    undo.closeEventGroup();
    // The keys reach the menus of the active window.
    canvas.window.activateWindow();
    QTRY_VERIFY(canvas.window.isActiveWindow());
    canvas.view.setFocus();
    for (int step = 0; step < 100 && undo.canUndo(); ++step)
        canvas.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(undo.canUndo());
    before();
    for (int step = 0; step < 100 && undo.canRedo(); ++step)
        canvas.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(undo.canRedo());
    after();
}

// The document's table, if it has one.
inline std::shared_ptr<VekObjGrid> onlyTableOf(const VekDocument &document)
{
    for (const auto &o : document.objects())
        if (auto table = std::dynamic_pointer_cast<VekObjGrid>(o))
            return table;
    return nullptr;
}

// Undoing everything takes the table away, redoing everything brings it back with `cells`.
inline void expectTableUndoneAwayAndRedoneWith(CanvasDriver &canvas, const PropertyList &cells)
{
    const VekDocument &document = canvas.window.document();
    undoAllThenRedoAll(
        canvas, [&] { EXPECT_FALSE(onlyTableOf(document)); },
        [&] {
            const auto again = onlyTableOf(document);
            ASSERT_TRUE(again);
            EXPECT_EQ(again->cells(), cells);
        });
}
