#include "platform/foundation/file_writing.h"

#include "platform/foundation/interrupted_writes.h"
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

// The code of a failure to write over something that is not a regular file (a FIFO, a
// device, a folder): replacing it would cut it from whatever reads it.
constexpr int NotARegularFile = -1;

QByteArray temporaryNameBeside(const QByteArray &target)
{
    return target + ".part-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
}

// An unnamed file in the folder of `target` (nothing of it is left should the program be
// killed before it takes its name), or -1 where the file system makes none or the file could
// not be named later (by its descriptor under /proc).
int openUnnamedBeside(const QByteArray &target, mode_t mode)
{
    static const bool descriptorsNamed = ::access("/proc/self/fd", X_OK) == 0;
    if (!descriptorsNamed)
        return -1;
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    return ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

// The name of an open file under /proc, which links it into a folder.
QByteArray descriptorPath(int descriptor)
{
    return "/proc/self/fd/" + QByteArray::number(descriptor);
}

}   // namespace

// The new file beside the target while it is written: its descriptor and, once it has one,
// its temporary name, removed should the program be ended before the file takes the
// target's name.
struct FileBeside {
    int descriptor = -1;
    QByteArray temporary;   // empty while the file has no name
    std::unique_ptr<RemovedOnInterrupt> removal;

    // Kept before the file takes the name: a signal may come the moment it has it.
    void willBeNamed(const QByteArray &name)
    {
        temporary = name;
        removal = std::make_unique<RemovedOnInterrupt>(name);
    }
    void unnamed()
    {
        temporary.clear();
        removal.reset();
    }
};

namespace {

// A new file beside `target` to write its bytes to, unnamed where the file system allows;
// the system's error, or NotARegularFile when `target` is not a regular file, or 0.
int openBeside(const QByteArray &target, FileBeside &file)
{
    if (!kindOfNonRegularFile(target.constData()).isEmpty())
        return NotARegularFile;
    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    // A new file gets 0666 less the user's umask; a replaced one the permissions it had,
    // set before any byte is written so the contents are never more open than they were.
    const mode_t mode = exists ? (existing.st_mode & 0777) : 0666;
    file.descriptor = openUnnamedBeside(target, mode);
    for (int attempt = 0; attempt < 100 && file.descriptor < 0; ++attempt) {
        file.willBeNamed(temporaryNameBeside(target));
        file.descriptor = ::open(file.temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (file.descriptor < 0) {
            const int failure = errno;
            file.unnamed();
            errno = failure;
            if (failure != EEXIST)
                break;
        }
    }
    if (file.descriptor < 0)
        return errno;
    if (exists && ::fchmod(file.descriptor, existing.st_mode & 07777) != 0) {
        const int failure = errno;
        ::close(file.descriptor);
        file.descriptor = -1;
        if (!file.temporary.isEmpty())
            ::unlink(file.temporary.constData());
        file.unnamed();
        return failure;
    }
    return 0;
}

// Gives the unnamed file a temporary name beside `target`, to be renamed over it; the
// system's error, or 0.
int nameBeside(FileBeside &file, const QByteArray &target)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        file.willBeNamed(temporaryNameBeside(target));
        if (::linkat(AT_FDCWD, descriptorPath(file.descriptor).constData(), AT_FDCWD, file.temporary.constData(),
                     AT_SYMLINK_FOLLOW)
            == 0)
            return 0;
        const int failure = errno;
        file.unnamed();
        if (failure != EEXIST)
            return failure;
    }
    return EEXIST;
}

// Closes the new file and, when nothing failed so far (`failure` 0), gives it the name of
// `target`, flushed to the disk first when `sync` asks: an unnamed file is linked in where
// no file is, else renamed over the file; else removes it. The system's error of the step
// that failed, or `failure`.
int finishBeside(FileBeside &file, int failure, const QByteArray &target, FileSync sync)
{
    // Something put in the file's place meanwhile is left as it is, too.
    if (failure == 0 && !kindOfNonRegularFile(target.constData()).isEmpty())
        failure = NotARegularFile;
    if (failure == 0 && sync == FileSync::ToDisk && ::fsync(file.descriptor) != 0)
        failure = errno;
    bool linkedIn = false;
    if (failure == 0 && file.temporary.isEmpty()) {
        linkedIn = ::linkat(AT_FDCWD, descriptorPath(file.descriptor).constData(), AT_FDCWD, target.constData(),
                            AT_SYMLINK_FOLLOW)
                   == 0;
        if (!linkedIn)
            failure = errno == EEXIST ? nameBeside(file, target) : errno;
    }
    if (::close(file.descriptor) != 0 && failure == 0)
        failure = errno;
    file.descriptor = -1;
    if (linkedIn && failure != 0)
        ::unlink(target.constData());   // the file just linked in, which is not complete
    if (failure == 0 && !linkedIn && ::rename(file.temporary.constData(), target.constData()) != 0)
        failure = errno;
    if (failure != 0 && !file.temporary.isEmpty())
        ::unlink(file.temporary.constData());
    file.unnamed();
    return failure;
}

// The message for a failure of the system's error `failure` writing `target`.
QString writeFailure(const QString &shown, const QByteArray &target, int failure)
{
    if (failure == NotARegularFile)
        return failureMessage(shown, false, true,
                              localizedString(QStringLiteral("it is %1, not a regular file, and is left as it is"))
                                  .arg(kindOfNonRegularFile(target.constData())));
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
    FileBeside file;
    int failure = openBeside(target, file);
    if (failure == 0)
        failure = finishBeside(file, writeAllToDescriptor(file.descriptor, bytes) ? 0 : errno, target, sync);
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
    : m_path(path), m_target(finalPath(QFile::encodeName(path))), m_sync(sync), m_file(std::make_unique<FileBeside>())
{
}

ReplacingFile::~ReplacingFile()
{
    discard(nullptr);
}

void ReplacingFile::discard(QString *error)
{
    if (m_file->descriptor >= 0)
        finishBeside(*m_file, ECANCELED, m_target, m_sync);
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
    if (const int failure = openBeside(m_target, *m_file))
        return fail(failure, error);
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return true;
}

qint64 ReplacingFile::writeData(const char *data, qint64 size)
{
    if (m_file->descriptor < 0 || m_writeError != 0)
        return -1;
    if (!writeAllToDescriptor(m_file->descriptor, QByteArray::fromRawData(data, size))) {
        m_writeError = errno;
        return -1;
    }
    m_written += size;
    return size;
}

bool ReplacingFile::commit(QString *error)
{
    if (m_file->descriptor < 0)
        return false;
    close();
    // A file that got no bytes was not written: its writer failed before the first.
    if (m_writeError == 0 && m_written == 0) {
        discard(nullptr);
        if (error)
            *error = failureMessage(shownName(m_path), false, false, nothingToWrite());
        return false;
    }
    const int failure = finishBeside(*m_file, m_writeError, m_target, m_sync);
    return failure == 0 || fail(failure, error);
}
