// The application's menu keys in its panels and palettes. Those are windows of their own
// without a menu bar, so Qt matches no menu item's key while one of them is active: the keys
// that neither the focused control nor the window's own shortcuts take go to the item of the
// application's menus that has them (Ctrl+A in a text field stays the field's). While the
// screen's colour is being picked, keys go to no menu: Escape ends the pick. A dialog the
// item opened gives the focus back to the panel when it closes.
#pragma once

#include <QKeySequence>
#include <QObject>

class QAction;
class QKeyEvent;
class QMenu;
class QWidget;

class MenuKeysInPanels : public QObject {
public:
    // `menus` holds the application's menus, acting on the current document.
    MenuKeysInPanels(QMenu &menus, QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether the key is one for the menus: pressed in a panel or palette while no modal
    // window is up, and not wanted by the control it was typed into.
    static bool isForTheMenus(QWidget &receiver, const QKeyEvent &key);
    static QKeySequence pressedKey(const QKeyEvent &key);
    QAction *itemWithKey(const QKeyEvent &key) const;
    // Makes the panel the active window again once the window system has settled after a
    // dialog closed: the dialog's closing activates the document window it belongs to, and
    // the window system reports that later than the dialog's end.
    static void giveFocusBack(QWidget &panel);

    QMenu &m_menus;
    bool m_triggering = false;
    bool m_dialogShown = false;   // while an item triggered from a panel runs
};
