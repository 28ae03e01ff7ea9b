// What the desktop tests add to the window driver: menus opened as a user opens them (so
// their items validate and take their titles), the table panel and a table's undo history.
#pragma once

#include "tests/app/window/window_driver.h"

#include "document/vek_document.h"
#include "panels/table_options_panel.h"
#include "tests/support/gtest_waits.h"

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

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

// The Table Options panel, once it shows.
inline TableOptionsPanel &tableOptions()
{
    TableOptionsPanel *panel = nullptr;
    [&] {
        QTRY_VERIFY(
            (panel = dynamic_cast<TableOptionsPanel *>(visibleTopLevelTitled(QStringLiteral("Table Options")))));
    }();
    return *panel;
}

inline QPushButton *buttonTitled(QWidget &panel, const QString &title)
{
    for (QPushButton *button : panel.findChildren<QPushButton *>())
        if (button->text() == title)
            return button;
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
