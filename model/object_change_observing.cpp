// One handler for the single and the collected change notifications of drawing objects.
#include "model/object_change_observing.h"

#include "model/services/document_services.h"
#include "model/vek_object.h"
#include "platform/foundation/notification_center.h"

void observeObjectChanges(const void *observer, std::function<void(const ChangedObjects &changed)> handler)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // The sender of a single-object notification is the changed object, matched by address.
    center.addObserver(observer, VekObjectDidChangeNotification, nullptr, [handler](const Notification &n) {
        handler([sender = n.sender](const VekObject *o) { return o == sender; });
    });
    // The sender is cast to the document services, which are asked for each object the handler
    // tests.
    center.addObserver(observer, VekObjectsDidChangeNotification, nullptr, [handler](const Notification &n) {
        const auto *document = static_cast<const DocumentServices *>(n.sender);
        handler([document](const VekObject *o) { return document->changedTogether(o); });
    });
}
