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
    return ::stat(a, &first) == 0 && ::stat(b, &second) == 0 && first.st_dev == second.st_dev
           && first.st_ino == second.st_ino;
}

std::optional<QByteArray> readWholeFileAtNativePath(const char *path, QString *error, qint64 maximumBytes)
{
    // Opened without blocking, as opening a FIFO waits for a writer; what it is is then asked
    // of the descriptor, so that nothing put in the file's place in between is read.
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        setError(error, errno);
        return std::nullopt;
    }
    const auto failed = [&](const QString &why) -> std::optional<QByteArray> {
        setError(error, why);
        ::close(descriptor);
        return std::nullopt;
    };
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return failed(qt_error_string(errno));
    if (const QString kind = kindOfFileOfMode(status.st_mode); !kind.isEmpty())
        return failed(QStringLiteral("it is %1, not a regular file").arg(kind));
    const auto tooLarge = [&] { return failed(QStringLiteral("it is larger than %1 bytes").arg(maximumBytes)); };
    if (status.st_size > maximumBytes)
        return tooLarge();
    QByteArray data;
    if (status.st_size > 0)
        data.reserve(qsizetype(status.st_size));
    // A file that grows while it is read is read no further than the bound.
    char chunk[65536];
    for (;;) {
        const qint64 room = maximumBytes - data.size();
        const size_t asked = room >= qint64(sizeof chunk) ? sizeof chunk : size_t(room) + 1;
        const ssize_t got = ::read(descriptor, chunk, asked);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failed(qt_error_string(errno));
        if (got == 0)
            break;
        if (got > room)
            return tooLarge();
        data.append(chunk, got);
    }
    ::close(descriptor);
    return data;
}
