// Files named by the bytes the file system holds. Such a name need not be valid UTF-8, and
// Qt's file names (QString) cannot carry it there and back, so programs that are handed
// file names by others (plug-ins, command-line tools) keep them as bytes and use these.
#pragma once

#include <QByteArray>
#include <QString>

#include <limits>
#include <optional>

struct stat;

// The whole of a regular file of at most `maximumBytes`; absent when it cannot be opened or
// read, is anything but a regular file (a FIFO, device, socket or folder, answered at once
// without waiting for a writer), or is larger, with *error (when given) saying why. Uses no
// Qt object, so it may run on any thread of any program.
std::optional<QByteArray> readWholeFileAtNativePath(const char *path, QString *error = nullptr,
                                                    qint64 maximumBytes = std::numeric_limits<qint64>::max());

// A descriptor (close-on-exec) reading the regular file at `path`, with its status in *status
// (when given); -1 when it cannot be opened or is anything but a regular file, answered at
// once (a FIFO is never waited on), with *error (when given) saying why ("it is a FIFO, not
// a regular file"). Every file is opened for reading through this.
int openRegularFileForReading(const char *path, QString *error = nullptr, struct stat *status = nullptr);

// readWholeFileAtNativePath for a name given as text. Files a document names (pictures,
// linked drawings, attachments, backgrounds) are read through this, so that a FIFO, device
// or folder in their place is left out at once, with *error (when given) saying what it is.
std::optional<QByteArray> readRegularFile(const QString &path, QString *error = nullptr,
                                          qint64 maximumBytes = std::numeric_limits<qint64>::max());

// The first `bytes` of a regular file (all of it when it is shorter), without reading the
// rest; absent as for readWholeFileAtNativePath. Lets a reader refuse a large file that is
// not of its kind at once.
std::optional<QByteArray> readFileHeadAtNativePath(const char *path, qint64 bytes, QString *error = nullptr);

// What the file at `path` is, following links, when it is not a regular file: "a FIFO",
// "a folder", "a socket", "a device" or "something else". Empty for a regular file, and for
// one that does not exist (reading it then says why).
QString kindOfNonRegularFile(const char *path);

// Why the file at `path` is not read, for the user ("The file is a FIFO, not a regular
// file."); empty for a regular file or one that does not exist.
QString notARegularFileMessage(const QString &path);

// Whether both names lead to one file, after links, a hard link to it too (the same device
// and inode). False when either does not exist.
bool isSameFileAtNativePaths(const char *a, const char *b);

// Such a file is written with writeWholeFileAtNativePath (file_writing.h).

// The name as text for messages (bytes that are not UTF-8 show as replacement characters).
inline QString nativePathForMessages(const QByteArray &path)
{
    return QString::fromUtf8(path);
}
