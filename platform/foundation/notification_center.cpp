// NotificationCenter: observer registry and synchronous delivery.
#include "platform/foundation/notification_center.h"

#include <QMutexLocker>

#include <algorithm>
#include <atomic>

// One registration with its filters and handler, held by shared_ptr so that a delivery's snapshot
// keeps it alive after it is erased from the map.
struct NotificationCenter::Observer {
    ObserverToken token;
    const void *identity;
    QString name;
    const void *sender;
    Handler handler;
    // Cleared on removal, so a delivery already under way skips it.
    std::atomic<bool> active{true};

    bool matches(const Notification &notification) const
    {
        // An observer registered with an empty name and a null sender hears every post.
        return (name.isEmpty() || name == notification.name) && (!sender || sender == notification.sender);
    }
};

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::ObserverToken NotificationCenter::addObserver(const void *observer, const QString &name,
                                                                  const void *sender, Handler handler)
{
    QMutexLocker lock(&m_mutex);
    auto entry = std::make_shared<Observer>();
    // Pre-increment makes the first token 1, so 0 stays unused; rising tokens make the map's order
    // the registration order.
    entry->token = ++m_lastToken;
    entry->identity = observer;
    entry->name = name;
    entry->sender = sender;
    entry->handler = std::move(handler);
    m_observers.emplace(entry->token, entry);
    // Null identities are not counted, so removing by identity never reaches them.
    if (observer)
        ++m_registrationsOf[observer];
    return entry->token;
}

void NotificationCenter::forgetIdentityOf(const Observer &entry)
{
    if (!entry.identity)
        return;
    const auto count = m_registrationsOf.find(entry.identity);
    // The count is erased when it reaches zero, so the map holds only identities that still have
    // registrations.
    if (count != m_registrationsOf.end() && --count->second <= 0)
        m_registrationsOf.erase(count);
}

void NotificationCenter::removeObserver(ObserverToken token)
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_observers.find(token);
    if (found == m_observers.end())
        return;
    found->second->active = false;
    forgetIdentityOf(*found->second);
    m_observers.erase(found);
}

void NotificationCenter::removeObserver(const void *observer)
{
    removeObserverNameObject(observer, QString(), nullptr);
}

void NotificationCenter::removeObserverNameObject(const void *observer, const QString &name, const void *sender)
{
    if (!observer)   // registrations without an identity go by token only
        return;
    QMutexLocker lock(&m_mutex);
    if (!m_registrationsOf.count(observer))
        return;
    // Each entry it erases is also deactivated and uncounted; the name and sender narrow the match
    // only when given.
    std::erase_if(m_observers, [&](const auto &tokenAndEntry) {
        const std::shared_ptr<Observer> &entry = tokenAndEntry.second;
        if (entry->identity != observer || (!name.isEmpty() && entry->name != name)
            || (sender && entry->sender != sender))
            return false;
        entry->active = false;
        forgetIdentityOf(*entry);
        return true;
    });
}

void NotificationCenter::postNotification(const Notification &notification)
{
    // The snapshot keeps each handler alive even when it removes itself while it runs.
    std::vector<std::shared_ptr<Observer>> recipients;
    {
        // The lock is held only while collecting, so a handler that adds or removes observers does
        // not block on m_mutex.
        QMutexLocker lock(&m_mutex);
        for (const auto &[token, entry] : m_observers)
            if (entry->matches(notification))
                recipients.push_back(entry);
    }
    // The flag is read at call time and is atomic, since a removal on another thread changes it
    // while this loop runs without the lock.
    for (const auto &entry : recipients)
        if (entry->active)
            entry->handler(notification);
}

void NotificationCenter::postNotificationName(const QString &name, const void *sender, const PropertyList &userInfo)
{
    postNotification(Notification{name, sender, userInfo});
}
