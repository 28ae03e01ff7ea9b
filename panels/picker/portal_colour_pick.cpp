// PickColor over D-Bus: the request's answer comes as the Response signal of a request
// object whose path follows from our bus name and a token of ours, so we listen before we ask.
#include "panels/picker/portal_colour_pick.h"

#include "platform/foundation/localized_strings.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>
#include <QUuid>
#include <QVariantMap>

namespace {

// The portal's bus name and object path, used both for the PickColor call and as the root of its
// request objects.
const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The same message serves when there is no session bus and when the PickColor call itself fails.
QString notOffered()
{
    return localizedString(
        QStringLiteral("The desktop offers no colour picking: the screen cannot be read in a Wayland "
                       "session. Start Vekanto with QT_QPA_PLATFORM=xcb (XWayland) to pick colours "
                       "from the screen."));
}

// Receives the request's Response signal once, then goes.
class PortalResponse : public QObject {
    Q_OBJECT
public:
    // Holds the caller's callback until either the Response signal or an error reply to the call
    // arrives.
    explicit PortalResponse(std::function<void(const QColor &, const QString &)> done) : m_done(std::move(done)) {}
    void finish(const QColor &color, const QString &error)
    {
        // std::exchange empties m_done before calling it, so a later finish, for example an error
        // reply after a response, calls nothing again.
        if (m_done)
            std::exchange(m_done, nullptr)(color, error);
        deleteLater();
    }

public slots:
    void response(uint code, const QVariantMap &results)
    {
        // Every non-zero code ends with an invalid colour and an empty error, which the picker
        // treats as a plain stop.
        if (code != 0) {
            finish({}, {});   // cancelled by the user
            return;
        }
        double rgb[3] = {0, 0, 0};
        // The color result is a D-Bus structure of three doubles from 0 to 1 and arrives as a
        // QDBusArgument that has to be unpacked by hand.
        const QDBusArgument argument = results.value(QStringLiteral("color")).value<QDBusArgument>();
        argument.beginStructure();
        argument >> rgb[0] >> rgb[1] >> rgb[2];
        argument.endStructure();
        // fromRgbF defaults alpha to 1, so the picked colour is always opaque.
        finish(QColor::fromRgbF(float(rgb[0]), float(rgb[1]), float(rgb[2])), {});
    }

private:
    std::function<void(const QColor &, const QString &)> m_done;
};

}   // namespace

void pickColourThroughPortal(std::function<void(const QColor &color, const QString &error)> done)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        done({}, notOffered());
        return;
    }
    // A fresh token per call keeps this request's path apart from any earlier pick's.
    const QString token = QStringLiteral("vekanto") + QUuid::createUuid().toString(QUuid::Id128);
    // The unique bus name loses its leading colon and has its dots replaced, so ":1.42" becomes
    // "1_42" for the request path.
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    // For example /org/freedesktop/portal/desktop/request/1_42/vekanto followed by the token's hex
    // digits.
    const QString requestPath = PortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    auto *receiver = new PortalResponse(std::move(done));
    // Subscribing before the call goes out means a fast Response cannot arrive unheard.
    bus.connect(PortalService, requestPath, QStringLiteral("org.freedesktop.portal.Request"),
                QStringLiteral("Response"), receiver, SLOT(response(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(
        PortalService, PortalPath, QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("PickColor"));
    // An empty parent-window identifier, and options carrying only the handle token.
    call << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
    // The watcher is a child of receiver, so it goes with it if the response finishes first.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), receiver);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, receiver, [receiver](QDBusPendingCallWatcher *w) {
        // An error reply finishes with the not-offered message; a successful reply only carries
        // the request path, and the colour still waits for Response.
        if (QDBusPendingReply<QDBusObjectPath>(*w).isError())
            receiver->finish({}, notOffered());
        w->deleteLater();
    });
}

#include "portal_colour_pick.moc"
