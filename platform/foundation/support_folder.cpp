/*
 * Finds the user's data folder from XDG_DATA_HOME, falling back to ~/.local/share, and builds the
 * application's support folder path beneath it.
 */
#include "platform/foundation/support_folder.h"

#include <QDir>

QString xdgDataHome()
{
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || QDir::isRelativePath(dataHome))
        return QDir::homePath() + QStringLiteral("/.local/share");
    return dataHome;
}

QString vekSupportPath()
{
    return xdgDataHome() + QStringLiteral("/Vekanto");
}
