/*
 * Reads SOURCE_DATE_EPOCH as whole seconds and gives it as a UTC time, or nothing when it is
 * unset, malformed or negative.
 */
#include "platform/foundation/output_creation_time.h"

#include <QByteArray>
#include <QTimeZone>

std::optional<QDateTime> fixedCreationTime()
{
    const QByteArray value = qgetenv("SOURCE_DATE_EPOCH").trimmed();
    bool ok = false;
    const qint64 seconds = value.toLongLong(&ok);
    if (!ok || seconds < 0)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
}
