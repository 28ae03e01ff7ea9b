// A set file that reads only in part, as a newer program or a damaged disk leaves one, and
// the entries a set file holds, to compare before and after the palette writes it.
#pragma once

#include "app/object_sets/object_set_store.h"
#include "model/vek_obj_path.h"
#include "platform/foundation/plist_xml_format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

struct PartlyReadSet {
    PropertyList alien;   // no object this program can read
    PropertyList whole;   // a square, read whole
    PropertyList mixed;   // a square and an object this program cannot read

    // The file's entries in this order: alien, whole, mixed.
    PropertyList fileContents() const
    {
        PropertyList objects = PropertyList::array();
        for (const PropertyList &entry : {alien, whole, mixed})
            objects.append(entry);
        PropertyList root = PropertyList::dictionary();
        root.insert(QStringLiteral("objects"), objects);
        return root;
    }
    bool writeTo(const QString &path) const
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(xmlPropertyListData(fileContents())) > 0;
    }
};

inline PartlyReadSet partlyReadSet()
{
    PropertyList unknown = PropertyList::dictionary();
    unknown.insert(QStringLiteral("class"), PropertyList(QStringLiteral("VekObjFromTheFuture")));
    unknown.insert(QStringLiteral("payload"), PropertyList(QStringLiteral("kept as it was")));
    const auto entryOf = [](std::initializer_list<PropertyList> objects) {
        PropertyList entry = PropertyList::array();
        entry.append(PropertyList::fromData(QByteArray()));   // no preview: drawn from the objects
        for (const PropertyList &object : objects)
            entry.append(object);
        return entry;
    };
    const auto square = [](float side) {
        auto path = VekObjPath::create();
        path->setBezierPath(BezierPath::bezierPathWithRect(Rect(1, 1, side, side)));
        return path->propertyListRepresentation();
    };
    return {entryOf({unknown}), entryOf({square(20)}), entryOf({square(12), unknown})};
}

// An entry's objects without its preview (the palette draws previews anew): what it
// stores, to compare.
inline PropertyList objectsOf(const PropertyList &entry)
{
    PropertyList objects = PropertyList::array();
    for (qsizetype j = 1; j < entry.count(); ++j)
        objects.append(entry.at(j));
    return objects;
}

// The objects of each entry of the set file, in order.
inline std::vector<PropertyList> setFileEntries(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const PropertyList stored = propertyListFromXml(file.readAll()).value(QStringLiteral("objects"));
    std::vector<PropertyList> entries;
    for (qsizetype i = 0; i < stored.count(); ++i)
        entries.push_back(objectsOf(stored.at(i)));
    return entries;
}
