// Tests of the notification centre: filters by name and sender, order, and removal during delivery.
#include "platform/foundation/notification_center.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// One row registers a single observer with a name and a sender filter, posts one notification, and
// says whether the handler should have run.
struct FilterCase {
    const char *name;     // registered name ("" for any)
    int sender;           // registered sender: 0 any, 1 or 2 a particular one
    const char *posted;   // posted name
    int postedSender;
    bool heard;
};

// An empty registered name matches any posted name, and sender 0 matches any sender, so {"A", 0,
// "A", 2} is heard. A non-zero registered sender must be the very same address, so {"A", 1, "A",
// 2} is not.
const FilterCase filterCases[] = {
    {"A", 1, "A", 1, true},  {"A", 1, "A", 2, false}, {"A", 1, "B", 1, false}, {"A", 0, "A", 2, true},
    {"A", 0, "B", 2, false}, {"", 1, "B", 1, true},   {"", 1, "B", 2, false},  {"", 0, "B", 2, true},
    {"", 0, "B", 0, true},   {"A", 1, "A", 0, false},   // a post without sender reaches only observers of any sender
};

TEST(NotificationCenter, FiltersByNameAndSender)
{
    // Only the addresses of the elements matter and their values are never read. senders[0] is
    // unused because senderAt maps index 0 to nullptr.
    const int senders[3] = {};
    const auto senderAt = [&](int i) -> const void * { return i == 0 ? nullptr : &senders[i]; };
    for (const FilterCase &c : filterCases) {
        SCOPED_TRACE(testing::Message() << c.name << "/" << c.sender << " <- " << c.posted << "/" << c.postedSender);
        // Each row gets a new center, so an observer left from an earlier row cannot change what
        // this row hears.
        NotificationCenter center;
        bool heard = false;
        center.addObserver(nullptr, c.name, senderAt(c.sender), [&](const Notification &) { heard = true; });
        center.postNotificationName(c.posted, senderAt(c.postedSender));
        EXPECT_EQ(heard, c.heard);
    }
}

TEST(NotificationCenter, DeliversNameSenderAndUserInfoInRegistrationOrder)
{
    NotificationCenter center;
    const int sender = 0;
    QStringList order;
    PropertyList received;
    // This observer is registered first and filters by name only. It checks the delivered name and
    // sender, and copies userInfo out so it can be checked after the post returns.
    center.addObserver(nullptr, "Changed", nullptr, [&](const Notification &n) {
        order << "first";
        EXPECT_EQ(n.name, "Changed");
        EXPECT_EQ(n.sender, &sender);
        received = n.userInfo;
    });
    // This registration has a null name and a particular sender. It must run between the two
    // name-only observers, so delivery follows registration order rather than the kind of filter.
    center.addObserver(nullptr, QString(), &sender, [&](const Notification &) { order << "second"; });
    center.addObserver(nullptr, "Changed", nullptr, [&](const Notification &) { order << "third"; });

    PropertyList info = PropertyList::dictionary();
    info.insert("page", PropertyList::fromInt(3));
    center.postNotificationName("Changed", &sender, info);

    EXPECT_EQ(order, QStringList({"first", "second", "third"}));
    EXPECT_EQ(received.value("page").intValue(), 3);
}

TEST(NotificationCenter, RemovalDuringDeliveryIsSafe)
{
    NotificationCenter center;
    QStringList calls;
    // Both tokens exist before the first handler is registered, so the handler can capture them by
    // reference. self is assigned when addObserver returns, which is before any post reads it.
    NotificationCenter::ObserverToken self = 0;
    NotificationCenter::ObserverToken later = 0;
    int observerB = 0;
    self = center.addObserver(nullptr, "N", nullptr, [&](const Notification &) {
        calls << "self";
        center.removeObserver(self);    // the handler running now
        center.removeObserver(later);   // one not yet called in this delivery
        // This handler captures calls by reference like the others. Because it is registered after
        // b, it runs after b in the second post.
        center.addObserver(nullptr, "N", nullptr, [&](const Notification &) { calls << "added"; });
    });
    center.addObserver(&observerB, "N", nullptr, [&](const Notification &) { calls << "b"; });
    later = center.addObserver(nullptr, "N", nullptr, [&](const Notification &) { calls << "later"; });

    center.postNotificationName("N", nullptr);
    EXPECT_EQ(calls, QStringList({"self", "b"}));   // an observer added during delivery waits
    calls.clear();
    // self and later were both removed during the first post, so only b and the observer added
    // then remain, in that order.
    center.postNotificationName("N", nullptr);
    EXPECT_EQ(calls, QStringList({"b", "added"}));
}

TEST(NotificationCenter, RemovalByObserverIdentity)
{
    NotificationCenter center;
    int observer = 0;
    int other = 0;
    const int sender = 0;
    QStringList calls;
    center.addObserver(&observer, "A", nullptr, [&](const Notification &) { calls << "A"; });
    center.addObserver(&observer, "B", &sender, [&](const Notification &) { calls << "B"; });
    center.addObserver(&observer, "B", nullptr, [&](const Notification &) { calls << "B any"; });
    center.addObserver(&other, "A", nullptr, [&](const Notification &) { calls << "other"; });
    center.addObserver(nullptr, "A", nullptr, [&](const Notification &) { calls << "token only"; });
    center.removeObserver(nullptr);   // removes nothing

    // This removes only the registration that matches all three of identity, name and sender. The
    // registration for "B" with any sender stays, as the next post shows.
    center.removeObserverNameObject(&observer, "B", &sender);
    center.postNotificationName("B", &sender);
    EXPECT_EQ(calls, QStringList({"B any"}));

    calls.clear();
    // This removes every registration left for &observer, here the one for "A". It removes none of
    // &other's, and not the one registered without an identity.
    center.removeObserver(&observer);
    center.postNotificationName("A", nullptr);
    center.postNotificationName("B", nullptr);
    EXPECT_EQ(calls, QStringList({"other", "token only"}));
}

// Removal by token and by identity mixed: each registration goes once, and an identity whose
// registrations went by token and that registers again is still removed by identity.
TEST(NotificationCenter, RemovalByTokenAndIdentityMixed)
{
    NotificationCenter center;
    int observer = 0;
    QStringList calls;
    // Two registrations share one identity and the same filter. Each gets its own token, so
    // removing first still leaves second.
    const auto first = center.addObserver(&observer, "A", nullptr, [&](const Notification &) { calls << "first"; });
    const auto second = center.addObserver(&observer, "A", nullptr, [&](const Notification &) { calls << "second"; });
    const auto anonymous = center.addObserver(nullptr, "A", nullptr, [&](const Notification &) { calls << "anon"; });
    center.removeObserver(first);
    center.removeObserver(first);   // gone already: nothing more
    center.postNotificationName("A", nullptr);
    EXPECT_EQ(calls, QStringList({"second", "anon"}));

    calls.clear();
    center.removeObserver(second);
    // After second was removed by token, &observer has no registrations left, yet this new one
    // must still be removed by identity on the next line.
    center.addObserver(&observer, "A", nullptr, [&](const Notification &) { calls << "again"; });
    center.removeObserver(&observer);
    center.postNotificationName("A", nullptr);
    EXPECT_EQ(calls, QStringList({"anon"}));

    calls.clear();
    center.removeObserver(anonymous);
    center.postNotificationName("A", nullptr);
    EXPECT_TRUE(calls.isEmpty());
}

TEST(NotificationCenter, DefaultCenterIsShared)
{
    // Comparing addresses shows that two calls return the same object.
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
}

}   // namespace
