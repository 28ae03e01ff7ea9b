// Writing a whole file at once.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

struct FileBeside;

// Whether a write waits for the bytes to reach the disk before the file takes its name. The
// user's own files (documents, preferences, lists) do, so that after a power cut the name
// holds the earlier bytes or the new ones, never an empty file. Exports need not: they are
// made again from their documents, and the wait cost a small export more than its drawing.
// Either way the file is replaced only by complete bytes.
enum class FileSync { ToDisk, Cached };

// Writes the bytes to the file atomically: they go to a new file beside it, flushed to the
// disk (unless `sync` is Cached), which then takes the file's name, so it is replaced only
// by the complete bytes and a failed write leaves the previous file as it was. Nothing is
// left beside it: the new file has no name until it is complete where the file system
// allows (so not even a killed program leaves one), and a named one is removed when the
// program is ended by SIGINT, SIGTERM or SIGHUP (interrupted_writes.h). A file reached
// through a symbolic link is written where the link points, and an existing file keeps its
// permissions. A name that leads to anything but a regular file (a FIFO, a device, a
// folder) is refused and left as it is. Empty bytes are a failure, since a
// writer that produced nothing has failed. On failure *error (when given) tells the user
// why, naming the file: a full disk (or an exhausted quota) is said as such.
bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                    FileSync sync = FileSync::ToDisk);

// The same for a file named by the bytes the file system holds, which need not be UTF-8
// (programs handed file names by others keep them as bytes: native_path_files.h). Uses no
// Qt object beyond strings, so it may run on any thread of any program.
bool writeWholeFileAtNativePath(const QByteArray &path, const QByteArray &bytes, QString *error = nullptr);

// Writes all the bytes to the descriptor, again after a short write; false, with errno set,
// when it cannot (ENOSPC for a write that took nothing and said no error).
bool writeAllToDescriptor(int descriptor, const QByteArray &bytes);

// Whether the system's error says the disk, or the user's quota, has no room left.
bool isNoRoomError(int osError);

// A file written piece by piece as writeWholeFile writes it whole: under a new name beside
// it, renamed over it by commit(), with the same guarantees and messages. Writes go to the
// system at once (nothing is buffered), so a full disk fails the write that met it; a file
// dropped without a commit leaves nothing behind.
class ReplacingFile : public QIODevice {
public:
    ReplacingFile(const QString &path, FileSync sync);
    ~ReplacingFile() override;

    // Makes the new file; false, with *error when given, when it cannot be made.
    bool create(QString *error);
    // Flushes the file (as `sync` says) and gives it its name when every write went
    // through; false, with *error when given, when a write or this failed, and the new
    // file is removed.
    bool commit(QString *error);
    // Removes the new file; when a write failed, *error (when given) says why.
    void discard(QString *error);

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool fail(int osError, QString *error);

    QString m_path;
    QByteArray m_target;
    FileSync m_sync;
    std::unique_ptr<FileBeside> m_file;
    int m_writeError = 0;   // the system's error of the first write that failed
    qint64 m_written = 0;
};
