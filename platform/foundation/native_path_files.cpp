#include "platform/foundation/native_path_files.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool setError(QString *error, int code)
{
    if (error)
        *error = qt_error_string(code);
    return false;
}

}   // namespace

std::optional<QByteArray> readWholeFileAtNativePath(const char *path, QString *error)
{
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        setError(error, errno);
        return std::nullopt;
    }
    struct stat status {};
    QByteArray data;
    if (::fstat(descriptor, &status) == 0 && status.st_size > 0)
        data.reserve(qsizetype(status.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(descriptor, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            setError(error, errno);
            ::close(descriptor);
            return std::nullopt;
        }
        if (got == 0)
            break;
        data.append(chunk, got);
    }
    ::close(descriptor);
    return data;
}
