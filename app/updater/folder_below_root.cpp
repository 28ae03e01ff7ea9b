// Opening the folders below an install prefix one by one, never through a link.
#include "app/updater/folder_below_root.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FolderBelowRoot::FolderBelowRoot(const QString &root, const QString &relativePath, bool create)
{
    // For "a/b/c", the folders walked are "a" and "b", and "c" is kept as the leaf name.
    QList<QByteArray> parts = QFile::encodeName(relativePath).split('/');
    m_leaf = parts.takeLast();
    // The prefix is opened without O_NOFOLLOW, so the prefix itself may be a link.
    m_fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    for (const QByteArray &part : parts) {
        // Each part is opened relative to the previous descriptor with O_NOFOLLOW, so a link there
        // fails to open and the state becomes Blocked.
        int next = ::openat(m_fd, part.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // EEXIST covers a folder that someone else made between the failed open and `mkdirat`; the
        // open is then retried.
        if (next < 0 && errno == ENOENT && create && (::mkdirat(m_fd, part.constData(), 0755) == 0 || errno == EEXIST))
            next = ::openat(m_fd, part.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // errno is saved before `close`, because `close` may overwrite it.
        const int reason = errno;
        ::close(m_fd);
        m_fd = next;
        if (m_fd < 0) {
            // Only ENOENT counts as Missing; every other failure counts as Blocked.
            m_state = reason == ENOENT ? State::Missing : State::Blocked;
            return;
        }
    }
    m_state = State::Open;
}

FolderBelowRoot::~FolderBelowRoot()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FolderBelowRoot::exists(const char *suffix) const
{
    struct stat info;
    return m_fd >= 0 && ::fstatat(m_fd, name(suffix).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool FolderBelowRoot::isPlainFile(const char *suffix) const
{
    struct stat info;
    return m_fd >= 0 && ::fstatat(m_fd, name(suffix).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0
           && S_ISREG(info.st_mode);
}

QByteArray FolderBelowRoot::sha256(const char *suffix) const
{
    if (!isPlainFile(suffix))
        return {};
    const int fd = open(suffix, O_RDONLY);
    QFile file;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // QFile has not taken the descriptor here, so it is closed by hand.
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return {};
    }
    return hash.addData(&file) ? hash.result().toHex() : QByteArray();
}

int FolderBelowRoot::open(const char *suffix, int flags, mode_t mode) const
{
    // O_NOFOLLOW is added to every open, so a final name that is a link fails.
    return m_fd < 0 ? -1 : ::openat(m_fd, name(suffix).constData(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

bool FolderBelowRoot::remove(const char *suffix) const
{
    return m_fd >= 0 && ::unlinkat(m_fd, name(suffix).constData(), 0) == 0;
}

bool FolderBelowRoot::removeEmptyFolder() const
{
    // This removes the leaf itself, for an instance whose path names a folder.
    return m_fd >= 0 && ::unlinkat(m_fd, m_leaf.constData(), AT_REMOVEDIR) == 0;
}

bool FolderBelowRoot::rename(const char *fromSuffix, const char *toSuffix) const
{
    return m_fd >= 0 && ::renameat(m_fd, name(fromSuffix).constData(), m_fd, name(toSuffix).constData()) == 0;
}

bool FolderBelowRoot::link(const char *fromSuffix, const char *toSuffix) const
{
    return m_fd >= 0 && ::linkat(m_fd, name(fromSuffix).constData(), m_fd, name(toSuffix).constData(), 0) == 0;
}
