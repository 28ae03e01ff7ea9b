// Reading and storing the export panels' shared preferences.
#include "app/document/export_preferences.h"

#include "platform/foundation/user_defaults.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

// Reads one key from the dictionary stored under `dictionary` in the standard user defaults.
PropertyList preference(QLatin1String dictionary, const QString &key)
{
    return UserDefaults::standardUserDefaults().dictionaryForKey(dictionary).value(key);
}

// Rewrites the stored dictionary in place, so the other keys in it are kept.
void setPreference(QLatin1String dictionary, const QString &key, const PropertyList &value)
{
    UserDefaults::standardUserDefaults().updateObjectForKey(dictionary, [&](PropertyList &stored) {
        // A stored value that is not a dictionary is replaced by an empty one before the key goes
        // in, and that value is lost.
        if (!stored.isDictionary())
            stored = PropertyList::dictionary();
        stored.insert(key, value);
    });
}

}   // namespace

bool showInFinderPreference()
{
    // Any nonzero stored integer counts as on.
    return preference(DefaultsKey::Prefs, QStringLiteral("showInFinder")).intValue() != 0;
}

void setShowInFinderPreference(bool show)
{
    // The bool is stored as the integer 1 or 0, which is what showInFinderPreference reads back.
    setPreference(DefaultsKey::Prefs, QStringLiteral("showInFinder"), PropertyList::fromInt(show));
}

QString lastSaveFormatPreference()
{
    return preference(DefaultsKey::LastStates, QStringLiteral("lastSaveFormat")).stringValue();
}

void setLastSaveFormatPreference(const QString &format)
{
    setPreference(DefaultsKey::LastStates, QStringLiteral("lastSaveFormat"), PropertyList(format));
}

void revealInFileManager(const QString &path)
{
    // Opens the folder that holds the file, since absolutePath is the file's directory, not the
    // file itself.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}
