// Reaching a file below an install prefix without following any symbolic link on the way:
// each folder is opened from the prefix with O_NOFOLLOW, and the file is then read, written,
// renamed or removed relative to its folder's descriptor. A link where a folder should be
// (the user's, or one put there meanwhile) therefore never leads the updater out of the
// prefix. The prefix itself may be a link.
#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

class FolderBelowRoot {
public:
    enum class State {
        Open,      // the folder is there and open
        Missing,   // a folder on the way does not exist (and was not to be made)
        Blocked,   // a link, or something other than a folder, is on the way; or it cannot be opened
    };

    // The folder holding `relativePath` (a path that stays below the prefix); with
    // `create`, missing folders are made.
    FolderBelowRoot(const QString &root, const QString &relativePath, bool create = false);
    ~FolderBelowRoot();
    FolderBelowRoot(const FolderBelowRoot &) = delete;
    FolderBelowRoot &operator=(const FolderBelowRoot &) = delete;

    State state() const { return m_state; }
    int fd() const { return m_fd; }
    // The file's name in its folder, with `suffix` added.
    QByteArray name(const char *suffix = "") const { return m_leaf + suffix; }

    // Whether anything (a link too) has the name in the folder.
    bool exists(const char *suffix = "") const;
    // Whether the name is a plain file (not a link).
    bool isPlainFile(const char *suffix = "") const;
    // The plain file's SHA-256 in lower-case hexadecimal; empty for a link or no file.
    QByteArray sha256(const char *suffix = "") const;
    // Opens the plain file (never through a link) with the open(2) flags; -1 when it cannot.
    int open(const char *suffix, int flags, mode_t mode = 0) const;
    bool remove(const char *suffix = "") const;
    // Removes the name when it is an empty folder; a folder holding anything stays.
    bool removeEmptyFolder() const;
    // Renames within the folder, over whatever has the target name.
    bool rename(const char *fromSuffix, const char *toSuffix) const;
    // Gives the file a second name in the folder (a hard link); never replaces one.
    bool link(const char *fromSuffix, const char *toSuffix) const;

private:
    int m_fd = -1;
    State m_state = State::Blocked;
    QByteArray m_leaf;
};
