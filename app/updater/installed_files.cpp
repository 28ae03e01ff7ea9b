// Reading the list of installed files and checking it against the disk.
#include "app/updater/installed_files.h"

#include "app/updater/folder_below_root.h"

#include <QFile>

QString installedFilesListPath(const QString &root)
{
    return root + QLatin1Char('/') + InstalledFilesListName;
}

bool isSafeRelativePath(const QString &path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return false;
    // "a//b" and "a/" give an empty part and "./a" gives ".", so each of them is rejected.
    for (const QString &part : path.split(QLatin1Char('/')))
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return true;
}

namespace {

bool isSha256Hex(const QByteArray &text)
{
    // The hash must be exactly 64 lower-case hexadecimal characters; upper case is refused.
    if (text.size() != 64)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

}   // namespace

std::optional<QList<InstalledFile>> readInstalledFiles(const QString &root, QString *error)
{
    QFile file(installedFilesListPath(root));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The list of installed files %1 is missing.").arg(file.fileName());
        return std::nullopt;
    }
    QList<InstalledFile> files;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        // The hash is characters 0–63, the separator is 64–65 and the path starts at 66, as in 64
        // hex digits, two spaces and "bin/vekanto".
        const InstalledFile entry{QFile::decodeName(line.mid(66)), line.left(64)};
        // A line that names the list itself is refused as damaged.
        if (line.mid(64, 2) != "  " || !isSha256Hex(entry.sha256) || !isSafeRelativePath(entry.path)
            || entry.path == InstalledFilesListName) {
            *error = QStringLiteral("The list of installed files %1 is damaged.").arg(file.fileName());
            return std::nullopt;
        }
        files.append(entry);
    }
    // A list with no entries is an error, so a successful result always holds at least one file.
    if (files.isEmpty()) {
        *error = QStringLiteral("The list of installed files %1 is empty.").arg(file.fileName());
        return std::nullopt;
    }
    return files;
}

bool filesMatchList(const QString &root, const QList<InstalledFile> &files, QString *error)
{
    for (const InstalledFile &file : files) {
        // Reached only through real folders: a listed path behind a link leaves the prefix.
        const FolderBelowRoot folder(root, file.path);
        // A Missing folder passes this check. Its `sha256` is then empty, which never equals a
        // 64-character hash, so it is reported by the next check.
        if (folder.state() == FolderBelowRoot::State::Blocked) {
            *error = QStringLiteral("%1/%2 lies behind a link or no folder, outside the install.").arg(root, file.path);
            return false;
        }
        if (folder.sha256() != file.sha256) {
            *error = QStringLiteral("%1/%2 is not the file the install wrote.").arg(root, file.path);
            return false;
        }
    }
    return true;
}
