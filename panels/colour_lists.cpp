// The user's colour-list files.
#include "panels/colour_lists.h"

#include "platform/foundation/file_writing.h"
#include "platform/foundation/localized_strings.h"
#include "platform/image/shared_image_decoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString ListExtension = QStringLiteral("clr");
// A resource path that readList opens like any file on disk.
const QString DefaultPatternsResource = QStringLiteral(":/patterns/Vekanto Patterns.clr");

// Answers a result carrying only the open error when the file cannot be opened. Otherwise
// colorListWithData decides. The list's name always comes from the caller, never from the file.
ArchiveResult<ColorList> readList(const QString &path, const QString &name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ArchiveResult<ColorList> unread;
        unread.error = file.errorString();
        return unread;
    }
    // Pattern colours that share a picture decode it once.
    const SharedImageDecoding sharedImages;
    // The decoding-sharing object stays alive only for this one call, so images are shared among
    // the colours of a single list file.
    return colorListWithData(file.readAll(), name);
}

}   // namespace

ColourListStore::ColourListStore(QString folder) : m_folder(std::move(folder)) {}

QString ColourListStore::filePathFor(const QString &listName) const
{
    // For example, list name "Greens" gives "<folder>/Greens.clr". The name is used as given.
    return QDir(m_folder).filePath(listName + QLatin1Char('.') + ListExtension);
}

QStringList ColourListStore::listNames() const
{
    QStringList names;
    // completeBaseName drops only the last suffix, so "a.b.clr" is listed as "a.b", which
    // filePathFor maps back to the same file.
    for (const QFileInfo &file : QDir(m_folder).entryInfoList({QStringLiteral("*.") + ListExtension}, QDir::Files))
        names << file.completeBaseName();
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

bool ColourListStore::hasList(const QString &listName) const
{
    return QFileInfo::exists(filePathFor(listName));
}

ArchiveResult<ColorList> ColourListStore::list(const QString &listName) const
{
    return readList(filePathFor(listName), listName);
}

bool ColourListStore::writeList(const ColorList &list) const
{
    const QByteArray data = colorListData(list);
    // An empty encoding counts as failure, so no empty file is written. The folder is created
    // before writing.
    if (data.isEmpty() || !QDir().mkpath(m_folder))
        return false;
    return writeWholeFile(filePathFor(list.name), data);
}

bool ColourListStore::removeList(const QString &listName) const
{
    return QFile::remove(filePathFor(listName));
}

QString ColourListStore::newListName() const
{
    const QString base = localizedString(QStringLiteral("New"));
    if (!hasList(base))
        return base;
    // Tries "New1" through "New48" in order after plain "New"; the first free one wins.
    for (int n = 1; n <= 48; ++n)
        if (!hasList(base + QString::number(n)))
            return base + QString::number(n);
    return {};
}

ColourListStore::AddResult ColourListStore::addColor(const QString &listName, const QString &colorName,
                                                     const Color &color, QString *addedTo) const
{
    if (listName.isEmpty() || colorName.isEmpty())
        return AddResult::Failed;
    // A list that has no file starts empty under the requested name.
    ColorList target{listName, {}, {}, {}};
    bool readOnly = false;
    if (hasList(listName)) {
        auto existing = list(listName);
        // A list that fails to read, or reads but is not writable, is treated as read-only. Its
        // file is left alone and the colour goes to a fresh "New…" list.
        readOnly = !existing || !existing.value->isWritable();
        if (!readOnly)
            target = std::move(*existing.value);
    }
    if (readOnly) {
        target.name = newListName();
        if (target.name.isEmpty())
            return AddResult::Failed;
    }
    // A colour name already in the list makes add fail, and then nothing is written.
    if (!target.add(colorName, color))
        return AddResult::Duplicate;
    if (!writeList(target))
        return AddResult::Failed;
    if (addedTo)
        *addedTo = target.name;
    return readOnly ? AddResult::AddedToNewList : AddResult::Added;
}

QString ColourListStore::addDefaultPatternColors(QString *error) const
{
    const QString base = QStringLiteral("Vekanto Patterns");
    QString name = base;
    // Picks the first free name, for example "Vekanto Patterns", then "Vekanto Patterns 1", then
    // "Vekanto Patterns 2".
    for (int n = 1; hasList(name); ++n)
        name = base + QLatin1Char(' ') + QString::number(n);
    // `error` is written on both failure paths, so it must point to a string.
    if (!QDir().mkpath(m_folder)) {
        *error = localizedString(QStringLiteral("Failed to create a folder \"Colors\"."));
        return {};
    }
    // The resource is read under the free name chosen above, so writeList stores it under that
    // name rather than over an existing list.
    const auto patterns = readList(DefaultPatternsResource, name);
    if (!patterns || patterns.value->colors.empty() || !writeList(*patterns.value)) {
        // Removes a file that writing may have left, so a failed install leaves no list behind.
        if (hasList(name))
            removeList(name);
        *error = localizedString(QStringLiteral("Sorry, failed to create a color list with default patterns."));
        return {};
    }
    return name;
}
