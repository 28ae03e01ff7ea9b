// The object sets in memory and their files.
#include "app/object_sets/object_set_store.h"

#include "model/vek_obj_path.h"
#include "platform/foundation/archiving.h"
#include "platform/foundation/file_writing.h"
#include "platform/foundation/localized_strings.h"
#include "platform/foundation/plist_text_format.h"
#include "platform/foundation/plist_xml_format.h"
#include "platform/geometry/affine_transform.h"
#include "platform/image/image_file.h"
#include "toolkit/path_editing.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// readinSetFrom compares the file suffix to this exactly, including case.
const QString SetExtension = QStringLiteral("vekset");

QByteArray tiffOf(const QImage &image)
{
    // A null preview is written as empty data. On reading, a preview that does not decode is drawn
    // again from the item's objects.
    return image.isNull() ? QByteArray() : encodeBitmap(BitmapRep(image), BitmapCodec::Tiff);
}

// Set files and the predecessor's files are XML property lists; the text form is read too.
PropertyList propertyListOfFile(const QString &path, PropertyListError *error = nullptr)
{
    QFile file(path);
    // When the file cannot be opened, only the error message is set, and an absent list is
    // returned.
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            error->message = file.errorString();
        return {};
    }
    const QByteArray data = file.readAll();
    const QByteArray start = data.trimmed().left(1);
    // The first non-blank byte decides the format: "{" or "(" selects the text form, and anything
    // else is parsed as XML.
    return start == "{" || start == "(" ? propertyListFromText(data, error) : propertyListFromXml(data, error);
}

}   // namespace

ObjectSetStore::ObjectSetStore(QString folder) : m_folder(std::move(folder)) {}

QStringList ObjectSetStore::setNames() const
{
    QStringList names;
    for (const auto &[name, items] : m_sets)
        names << name;
    // The sort ignores case, and std::sort is not stable, so the order of names that differ only
    // in case is unspecified.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

const ObjectSetItems &ObjectSetStore::items(const QString &name) const
{
    // Unknown names get a reference to this one static empty vector, so the returned reference
    // stays valid after the call.
    static const ObjectSetItems none;
    const auto found = m_sets.find(name);
    return found == m_sets.end() ? none : found->second;
}

void ObjectSetStore::setItems(const QString &name, ObjectSetItems items)
{
    m_sets[name] = std::move(items);
}

void ObjectSetStore::removeSet(const QString &name)
{
    m_sets.erase(name);
    // The entries kept as stored for the set are dropped along with it, so nothing of them is
    // written later.
    m_unread.erase(name);
}

QStringList ObjectSetStore::leftOut(const QString &name) const
{
    QStringList notes;
    const auto unread = m_unread.find(name);
    if (unread != m_unread.end())
        notes = unread->second.notes;
    // Items by the cell the palette shows them in, as the user may have moved them.
    const ObjectSetItems &shown = items(name);
    for (size_t cell = 0; cell < shown.size(); ++cell)
        if (!shown[cell].stored.isAbsent())
            notes << QStringLiteral("the item in cell %1 shows %2 of its %3 objects")
                         .arg(cell + 1)
                         .arg(shown[cell].objects.size())
                         .arg(shown[cell].stored.count() - 1);
    return notes;
}

void ObjectSetStore::renameSet(const QString &from, const QString &to)
{
    if (from == to || !hasSet(from))
        return;
    // The items are moved out before the erase. A set already named `to` is replaced by them.
    ObjectSetItems moved = std::move(m_sets[from]);
    m_sets.erase(from);
    m_sets[to] = std::move(moved);
    // The stored entries and notes follow the set to its new name, so they are still written and
    // reported.
    if (const auto unread = m_unread.find(from); unread != m_unread.end()) {
        UnreadEntries kept = std::move(unread->second);
        m_unread.erase(unread);
        m_unread[to] = std::move(kept);
    }
}

bool ObjectSetStore::isTaken(const QString &name) const
{
    // A file in the folder counts even when it gave no set, so a new set cannot be written over
    // it.
    return hasSet(name) || QFileInfo::exists(filePathFor(name));
}

QString ObjectSetStore::freeNameGrowing(const QString &name) const
{
    QString free = name;
    // Digits accumulate: "set", then "set1", "set12", "set123".
    for (int counter = 1; isTaken(free); ++counter)
        free += QString::number(counter);
    return free;
}

QString ObjectSetStore::freeNameNumbered(const QString &name) const
{
    QString free = name;
    // Each try replaces the number: "set1", "set2", "set3".
    for (int counter = 1; isTaken(free); ++counter)
        free = name + QString::number(counter);
    return free;
}

int ObjectSetStore::readAll()
{
    int read = 0;
    // Only the unread-file notes are reset. Sets already held are kept, so a file read again does
    // not find its own name free and comes in under a grown name.
    m_unreadFiles.clear();
    if (!QFileInfo(m_folder).isDir())
        return read;
    // Every file in the tree is visited. Files without the set extension return an empty name and
    // no reason, so they are neither counted nor noted.
    QDirIterator files(m_folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QString whyNot;
        if (!readinSetFrom(path, &whyNot).isEmpty())
            ++read;
        else if (!whyNot.isEmpty())
            m_unreadFiles << QStringLiteral("%1 %2").arg(QDir(m_folder).relativeFilePath(path), whyNot);
    }
    return read;
}

QString ObjectSetStore::readinSetFrom(const QString &path, QString *whyNot)
{
    if (QFileInfo(path).suffix() != SetExtension)
        return {};
    PropertyListError error;
    const PropertyList file = propertyListOfFile(path, &error);
    // An empty file gives no set and no reason, so it is not listed. A non-empty file that does
    // not parse reports the located error when a line is known, and the plain message otherwise.
    if (file.isAbsent() && QFileInfo(path).size() > 0) {
        if (whyNot)
            *whyNot = QStringLiteral("cannot be read (%1)").arg(error.line > 0 ? error.toString() : error.message);
        return {};
    }
    const PropertyList stored = file.value(QStringLiteral("objects"));
    ObjectSetItems items;
    UnreadEntries unread;
    for (qsizetype index = 0; index < stored.count(); ++index) {
        const PropertyList &entry = stored.at(index);
        // An entry is shown with the objects that can be recreated and kept as stored when
        // any cannot; a preview that does not decode is drawn again from the objects.
        std::vector<std::shared_ptr<VekObject>> objects;
        // Index 0 holds the preview data, so object dictionaries are read from index 1 on. Objects
        // that cannot be recreated are skipped.
        for (qsizetype i = 1; i < entry.count(); ++i)
            if (auto object = VekObject::objectWithPropertyListRepresentation(entry.at(i)))
                objects.push_back(std::move(object));
        if (objects.empty()) {
            unread.entries.push_back(entry);
            unread.notes << QStringLiteral("left out item %1 of %2 in the file: none of its objects can be read")
                                .arg(index + 1)
                                .arg(stored.count());
            continue;
        }
        QImage preview = readImageData(entry.at(0).dataValue()).toQImage();
        if (preview.isNull())
            preview = cellImageWith(objects);
        // An item that lost any object keeps its whole entry in `stored`, so writing the set
        // reproduces what the file held.
        const bool whole = qsizetype(objects.size()) == entry.count() - 1;
        items.push_back({preview, std::move(objects), whole ? PropertyList() : entry});
    }
    if (items.empty()) {
        // A reason is given only when the file held entries, so a file with no entries gives no
        // set and no note.
        if (whyNot && stored.count() > 0)
            *whyNot = stored.count() == 1
                          ? QStringLiteral("holds 1 item, which cannot be read")
                          : QStringLiteral("holds %1 items, none of which can be read").arg(stored.count());
        return {};
    }
    QString name = QFileInfo(path).completeBaseName();
    // A file named only ".vekset" has an empty base name and is read as "Untitled".
    if (name.isEmpty())
        name = localizedString(QStringLiteral("Untitled"));
    // A set read from its own file in the folder keeps its name.
    const bool ownFile = !hasSet(name) && QFileInfo(filePathFor(name)) == QFileInfo(path);
    if (!ownFile)
        name = freeNameGrowing(name);
    m_sets[name] = std::move(items);
    // An earlier record of left-out entries under this name is replaced, or erased when this file
    // lost none.
    if (unread.entries.empty())
        m_unread.erase(name);
    else
        m_unread[name] = std::move(unread);
    return name;
}

QStringList ObjectSetStore::readinQoMtSetsFrom(const QString &path)
{
    QStringList added;
    const PropertyList sets = propertyListOfFile(path);
    // Each top-level key names a set, and its value is an array of archived Bezier path data.
    // Paths that do not decode are skipped.
    for (const PropertyList::Entry &entry : sets.entries()) {
        ObjectSetItems items;
        for (const PropertyList &datum : entry.second.elements()) {
            const ArchiveResult<BezierPath> decoded = unarchiveBezierPathWithData(datum.dataValue());
            if (!decoded.value)
                continue;
            // The predecessor's paths are y-up: turned over within their control points.
            BezierPath path = *decoded.value;
            const Rect area = path.controlPointBounds();
            // The path is mirrored vertically within the height of its control-point area.
            AffineTransform flip;
            flip.translateXBy(0, area.height());
            flip.scaleXBy(1, -1);
            path.transformUsingAffineTransform(flip);
            // The bounds are taken from the mirrored path before keepAtBase, and both are set on
            // the object as they are.
            const Rect bounds = path.bounds();
            const auto object = VekObjPath::create();
            object->setBezierPathSimplyAs(keepAtBase(path));
            object->setBoundsSimplyAs(bounds);
            if (auto item = itemWith({object}))
                items.push_back(std::move(*item));
        }
        // A set whose paths all failed to decode is not added.
        if (items.empty())
            continue;
        const QString name = freeNameNumbered(entry.first);
        m_sets[name] = std::move(items);
        added << name;
    }
    return added;
}

QString ObjectSetStore::filePathFor(const QString &name) const
{
    return QDir(m_folder).filePath(name + QLatin1Char('.') + SetExtension);
}

bool ObjectSetStore::updateSupportFileFor(const QString &name) const
{
    const QString path = filePathFor(name);
    PropertyList objects = PropertyList::array();
    for (const ObjectSetItem &item : items(name)) {
        // Items shown only in part are written exactly as their file held them.
        if (!item.stored.isAbsent()) {
            objects.append(item.stored);
            continue;
        }
        PropertyList entry = PropertyList::array();
        entry.append(PropertyList::fromData(tiffOf(item.preview)));
        for (const auto &object : item.objects)
            entry.append(object->propertyListRepresentation());
        objects.append(entry);
    }
    // Entries none of whose objects could be read go after all items. A set read, saved and read
    // again therefore keeps them, but at the end.
    if (const auto unread = m_unread.find(name); unread != m_unread.end())
        for (const PropertyList &entry : unread->second.entries)
            objects.append(entry);
    PropertyList root = PropertyList::dictionary();
    root.insert(QStringLiteral("objects"), objects);
    const QByteArray data = xmlPropertyListData(root);
    // When the data is empty or the folder cannot be made, the call fails and the old file is left
    // as it was.
    if (data.isEmpty() || !QDir().mkpath(m_folder))
        return false;
    return writeWholeFile(path, data);
}

bool ObjectSetStore::deleteSupportFileFor(const QString &name) const
{
    const QString path = filePathFor(name);
    // A file that does not exist counts as removed.
    return !QFileInfo::exists(path) || QFile::remove(path);
}

std::optional<ObjectSetItem> ObjectSetStore::itemWith(std::vector<std::shared_ptr<VekObject>> objects)
{
    if (objects.empty())
        return std::nullopt;
    // The preview may be null when the objects' bounds are empty, yet the item is still made.
    QImage preview = cellImageWith(objects);
    return ObjectSetItem{std::move(preview), std::move(objects)};
}
