// The tracking loops' event source over a widget: a local event loop per wait.
#include "canvas/ui/widget_event_source.h"

#include "platform/ui/caps_lock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>

// The filter on the widget itself sees its mouse input between waits as well, so a press or a left
// release that comes before tracking starts is noted. Keys sent to other widgets reach this object
// only through the application-wide filter that nextEvent installs while it waits.
WidgetEventSource::WidgetEventSource(QWidget *widget) : m_widget(widget)
{
    widget->installEventFilter(this);
}

WidgetEventSource::~WidgetEventSource()
{
    // A wait still running is told to stop, so its exec returns.
    if (m_loop)
        m_loop->quit();
}

// A press and a double-click both become a mouse-down, and a release becomes a mouse-up. The right
// button chooses the Right type, and any other button counts as left. Every other event type
// becomes a drag when the left button is held, and a move otherwise. A double-click gives a click
// count of 2, and everything else gives 1. The timestamp goes from milliseconds to seconds, so
// 1500 becomes 1.5.
MouseEvent WidgetEventSource::toMouseEvent(const QWidget *widget, const QMouseEvent &event)
{
    MouseEvent out;
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        out.type = event.button() == Qt::RightButton ? EventType::RightMouseDown : EventType::LeftMouseDown;
        break;
    case QEvent::MouseButtonRelease:
        out.type = event.button() == Qt::RightButton ? EventType::RightMouseUp : EventType::LeftMouseUp;
        break;
    default: out.type = event.buttons() & Qt::LeftButton ? EventType::LeftMouseDragged : EventType::MouseMoved; break;
    }
    // The position is relative to the widget, so it is mapped into the coordinates of the widget's
    // top-level window, which is what callers expect.
    const QPointF inWindow = widget->mapTo(widget->window(), event.position());
    out.locationInWindow = {float(inWindow.x()), float(inWindow.y())};
    out.modifierFlags = modifierFlagsWithCapsLock(event.modifiers());
    out.clickCount = event.type() == QEvent::MouseButtonDblClick ? 2 : 1;
    out.timestamp = double(event.timestamp()) / 1000.0;
    return out;
}

// Returns true for each key event, which swallows it. Only the first Escape of a gesture cancels
// it: it drops the queued mouse events and stops the wait, so the wait answers a mouse-up.
// Returning false for non-key events lets eventFilter go on to the mouse handling.
bool WidgetEventSource::keyWhileTracking(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Accepted, so that no menu's shortcut fires; the key press that follows is dropped.
        event->accept();
        return true;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && !m_cancelled) {
            m_cancelled = true;
            m_pending.clear();
            if (m_loop)
                m_loop->quit();
        }
        return true;
    case QEvent::KeyRelease: return true;
    default: return false;
    }
}

bool WidgetEventSource::eventFilter(QObject *watched, QEvent *event)
{
    // Keys come first, because the application-wide filter sees events meant for every object, not
    // only this widget.
    if (m_tracking && keyWhileTracking(event))
        return true;
    if (watched != m_widget)
        return false;
    // Outside tracking, events are only noted and still reach the widget. A press starts a new
    // gesture and clears both flags. A left release remembers its location, so the next wait that
    // asks for a left-up answers at once.
    if (!m_tracking) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            m_releasedBeforeTracking = m_cancelled = false;
        else if (event->type() == QEvent::MouseButtonRelease
                 && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_releasedBeforeTracking = true;
            m_lastLocation = toMouseEvent(m_widget, *static_cast<QMouseEvent *>(event)).locationInWindow;
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        // While tracking, each mouse event of the widget is swallowed and updates the last
        // location, even when the mask doesn't ask for it. Only events the mask asks for are
        // queued and end the wait.
        const MouseEvent mouse = toMouseEvent(m_widget, *static_cast<QMouseEvent *>(event));
        m_lastLocation = mouse.locationInWindow;
        if (m_mask & eventMaskFor(mouse.type)) {
            m_pending.push_back(mouse);
            if (m_loop)
                m_loop->quit();
        }
        return true;
    }
    case QEvent::Wheel: return true;   // no other input while a drag is tracked
    default: return false;
    }
}

MouseEvent WidgetEventSource::nextEvent(unsigned mask)
{
    // The mask is stored first because eventFilter reads it while the loop runs.
    m_mask = mask;
    if (m_cancelled)
        return {EventType::LeftMouseUp, m_lastLocation};
    // Events still queued from an earlier wait come before the early release. The release answers
    // only a wait that accepts left-ups, and it answers only once.
    if (m_pending.empty() && m_releasedBeforeTracking && (mask & LeftMouseUpMask)) {
        m_releasedBeforeTracking = false;
        return {EventType::LeftMouseUp, m_lastLocation};
    }
    m_tracking = true;
    // The keys go to the focused widget, which need not be this one.
    QCoreApplication::instance()->installEventFilter(this);
    // QPointer turns null when the widget is deleted, and hiding the widget also stops further
    // waits.
    while (m_pending.empty() && !m_cancelled && m_widget && (m_widget->isVisible())) {
        QEventLoop loop;
        m_loop = &loop;
        // Once the application has been told to quit no event loop runs again (exec returns
        // at once): the drag ends here instead of spinning.
        const bool quitting = loop.exec() == -1;
        m_loop = nullptr;
        if (quitting)
            break;
    }
    QCoreApplication::instance()->removeEventFilter(this);
    m_tracking = false;
    // An empty queue here means Escape, a vanished or hidden widget, or a quitting application,
    // and each of these is answered as a mouse-up at the last known point.
    if (m_pending.empty())
        return {EventType::LeftMouseUp, m_lastLocation};
    const MouseEvent next = m_pending.front();
    m_pending.pop_front();
    return next;
}
