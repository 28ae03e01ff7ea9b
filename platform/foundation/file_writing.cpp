#include "platform/foundation/file_writing.h"

#include "platform/foundation/localized_strings.h"
#include "platform/foundation/native_path_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool isNoRoomError(int osError)
{
    return osError == ENOSPC || osError == EDQUOT;
}

bool writeAllToDescriptor(int descriptor, const QByteArray &bytes)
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

namespace {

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

// A new file beside `target` to write its bytes to: its name in *temporary, its
// descriptor in *descriptor; the system's error, or 0.
int openBeside(const QByteArray &target, QByteArray *temporary, int *descriptor)
{
    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    // A new file gets 0666 less the user's umask; a replaced one the permissions it had,
    // set before any byte is written so the contents are never more open than they were.
    const mode_t mode = exists ? (existing.st_mode & 0777) : 0666;
    *descriptor = -1;
    for (int attempt = 0; attempt < 100 && *descriptor < 0; ++attempt) {
        *temporary = target + ".part-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        *descriptor = ::open(temporary->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (*descriptor < 0 && errno != EEXIST)
            break;
    }
    if (*descriptor < 0)
        return errno;
    if (exists && ::fchmod(*descriptor, existing.st_mode & 07777) != 0) {
        const int failure = errno;
        ::close(*descriptor);
        ::unlink(temporary->constData());
        *descriptor = -1;
        return failure;
    }
    return 0;
}

// Closes the new file and, when nothing failed so far (`failure` 0), renames it over
// `target`, flushed to the disk first when `sync` asks; else removes it. The system's error
// of the step that failed, or `failure`.
int finishBeside(int descriptor, int failure, const QByteArray &temporary, const QByteArray &target, FileSync sync)
{
    if (failure == 0 && sync == FileSync::ToDisk && ::fsync(descriptor) != 0)
        failure = errno;
    if (::close(descriptor) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        failure = errno;
    if (failure != 0)
        ::unlink(temporary.constData());
    return failure;
}

// The message for a failure of the system's error `failure` writing `target`.
QString writeFailure(const QString &shown, const QByteArray &target, int failure)
{
    return failureMessage(shown, isNoRoomError(failure), ::access(target.constData(), F_OK) == 0,
                          QString::fromLocal8Bit(std::strerror(failure)));
}

// The one writer behind both names of a file: `shown` is the name the messages give.
bool writeWholeFileAt(const QByteArray &path, const QString &shown, const QByteArray &bytes, QString *error,
                      FileSync sync)
{
    if (bytes.isEmpty()) {
        if (error)
            *error = failureMessage(shown, false, false, nothingToWrite());
        return false;
    }
    const QByteArray target = finalPath(path);
    QByteArray temporary;
    int descriptor = -1;
    int failure = openBeside(target, &temporary, &descriptor);
    if (failure == 0)
        failure = finishBeside(descriptor, writeAllToDescriptor(descriptor, bytes) ? 0 : errno, temporary, target,
                               sync);
    if (failure == 0)
        return true;
    if (error)
        *error = writeFailure(shown, target, failure);
    return false;
}

QString shownName(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

}   // namespace

bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error, FileSync sync)
{
    return writeWholeFileAt(QFile::encodeName(path), shownName(path), bytes, error, sync);
}

bool writeWholeFileAtNativePath(const QByteArray &path, const QByteArray &bytes, QString *error)
{
    return writeWholeFileAt(path, nativePathForMessages(path), bytes, error, FileSync::ToDisk);
}

ReplacingFile::ReplacingFile(const QString &path, FileSync sync)
    : m_path(path), m_target(finalPath(QFile::encodeName(path))), m_sync(sync)
{
}

ReplacingFile::~ReplacingFile()
{
    discard(nullptr);
}

void ReplacingFile::discard(QString *error)
{
    if (m_descriptor >= 0)
        finishBeside(m_descriptor, ECANCELED, m_temporary, m_target, m_sync);
    m_descriptor = -1;
    if (m_writeError != 0)
        fail(m_writeError, error);
}

bool ReplacingFile::fail(int osError, QString *error)
{
    if (error)
        *error = writeFailure(shownName(m_path), m_target, osError);
    return false;
}

bool ReplacingFile::create(QString *error)
{
    if (const int failure = openBeside(m_target, &m_temporary, &m_descriptor))
        return fail(failure, error);
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return true;
}

qint64 ReplacingFile::writeData(const char *data, qint64 size)
{
    if (m_descriptor < 0 || m_writeError != 0)
        return -1;
    if (!writeAllToDescriptor(m_descriptor, QByteArray::fromRawData(data, size))) {
        m_writeError = errno;
        return -1;
    }
    m_written += size;
    return size;
}

bool ReplacingFile::commit(QString *error)
{
    if (m_descriptor < 0)
        return false;
    close();
    // A file that got no bytes was not written: its writer failed before the first.
    if (m_writeError == 0 && m_written == 0) {
        discard(nullptr);
        if (error)
            *error = failureMessage(shownName(m_path), false, false, nothingToWrite());
        return false;
    }
    const int failure = finishBeside(m_descriptor, m_writeError, m_temporary, m_target, m_sync);
    m_descriptor = -1;
    return failure == 0 || fail(failure, error);
}
