/*
 * Reads regular files named by the file system's own bytes, and refuses FIFOs, folders, sockets
 * and devices. openRegularFileForReading checks the kind through the path first. It then opens the
 * file read-only, close-on-exec and non-blocking, and checks the kind again on the descriptor. The
 * whole-file and head readers open through it and take bytes with readUpTo, which asks for one
 * byte past its bound so that a longer file shows itself. Errors come back as text through an
 * optional out-parameter, set by the setError helpers, which return false so a failure can be
 * returned in one statement.
 */
#include "platform/foundation/native_path_files.h"

#include "platform/foundation/localized_strings.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool setError(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

bool setError(QString *error, int code)
{
    return setError(error, qt_error_string(code));
}

// Empty only for a regular file, so callers test isEmpty() to tell a regular file from any other
// kind; block and character devices share one word.
QString kindOfFileOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    return QLatin1String(S_ISFIFO(mode)                   ? "a FIFO"
                         : S_ISDIR(mode)                  ? "a folder"
                         : S_ISSOCK(mode)                 ? "a socket"
                         : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                                                          : "something else");
}

}   // namespace

QString kindOfNonRegularFile(const char *path)
{
    struct stat status {};
    // A failed stat (no such file, no permission) also gives empty, which leaves the later open to
    // report the real reason.
    if (::stat(path, &status) != 0)
        return {};
    return kindOfFileOfMode(status.st_mode);
}

QString notARegularFileMessage(const QString &path)
{
    const QString kind = kindOfNonRegularFile(QFile::encodeName(path).constData());
    return kind.isEmpty() ? QString()
                          : localizedString(QStringLiteral("The file is %1, not a regular file.")).arg(kind);
}

bool isSameFileAtNativePaths(const char *a, const char *b)
{
    struct stat first {
    }, second{};
    // Short-circuits, so a missing first file never stats the second; both device and inode must
    // match, as inode numbers repeat across file systems.
    return ::stat(a, &first) == 0 && ::stat(b, &second) == 0 && first.st_dev == second.st_dev
           && first.st_ino == second.st_ino;
}

int openRegularFileForReading(const char *path, QString *error, struct stat *status)
{
    const auto notRegular = [&](const QString &kind) {
        setError(error, QStringLiteral("it is %1, not a regular file").arg(kind));
        return -1;
    };
    // A device is not opened at all (opening some has effects), and a FIFO is opened without
    // blocking, as opening one waits for a writer; what it is is then asked of the
    // descriptor too, so that nothing put in the file's place in between is read.
    if (const QString kind = kindOfNonRegularFile(path); !kind.isEmpty())
        return notRegular(kind);
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        setError(error, errno);
        return -1;
    }
    struct stat own {};
    // Callers that want no status still need one for the fstat check below.
    if (!status)
        status = &own;
    // Every failure after the open closes the descriptor before returning -1, so the caller owns a
    // descriptor only when one is returned.
    if (::fstat(descriptor, status) != 0) {
        setError(error, errno);
        ::close(descriptor);
        return -1;
    }
    if (const QString kind = kindOfFileOfMode(status->st_mode); !kind.isEmpty()) {
        ::close(descriptor);
        return notRegular(kind);
    }
    return descriptor;
}

namespace {

// Appends to `data` what the descriptor gives until its end or until more than `maximumBytes`
// are held (then false, with *tooLarge set).
bool readUpTo(int descriptor, QByteArray &data, qint64 maximumBytes, QString *error, bool *tooLarge)
{
    char chunk[65536];
    for (;;) {
        const qint64 room = maximumBytes - data.size();
        // With maximumBytes 10 and 8 bytes held, room is 2 and 3 bytes are asked for; getting 3
        // proves the bound is passed without a further read.
        const size_t asked = room >= qint64(sizeof chunk) ? sizeof chunk : size_t(room) + 1;
        const ssize_t got = ::read(descriptor, chunk, asked);
        // A read interrupted by a signal is retried, not reported as an error.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return setError(error, errno);
        if (got == 0)
            return true;
        // Only the bytes that fit are kept, so data never holds more than maximumBytes.
        if (got > room) {
            data.append(chunk, room);
            *tooLarge = true;
            return false;
        }
        data.append(chunk, got);
    }
}

}   // namespace

std::optional<QByteArray> readWholeFileAtNativePath(const char *path, QString *error, qint64 maximumBytes)
{
    struct stat status {};
    const int descriptor = openRegularFileForReading(path, error, &status);
    if (descriptor < 0)
        return std::nullopt;
    // A size from stat already above the bound fails without reading a byte.
    bool tooLarge = status.st_size > maximumBytes;
    QByteArray data;
    if (!tooLarge && status.st_size > 0)
        data.reserve(qsizetype(status.st_size));
    // A file that grows while it is read is read no further than the bound.
    const bool read = !tooLarge && readUpTo(descriptor, data, maximumBytes, error, &tooLarge);
    ::close(descriptor);
    if (tooLarge)
        setError(error, QStringLiteral("it is larger than %1 bytes").arg(maximumBytes));
    // When the bound was passed, read is false, so the partial data is dropped and only the error
    // remains.
    return read ? std::optional(data) : std::nullopt;
}

std::optional<QByteArray> readFileHeadAtNativePath(const char *path, qint64 bytes, QString *error)
{
    struct stat status {};
    const int descriptor = openRegularFileForReading(path, error, &status);
    if (descriptor < 0)
        return std::nullopt;
    QByteArray head;
    bool longer = false;
    // Reaching the bound counts as success here: longer only means the file goes on, and head then
    // holds exactly `bytes` bytes with no error set.
    const bool read = readUpTo(descriptor, head, bytes, error, &longer) || longer;
    ::close(descriptor);
    return read ? std::optional(head) : std::nullopt;
}

std::optional<QByteArray> readRegularFile(const QString &path, QString *error, qint64 maximumBytes)
{
    // encodeName turns the text into the file system's bytes, so text names take the same path as
    // native ones.
    return readWholeFileAtNativePath(QFile::encodeName(path).constData(), error, maximumBytes);
}
