#include "platform/foundation/file_writing.h"

#include "platform/foundation/localized_strings.h"
#include "platform/foundation/native_path_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStorageInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool noRoomError(int osError)
{
    return osError == ENOSPC || osError == EDQUOT;
}

// The message for a failed write of `shown` (the file's name as the user reads it): a full
// disk as such (saying that an existing file is kept), else `why`.
QString failureMessage(const QString &shown, bool diskFull, bool fileKept, const QString &why)
{
    if (diskFull) {
        QString message = localizedString(QStringLiteral("The disk is full: \"%1\" could not be saved.")).arg(shown);
        if (fileKept)
            message += QLatin1Char(' ') + localizedString(QStringLiteral("The file keeps its earlier contents."));
        return message;
    }
    return localizedString(QStringLiteral("\"%1\" could not be saved: %2")).arg(shown, why);
}

QString nothingToWrite()
{
    return localizedString(QStringLiteral("there was nothing to write"));
}

bool writeAll(int descriptor, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(descriptor, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        if (written == 0) {   // no room and no error said: a full disk all the same
            errno = ENOSPC;
            return false;
        }
        done += written;
    }
    return true;
}

// Where the bytes go: the file a symbolic link points to (replacing the link itself would
// cut it from its target), else the name as given.
QByteArray finalPath(const QByteArray &path)
{
    struct stat link {};
    if (::lstat(path.constData(), &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    char resolved[PATH_MAX];
    return ::realpath(path.constData(), resolved) ? QByteArray(resolved) : path;
}

// Writes the bytes to a new file beside `target` and renames it over; the system's error of
// the step that failed, or 0.
int replaceWith(const QByteArray &target, const QByteArray &bytes)
{
    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    // A new file gets 0666 less the user's umask; a replaced one the permissions it had,
    // set before any byte is written so the contents are never more open than they were.
    const mode_t mode = exists ? (existing.st_mode & 0777) : 0666;
    QByteArray temporary;
    int descriptor = -1;
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        temporary = target + ".part-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        descriptor = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descriptor < 0 && errno != EEXIST)
            break;
    }
    if (descriptor < 0)
        return errno;
    int failure = 0;
    if ((exists && ::fchmod(descriptor, existing.st_mode & 07777) != 0) || !writeAll(descriptor, bytes)
        || ::fsync(descriptor) != 0)
        failure = errno;
    if (::close(descriptor) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        failure = errno;
    if (failure != 0)
        ::unlink(temporary.constData());
    return failure;
}

// The one writer behind both names of a file: `shown` is the name the messages give.
bool writeWholeFileAt(const QByteArray &path, const QString &shown, const QByteArray &bytes, QString *error)
{
    if (bytes.isEmpty()) {
        if (error)
            *error = failureMessage(shown, false, false, nothingToWrite());
        return false;
    }
    const QByteArray target = finalPath(path);
    const int failure = replaceWith(target, bytes);
    if (failure == 0)
        return true;
    if (error)
        *error = failureMessage(shown, noRoomError(failure), ::access(target.constData(), F_OK) == 0,
                                QString::fromLocal8Bit(std::strerror(failure)));
    return false;
}

}   // namespace

QString fileWriteFailure(const QString &path, const QSaveFile &file, int osError, qint64 size)
{
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (size == 0)
        return failureMessage(shown, false, false, nothingToWrite());
    // Without a system error kept, a disk with less room than the bytes need was full.
    bool full = noRoomError(osError);
    if (osError == 0) {
        const QStorageInfo disk(QFileInfo(path).absolutePath());
        full = disk.isValid() && disk.bytesAvailable() < size;
    }
    QString why;
    if (file.error() != QFileDevice::NoError)
        why = file.errorString();
    else if (osError != 0)
        why = QString::fromLocal8Bit(std::strerror(osError));
    else
        why = localizedString(QStringLiteral("the data could not be written"));
    return failureMessage(shown, full, QFileInfo::exists(path), why);
}

bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    return writeWholeFileAt(QFile::encodeName(path), QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()),
                            bytes, error);
}

bool writeWholeFileAtNativePath(const QByteArray &path, const QByteArray &bytes, QString *error)
{
    return writeWholeFileAt(path, nativePathForMessages(path), bytes, error);
}
