// Which local files an SVG import may read pictures and colour profiles from. A drawing the
// user opens in a window reads whatever it links to; one converted without a window (a file
// someone else may have handed in) reads only from its own folder and below, and from the
// folders the caller allows, so that its output cannot carry other files of the machine.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

struct SvgFileAccess {
    bool anyFile = false;       // every file the user may read
    QStringList otherFolders;   // besides the SVG file's own folder, when not anyFile

    static SvgFileAccess everywhere() { return {true, {}}; }
    static SvgFileAccess ownFolderAnd(const QStringList &folders) { return {false, folders}; }
};

// A local file an href names: the path as named (its extension tells the kind) and the
// canonical path to read.
struct SvgLocalFile {
    QString namedPath;
    QString canonicalPath;
};

// Resolves the hrefs of one import to local files and keeps those outside the allowed
// folders from being read, noting each one refused.
class SvgFileGate {
public:
    SvgFileGate() = default;
    // `svgFilePath` (absolute; empty when the drawing has no file) is what relative hrefs
    // are resolved against; without one, the home folder, which is not an allowed folder.
    SvgFileGate(const QString &svgFilePath, const SvgFileAccess &access);

    // The file a relative path, absolute path or file: URL names; nothing for other schemes
    // and for a file outside the allowed folders, which is then noted.
    std::optional<SvgLocalFile> localFile(const QString &href);

    // Notes that the file an href names was not read, and why: what it is when it is not a
    // regular file ("a FIFO", "a device", "a folder"), else the reading's error.
    void noteUnread(const QString &href, const QString &why);

    // What was refused, in words for the user; empty when nothing was.
    QString refusalNote() const;
    // The files left out unread, in words for the user; empty when none were.
    QString unreadNote() const;

private:
    QString m_base;
    std::optional<QStringList> m_allowedFolders = QStringList();   // canonical; nothing: any file
    bool m_namesOtherFolders = false;
    QSet<QString> m_refused;
    QStringList m_listed;   // the first refused hrefs, in document order
    QSet<QString> m_unread;
    QStringList m_unreadListed;   // the first of them, shown with why each was not read
};
