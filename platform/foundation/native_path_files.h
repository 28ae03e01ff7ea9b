// Files named by the bytes the file system holds. Such a name need not be valid UTF-8, and
// Qt's file names (QString) cannot carry it there and back, so programs that are handed
// file names by others (plug-ins, command-line tools) keep them as bytes and use these.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The whole file; absent when it cannot be opened or read, with *error (when given) saying
// why. Uses no Qt object, so it may run on any thread of any program.
std::optional<QByteArray> readWholeFileAtNativePath(const char *path, QString *error = nullptr);

// Such a file is written with writeWholeFileAtNativePath (file_writing.h).

// The name as text for messages (bytes that are not UTF-8 show as replacement characters).
inline QString nativePathForMessages(const QByteArray &path)
{
    return QString::fromUtf8(path);
}
