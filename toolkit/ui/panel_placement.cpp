// Panels open beside the document window and stay where the user puts them.
#include "toolkit/ui/panel_placement.h"

#include "platform/foundation/property_list.h"
#include "platform/foundation/user_defaults.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace {

constexpr int Gap = 8;   // between the document window and a panel, and between panels

// The document window panels open beside: the active window when it is a main window, else
// the first visible one.
QMainWindow *documentWindow()
{
    if (auto *active = qobject_cast<QMainWindow *>(QApplication::activeWindow()))
        return active;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<QMainWindow *>(w); main && main->isVisible())
            return main;
    return nullptr;
}

QRect availableAround(const QRect &frame)
{
    QScreen *screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Watches one panel: places it each time the program shows it, keeps where the user moves it.
class PanelPlacer : public QObject {
public:
    PanelPlacer(QWidget &panel, const QString &name, PanelSide side)
        : QObject(&panel), m_panel(panel), m_key(QStringLiteral("panelFrame ") + name), m_side(side)
    {
        panel.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_awaitingDocument && event->type() == QEvent::Show) {
            // The first document window shows after a panel that opened before it.
            if (auto *document = qobject_cast<QMainWindow *>(watched)) {
                awaitDocument(false);
                if (m_panel.isVisible() && m_panel.pos() == m_placedAt) {
                    follow(document);
                    place();
                }
                return false;
            }
        }
        if (watched == m_document) {
            // The window system places a new document window after the panels beside it
            // opened, and may put it over them: a panel the user never moved goes beside
            // it again.
            if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && m_panel.isVisible()
                && m_panel.pos() == m_placedAt && m_panel.frameGeometry().intersects(m_document->frameGeometry()))
                place();
            return false;
        }
        if (watched != &m_panel)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            // Each time the program opens it (not when the window system maps it again).
            if (!event->spontaneous())
                place();
            break;
        case QEvent::Move:
            // Only a move that is not ours is the user's choice.
            if (m_placed && m_panel.isVisible() && m_panel.pos() != m_placedAt)
                remember();
            break;
        case QEvent::Hide:
            if (m_moved)
                UserDefaults::standardUserDefaults().synchronize();
            m_moved = false;
            break;
        default: break;
        }
        return false;
    }

private:
    void place()
    {
        m_placed = true;
        const QSize size = m_panel.frameGeometry().size().expandedTo(m_panel.size());
        QRect frame;
        if (const std::optional<QPoint> kept = keptPosition()) {
            frame = frameWithin(QRect(*kept, size), availableAround(QRect(*kept, size)));
        } else {
            QMainWindow *document = documentWindow();
            const QRect documentFrame = document ? document->frameGeometry() : QRect();
            const QRect available = availableAround(document ? documentFrame : QRect());
            QList<QRect> others;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w != &m_panel && w != document && w->isVisible() && w->isWindow())
                    others << w->frameGeometry();
            int clearance = 0;
            if (document && document->centralWidget())
                clearance = document->centralWidget()->mapToGlobal(QPoint(0, 0)).y() - documentFrame.top();
            follow(document);
            awaitDocument(!document);
            frame = document ? panelFrameBeside(size, documentFrame, others, available, m_side, clearance)
                             : frameWithin(QRect(m_side == PanelSide::Right ? available.right() + 1 - size.width()
                                                                            : available.left(),
                                                 available.top(), size.width(), size.height()),
                                           available);
        }
        m_placedAt = frame.topLeft();
        m_panel.move(m_placedAt);
    }

    std::optional<QPoint> keptPosition() const
    {
        const QStringList numbers = UserDefaults::standardUserDefaults().stringForKey(m_key).split(QLatin1Char(' '));
        bool okX = false, okY = false;
        const int x = numbers.value(0).toInt(&okX), y = numbers.value(1).toInt(&okY);
        if (numbers.size() != 2 || !okX || !okY)
            return std::nullopt;
        return QPoint(x, y);
    }

    // Watches the document window the panel was placed beside (none: no longer any).
    void follow(QMainWindow *document)
    {
        if (m_document == document)
            return;
        if (m_document)
            m_document->removeEventFilter(this);
        m_document = document;
        if (document)
            document->installEventFilter(this);
    }

    // Watches the program's windows for the first document window to show.
    void awaitDocument(bool awaiting)
    {
        if (awaiting == m_awaitingDocument)
            return;
        m_awaitingDocument = awaiting;
        if (awaiting)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }

    void remember()
    {
        follow(nullptr);
        awaitDocument(false);
        m_placedAt = m_panel.pos();
        m_moved = true;
        UserDefaults::standardUserDefaults().setObject(
            PropertyList(QStringLiteral("%1 %2").arg(m_placedAt.x()).arg(m_placedAt.y())), m_key);
    }

    QWidget &m_panel;
    const QString m_key;
    const PanelSide m_side;
    bool m_placed = false;
    bool m_moved = false;   // since the defaults were last written
    QPoint m_placedAt;
    // The window the panel was placed beside; held as a widget because the filter still sees
    // its events while it is destroyed, when it is no longer a main window.
    QPointer<QWidget> m_document;
    bool m_awaitingDocument = false;   // placed when no document window was showing
};

}   // namespace

void placeBesideDocument(QWidget &panel, const QString &name, PanelSide preferred)
{
    new PanelPlacer(panel, name, preferred);
}

QRect frameWithin(QRect frame, const QRect &available)
{
    if (available.isEmpty())
        return frame;
    frame.setSize(frame.size().boundedTo(available.size()));
    frame.moveLeft(std::clamp(frame.left(), available.left(), available.right() + 1 - frame.width()));
    frame.moveTop(std::clamp(frame.top(), available.top(), available.bottom() + 1 - frame.height()));
    return frame;
}

QRect panelFrameBeside(const QSize &size, const QRect &document, const QList<QRect> &others, const QRect &available,
                       PanelSide preferred, int clearance)
{
    const auto leftOnSide = [&](PanelSide side) {
        return side == PanelSide::Right ? document.right() + 1 + Gap : document.left() - Gap - size.width();
    };
    const PanelSide other = preferred == PanelSide::Right ? PanelSide::Left : PanelSide::Right;
    for (PanelSide side : {preferred, other}) {
        QRect frame(QPoint(leftOnSide(side), std::max(document.top(), available.top())), size);
        while (available.contains(frame)) {
            const auto met = std::find_if(others.begin(), others.end(),
                                          [&](const QRect &o) { return o.intersects(frame); });
            if (met == others.end())
                return frame;
            frame.moveTop(met->bottom() + 1 + Gap);
        }
    }
    const int edge = preferred == PanelSide::Right ? available.right() + 1 - size.width() : available.left();
    return frameWithin(QRect(QPoint(edge, document.top() + clearance), size), available);
}
