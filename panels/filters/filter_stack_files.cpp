/*
 * Keeps saved filter stacks as XML property-list files in a "filters" folder under the support
 * path. A typed name is cleaned into a base name, and a path that is taken gets a numbered free
 * name beside it. The listing walks subfolders too and titles each file by its relative path
 * without the extension. Reading accepts only an array. Renaming moves the old file's bytes when
 * they parse as a stack, and otherwise writes the current stack.
 */
#include "panels/filters/filter_stack_files.h"

#include "platform/foundation/file_writing.h"
#include "platform/foundation/plist_xml_format.h"
#include "platform/foundation/support_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

QString pathForName(const QString &typedName)
{
    // A name left empty after cleaning gives no path, which makes saving and renaming give up.
    const QString base = filterFileBaseName(typedName);
    if (base.isEmpty())
        return QString();
    return savedFiltersFolder() + QLatin1Char('/') + base + QStringLiteral(".plist");
}

}   // namespace

QString savedFiltersFolder()
{
    return vekSupportPath() + QStringLiteral("/filters");
}

QString confirmFilterPathNotExisting(const QString &path)
{
    const QString folder = savedFiltersFolder();
    // When the folder cannot be made, the path is returned as it is.
    if (!QDir().mkpath(folder))
        return path;
    if (!QFileInfo::exists(path))
        return path;
    const QString base = QFileInfo(path).completeBaseName();
    // Counts up from 1 until a name is free: with "Blur.plist" taken it tries "Blur_1.plist", then
    // "Blur_2.plist". Candidates are always put in the saved filters folder.
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1/%2_%3.plist").arg(folder, base).arg(n);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QString filterFileBaseName(const QString &typedName)
{
    QString name = typedName;
    // A slash becomes a hyphen so the name cannot reach another folder, NULs are dropped, and
    // leading dots are stripped. Example: "../x" becomes "..-x" and then "-x".
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.remove(QChar(0));
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name;
}

std::vector<SavedFilterStack> readinSavedFilters()
{
    std::vector<SavedFilterStack> stacks;
    const QString folder = savedFiltersFolder();
    const QDir root(folder);
    // Subfolders are walked too, so "sub/Blur.plist" is titled "sub/Blur".
    QDirIterator files(folder, {QStringLiteral("*.plist")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QString title = root.relativeFilePath(path);
        title.chop(int(qstrlen(".plist")));
        stacks.push_back({title, path});
    }
    // Titles are ordered by QString's operator<, which compares UTF-16 code units and so is
    // case-sensitive.
    std::sort(stacks.begin(), stacks.end(),
              [](const SavedFilterStack &a, const SavedFilterStack &b) { return a.title < b.title; });
    return stacks;
}

bool writeFilterStack(const PropertyList &stack, const QString &path)
{
    // The one writer that keeps the old file whole when the disk is full.
    return writeWholeFile(path, xmlPropertyListData(stack));
}

PropertyList readFilterStack(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return PropertyList();
    const PropertyList stack = propertyListFromXml(file.readAll());
    // An unreadable file or one that is not an array gives an empty list.
    return stack.isArray() ? stack : PropertyList();
}

QString saveFilterStack(const PropertyList &stack, const QString &typedName)
{
    const QString wanted = pathForName(typedName);
    if (wanted.isEmpty())
        return QString();
    const QString path = confirmFilterPathNotExisting(wanted);
    return writeFilterStack(stack, path) ? path : QString();
}

QString renameSavedFilterStack(const QString &oldPath, const QString &typedName, const PropertyList &currentStack)
{
    const QString wanted = pathForName(typedName);
    // An unusable name, or one that leads to the same path, changes nothing.
    if (wanted.isEmpty() || wanted == oldPath)
        return QString();
    const QString destination = confirmFilterPathNotExisting(wanted);
    // The old file is copied byte for byte and removed only after the copy is written.
    if (QFileInfo::exists(oldPath)) {
        // The file moves as its bytes, whatever of it this program reads; a file that is
        // no stack stays where it is.
        QFile file(oldPath);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        const QByteArray bytes = file.readAll();
        file.close();
        if (!propertyListFromXml(bytes).isArray() || !writeWholeFile(destination, bytes))
            return QString();
        QFile::remove(oldPath);
        return destination;
    }
    // With no old file, the current stack is written instead, but only when it holds at least one
    // filter.
    if (currentStack.count() == 0 || !writeFilterStack(currentStack, destination))
        return QString();
    return destination;
}
