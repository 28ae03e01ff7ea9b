// Temporary files that an ended program removes. A file written beside its final name
// (file_writing.h) lives under a temporary name until it takes the final one; when the
// program is ended meanwhile by SIGINT (Ctrl+C), SIGTERM (a time-out, a shutdown) or SIGHUP
// (a closed terminal), the temporary file is removed before the program ends as the signal
// says. Names are kept in memory set aside in advance, so that the handler neither
// allocates nor locks.
#pragma once

#include <QByteArray>

// Keeps `path` for removal on such a signal while it lives. When every place is taken (more
// files written at once than expected), the file is not kept, and only an unnamed temporary
// file or the writer's own removal leaves nothing behind.
class RemovedOnInterrupt {
public:
    explicit RemovedOnInterrupt(const QByteArray &path);
    ~RemovedOnInterrupt();
    RemovedOnInterrupt(const RemovedOnInterrupt &) = delete;
    RemovedOnInterrupt &operator=(const RemovedOnInterrupt &) = delete;

private:
    int m_slot = -1;
};
