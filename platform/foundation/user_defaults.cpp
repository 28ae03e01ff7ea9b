// UserDefaults: lookups, merging with the file on synchronize, atomic writes and keeping unreadable files.
#include "platform/foundation/user_defaults.h"

#include "platform/foundation/file_writing.h"
#include "platform/foundation/plist_xml_format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutexLocker>

#include <memory>

namespace {

// How long a writer waits for another process's write to the same file.
constexpr int FileLockTimeoutMs = 2000;

}   // namespace

UserDefaults::UserDefaults(const QString &filePath, Access access) : m_filePath(filePath), m_access(access) {}

UserDefaults::~UserDefaults()
{
    // Only a ReadWrite instance writes on destruction, and only when changes are pending; whether
    // that final synchronize succeeded is not reported.
    if (!m_pending.isEmpty() && m_access == Access::ReadWrite)
        synchronize();
}

UserDefaults &UserDefaults::standardUserDefaults()
{
    // A function-local static is built on the first call, so the path is fixed by the environment
    // at that moment and later changes to XDG_CONFIG_HOME are not seen.
    static UserDefaults defaults(standardFilePath());
    return defaults;
}

QString UserDefaults::standardFilePath()
{
    QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        folder = QDir::homePath() + QStringLiteral("/.config");
    return folder + QStringLiteral("/kestrum.Vekanto.plist");
}

void UserDefaults::loadOnce() const
{
    if (m_loaded)
        return;
    // The flag is set before reading, so a missing or corrupt file is not re-read on every lookup;
    // the values then stay the empty dictionary.
    m_loaded = true;
    PropertyList values;
    // Only a successful read replaces the values; Missing and Corrupt leave the empty dictionary
    // in place.
    if (readFile(&values) == FileState::Read)
        m_stored = values;
}

PropertyList UserDefaults::objectForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    loadOnce();
    return m_stored.value(key);
}

void UserDefaults::setObject(const PropertyList &value, const QString &key)
{
    QMutexLocker lock(&m_mutex);
    loadOnce();
    m_stored.insert(key, value);
    m_pending.insert(key);
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    // The removal is marked pending like any change, so synchronize lets it override whatever the
    // file still holds for that key.
    setObject(PropertyList(), key);
}

void UserDefaults::updateObjectForKey(const QString &key, const std::function<void(PropertyList &)> &change)
{
    QMutexLocker lock(&m_mutex);
    loadOnce();
    PropertyList value = m_stored.value(key);
    // change runs while m_mutex is held, so calling back into this object from it would try to
    // lock the same mutex again.
    change(value);
    m_stored.insert(key, value);
    m_pending.insert(key);
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const PropertyList value = objectForKey(key);
    // A number gives its text, and any other kind gives a null string rather than an empty one.
    return value.isString() || value.isNumber() ? value.stringValue() : QString();
}

PropertyList UserDefaults::arrayForKey(const QString &key) const
{
    PropertyList value = objectForKey(key);
    return value.isArray() ? value : PropertyList();
}

PropertyList UserDefaults::dictionaryForKey(const QString &key) const
{
    PropertyList value = objectForKey(key);
    return value.isDictionary() ? value : PropertyList();
}

bool UserDefaults::synchronize()
{
    QMutexLocker lock(&m_mutex);
    const bool writing = m_access == Access::ReadWrite && !m_pending.isEmpty();
    // Keeps another process from writing between our read and our write.
    std::unique_ptr<QLockFile> fileLock;
    if (writing) {
        // The folder must exist before the lock file beside the settings file can be created.
        QDir().mkpath(QFileInfo(m_filePath).absolutePath());
        fileLock = std::make_unique<QLockFile>(m_filePath + QStringLiteral(".lock"));
        // The lock is given up to two seconds, and the write goes ahead whether or not it was
        // obtained.
        fileLock->tryLock(FileLockTimeoutMs);
    }

    // Starting from an empty dictionary makes a missing file merge as one with no keys.
    PropertyList onDisk = PropertyList::dictionary();
    const FileState state = readFile(&onDisk);
    // An unreadable file has been set aside: what we hold is the best account there is.
    PropertyList merged = state == FileState::Corrupt ? m_stored : onDisk;
    for (const QString &key : std::as_const(m_pending))
        merged.insert(key, m_stored.value(key));
    m_stored = merged;
    m_loaded = true;

    // A corrupt file is written even with nothing pending, because readFile already moved it
    // aside; ReadOnly still refreshes the in-memory values.
    if (m_access == Access::ReadOnly || (m_pending.isEmpty() && state != FileState::Corrupt))
        return true;
    // A failed write keeps m_pending, so the next call tries those keys again.
    if (!writeFile(m_stored))
        return false;
    m_pending.clear();
    return true;
}

UserDefaults::FileState UserDefaults::readFile(PropertyList *values) const
{
    QFile file(m_filePath);
    if (!file.exists())
        return FileState::Missing;
    if (!file.open(QIODevice::ReadOnly)) {
        keepCorruptFile(file.errorString());
        return FileState::Corrupt;
    }
    const QByteArray data = file.readAll();
    file.close();
    // An empty file is treated like a missing one, with no warning and no rename.
    if (data.isEmpty())
        return FileState::Missing;
    PropertyListError error;
    const PropertyList read = propertyListFromXml(data, &error);
    if (!read.isDictionary()) {
        // The parser's error is used when nothing parsed; otherwise the root was parsed but is not
        // a dictionary.
        keepCorruptFile(read.isAbsent() ? error.toString() : QStringLiteral("it does not hold a dictionary"));
        return FileState::Corrupt;
    }
    *values = read;
    return FileState::Read;
}

void UserDefaults::keepCorruptFile(const QString &reason) const
{
    const QByteArray path = QDir::toNativeSeparators(m_filePath).toLocal8Bit();
    if (m_access == Access::ReadOnly) {
        qWarning("Vekanto: the preferences file %s cannot be read (%s); using the default settings.", path.constData(),
                 qPrintable(reason));
        return;
    }
    QString backup = m_filePath + QStringLiteral(".corrupt");
    // Probes .corrupt, then .corrupt-2, .corrupt-3 and so on until a name is free.
    for (int n = 2; QFileInfo::exists(backup); ++n)
        backup = m_filePath + QStringLiteral(".corrupt-%1").arg(n);
    if (QFile::rename(m_filePath, backup)) {
        qWarning("Vekanto: the preferences file %s cannot be read (%s); it was kept as %s and the default settings "
                 "are used.",
                 path.constData(), qPrintable(reason), qPrintable(QDir::toNativeSeparators(backup)));
    } else {
        qWarning("Vekanto: the preferences file %s cannot be read (%s) nor set aside; it is left untouched and "
                 "settings are not saved.",
                 path.constData(), qPrintable(reason));
        // Every later write by this object is refused, so the unreadable file is never
        // overwritten.
        m_writeBlocked = true;
    }
}

bool UserDefaults::writeFile(const PropertyList &values)
{
    // Returns false without a warning; the pending keys stay pending.
    if (m_writeBlocked)
        return false;
    QString error;
    const QByteArray data = xmlPropertyListData(values, &error);
    if (data.isEmpty()) {
        qWarning("Vekanto: the preferences cannot be written: %s", qPrintable(error));
        return false;
    }
    if (!writeWholeFile(m_filePath, data, &error)) {
        qWarning("Vekanto: the preferences cannot be written: %s", qPrintable(error));
        return false;
    }
    return true;
}
