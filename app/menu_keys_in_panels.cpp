#include "app/menu_keys_in_panels.h"

#include "panels/picker/colour_pick.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <functional>

MenuKeysInPanels::MenuKeysInPanels(QMenu &menus, QObject *parent) : QObject(parent), m_menus(menus)
{
    qApp->installEventFilter(this);
}

bool MenuKeysInPanels::eventFilter(QObject *watched, QEvent *event)
{
    if (m_triggering && event->type() == QEvent::Show && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->isModal())
        m_dialogShown = true;
    // While the screen's colour is being picked, its picture covers the screen: a dialog opened
    // by a key would come up beneath it, out of reach. No key is a shortcut then (the key is
    // claimed before Qt matches shortcuts); Escape ends the pick, wherever the focus went, and
    // other keys do nothing until it ends.
    if (event->type() == QEvent::ShortcutOverride && pickColorOwner()) {
        event->accept();
        return true;
    }
    // The filter sees a key press once for each widget it travels up through: the first,
    // the focused control, decides.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto &key = static_cast<const QKeyEvent &>(*event);
    if (pickColorOwner()) {
        if (key.key() == Qt::Key_Escape)
            stopColorPickup();
        return true;
    }
    auto &receiver = *static_cast<QWidget *>(watched);
    if (!isForTheMenus(receiver, key))
        return false;
    // Close closes the window it is pressed in, a panel as a document window.
    if (QKeySequence::keyBindings(QKeySequence::Close).contains(pressedKey(key))) {
        receiver.window()->close();
        return true;
    }
    QAction *item = itemWithKey(key);
    if (!item)
        return false;
    // A closed menu leaves its items enabled; the command validates before it acts.
    QPointer<QWidget> panel = receiver.window();
    m_triggering = true;
    m_dialogShown = false;
    item->trigger();
    m_triggering = false;
    if (panel && m_dialogShown)
        giveFocusBack(*panel);
    return true;
}

void MenuKeysInPanels::giveFocusBack(QWidget &panel)
{
    panel.activateWindow();
    // Each time another window takes the focus in the next moment (the document window the
    // closed dialog hands it to), the panel takes it back; a window the user activates later
    // keeps it.
    auto *watch = new QObject(&panel);
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, watch,
                     [panel = QPointer<QWidget>(&panel)](QWindow *focused) {
                         if (panel && panel->isVisible() && focused && focused != panel->windowHandle())
                             panel->activateWindow();
                     });
    QTimer::singleShot(1000, watch, &QObject::deleteLater);
}

bool MenuKeysInPanels::isForTheMenus(QWidget &receiver, const QKeyEvent &key)
{
    QWidget *window = receiver.window();
    const auto *mainWindow = qobject_cast<const QMainWindow *>(window);
    if ((mainWindow && mainWindow->menuWidget()) || window->windowType() == Qt::Popup
        || QApplication::activeModalWidget())
        return false;
    // The control asks for the keys it uses (a text field's Select All, Undo, Copy) before
    // shortcuts are matched: asked again, it answers the same.
    QKeyEvent override(QEvent::ShortcutOverride, key.key(), key.modifiers(), key.nativeScanCode(),
                       key.nativeVirtualKey(), key.nativeModifiers(), key.text(), key.isAutoRepeat(), key.count());
    override.ignore();
    QCoreApplication::sendEvent(&receiver, &override);
    return !override.isAccepted();
}

QKeySequence MenuKeysInPanels::pressedKey(const QKeyEvent &key)
{
    return QKeySequence(QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
}

QAction *MenuKeysInPanels::itemWithKey(const QKeyEvent &key) const
{
    const QKeySequence pressed = pressedKey(key);
    const std::function<QAction *(const QMenu &)> find = [&](const QMenu &menu) -> QAction * {
        for (QAction *item : menu.actions()) {
            if (item->menu()) {
                if (QAction *found = find(*item->menu()))
                    return found;
            } else if (item->shortcuts().contains(pressed)) {
                return item;
            }
        }
        return nullptr;
    };
    return find(m_menus);
}
