// The object sets' files: the default set, reading set files (names taken), and the
// predecessor's set files.
#include "app/object_sets/object_set_store.h"

#include "model/vek_obj_path.h"
#include "platform/foundation/archiving.h"
#include "platform/foundation/plist_xml_format.h"
#include "tests/support/widget_app.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Each test gets a fresh temporary folder, and stores and set files are made in it by relative
// names through path().
class ObjectSetFiles : public ::testing::Test {
protected:
    void SetUp() override { ensureWidgetApp(); }
    QString path(const QString &name) const { return folder.filePath(name); }
    // Parent folders are made first and the plist is written as XML. A failed open ends only this
    // helper through ASSERT and marks the test failed.
    void write(const QString &name, const PropertyList &plist) const
    {
        QDir().mkpath(QFileInfo(path(name)).path());
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xmlPropertyListData(plist));
    }
    // A predecessor file: one set of the given archived paths (and junk data).
    PropertyList qomtSets(const QString &setName, const std::vector<QByteArray> &data) const
    {
        PropertyList list = PropertyList::array();
        for (const QByteArray &datum : data)
            list.append(PropertyList::fromData(datum));
        PropertyList sets = PropertyList::dictionary();
        sets.insert(setName, list);
        return sets;
    }
    // QTemporaryDir removes the folder and everything the test wrote when the fixture is
    // destroyed.
    QTemporaryDir folder;
};

TEST_F(ObjectSetFiles, TheDefaultSetIsTheShapeLibraryAndItsFileReadsBack)
{
    ObjectSetStore store(path(QStringLiteral("support")));
    // A missing folder yields no sets, so readAll returns 0.
    EXPECT_EQ(store.readAll(), 0);
    const QString name = store.addDefaultSet();
    EXPECT_EQ(name, QStringLiteral("default"));
    // A second default set cannot reuse the taken name, so it gets 1 appended.
    EXPECT_EQ(store.addDefaultSet(), QStringLiteral("default1"));
    const ObjectSetItems &items = store.items(name);
    // The default set holds 76 items, and the loop below checks each one's 23 by 23 preview.
    ASSERT_EQ(items.size(), 76u);
    // The flow-chart shapes 40 to 43 carry a second outline, drawn behind the first.
    EXPECT_EQ(items[40].objects.size(), 2u);
    EXPECT_EQ(items[39].objects.size(), 1u);
    for (const ObjectSetItem &item : items) {
        EXPECT_EQ(item.preview.size(), QSize(23, 23));
        EXPECT_LT(std::abs(item.objects.back()->bounds().origin.x), 2.0f);   // moved to 0 beyond 1
    }
    // The file is named after the set with the .vekset suffix, in the store's folder.
    ASSERT_TRUE(store.updateSupportFileFor(name));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("support/default.vekset"))));

    // A second store on the same folder reads the file back. Items are compared by object count,
    // first object's bounds and element count, and by previews converted to one pixel format, so
    // that a difference of format alone does not fail.
    ObjectSetStore reread(path(QStringLiteral("support")));
    EXPECT_EQ(reread.readAll(), 1);
    ASSERT_EQ(reread.setNames(), QStringList{QStringLiteral("default")});
    const ObjectSetItems &read = reread.items(name);
    ASSERT_EQ(read.size(), items.size());
    for (size_t i = 0; i < read.size(); ++i) {
        ASSERT_EQ(read[i].objects.size(), items[i].objects.size());
        EXPECT_EQ(read[i].objects[0]->bounds(), items[i].objects[0]->bounds());
        EXPECT_EQ(read[i].objects[0]->bezierPath().elementCount(), items[i].objects[0]->bezierPath().elementCount());
        EXPECT_EQ(read[i].preview.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  items[i].preview.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

TEST_F(ObjectSetFiles, ATakenNameGrowsByDigitsAndEmptyFilesAreIgnored)
{
    ObjectSetStore source(path(QStringLiteral("source")));
    const QString name = source.addDefaultSet();
    // The set is cut down to its first item so that each copy holds one entry.
    source.setItems(name, {source.items(name).front()});
    ASSERT_TRUE(source.updateSupportFileFor(name));
    const QString file = source.filePathFor(name);
    // The same file is placed three times under one base name at different depths, so readAll must
    // look into subfolders and find a free name for each copy.
    for (const QString &copy : {QStringLiteral("sets/A.vekset"), QStringLiteral("sets/sub/A.vekset"),
                                QStringLiteral("sets/sub/deeper/A.vekset")}) {
        QDir().mkpath(QFileInfo(path(copy)).path());
        ASSERT_TRUE(QFile::copy(file, path(copy)));
    }
    // Neither the empty dictionary nor the file with another suffix gives a set or counts as an
    // unread file.
    write(QStringLiteral("sets/empty.vekset"), PropertyList::dictionary());
    write(QStringLiteral("sets/notes.txt"), PropertyList::dictionary());
    ObjectSetStore store(path(QStringLiteral("sets")));
    EXPECT_EQ(store.readAll(), 3);
    // The third copy is named A12, not A2.
    EXPECT_EQ(store.setNames(), (QStringList{QStringLiteral("A"), QStringLiteral("A1"), QStringLiteral("A12")}));
    EXPECT_TRUE(store.unreadFiles().isEmpty());   // a file that holds nothing loses nothing
}

// A set file with objects of a class this program does not know: the entries keep them when
// the set is written again (after the user reorders it), and the notes say what was left
// out. A damaged file, and one with nothing that reads, are named as such and keep their
// names from new sets, so none is written over them.
TEST_F(ObjectSetFiles, WhatASetFileHoldsBeyondItsReadableObjectsIsWrittenBack)
{
    ObjectSetStore source(path(QStringLiteral("source")));
    const QString shapes = source.addDefaultSet();
    source.setItems(shapes, {source.items(shapes)[0]});
    ASSERT_TRUE(source.updateSupportFileFor(shapes));
    // good is the first entry of the objects array as the store writes it: one readable item's
    // list of objects.
    const PropertyList good = propertyListFromXml([&] {
                                  QFile file(source.filePathFor(shapes));
                                  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
                                  return file.readAll();
                              }())
                                  .value(QStringLiteral("objects"))
                                  .at(0);
    // This object dictionary has a class the program does not know, and it must come back
    // unchanged.
    PropertyList unknown = PropertyList::dictionary();
    unknown.insert(QStringLiteral("class"), PropertyList(QStringLiteral("VekObjFromTheFuture")));
    unknown.insert(QStringLiteral("payload"), PropertyList(QStringLiteral("kept as it was")));
    // mixed adds the unknown object to the readable ones, so its item shows 1 of its 2 objects.
    PropertyList mixed = good;
    mixed.append(unknown);
    // alien holds empty data and the unknown object, so none of it reads.
    PropertyList alien = PropertyList::array();
    alien.append(PropertyList::fromData(QByteArray()));
    alien.append(unknown);
    PropertyList objects = PropertyList::array();
    // In file order alien, good, mixed, item 1 of 3 cannot be read, so good shows in cell 1 and
    // mixed in cell 2.
    for (const PropertyList &entry : {alien, good, mixed})
        objects.append(entry);
    PropertyList root = PropertyList::dictionary();
    root.insert(QStringLiteral("objects"), objects);
    write(QStringLiteral("sets/Mine.vekset"), root);
    QDir().mkpath(path(QStringLiteral("sets")));
    // This truncated XML named default.vekset must give no set, yet it still keeps the name
    // default from being reused.
    QFile damaged(path(QStringLiteral("sets/default.vekset")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("<?xml version=\"1.0\"?><plist><dict><key>objects</key><array><arr");
    damaged.close();

    PropertyList onlyAlien = PropertyList::dictionary(), alienObjects = PropertyList::array();
    alienObjects.append(alien);
    onlyAlien.insert(QStringLiteral("objects"), alienObjects);
    // The file sits in a subfolder, so its note names it by its relative path.
    write(QStringLiteral("sets/sub/Future.vekset"), onlyAlien);

    ObjectSetStore store(path(QStringLiteral("sets")));
    // Only Mine gives a set: default.vekset is damaged and Future.vekset has no readable entry.
    EXPECT_EQ(store.readAll(), 1);
    // The files that gave no set are named, by their place in the folder.
    ASSERT_EQ(store.unreadFiles().size(), 2) << store.unreadFiles().join(QLatin1Char('\n')).toStdString();
    const QStringList unreadFiles = [&] {
        QStringList sorted = store.unreadFiles();
        sorted.sort();
        return sorted;
    }();
    EXPECT_TRUE(unreadFiles[0].startsWith(QStringLiteral("default.vekset cannot be read (line 1, column ")))
        << unreadFiles[0].toStdString();
    EXPECT_EQ(unreadFiles[1], QStringLiteral("sub/Future.vekset holds 1 item, which cannot be read"));
    const QString name = QStringLiteral("Mine");
    // The two items are good and mixed; alien is left out, but the left-out notes record it.
    ASSERT_EQ(store.items(name).size(), 2u);
    EXPECT_EQ(store.leftOut(name),
              (QStringList{QStringLiteral("left out item 1 of 3 in the file: none of its objects can be read"),
                           QStringLiteral("the item in cell 2 shows 1 of its 2 objects")}));
    ObjectSetItems reordered = store.items(name);
    // Reversing the readable items puts mixed first. The written array keeps three entries, with
    // alien, which was first in the file, now in the last place.
    std::reverse(reordered.begin(), reordered.end());
    store.setItems(name, std::move(reordered));
    ASSERT_TRUE(store.updateSupportFileFor(name));
    QFile file(store.filePathFor(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const PropertyList written = propertyListFromXml(file.readAll()).value(QStringLiteral("objects"));
    ASSERT_EQ(written.count(), 3);
    EXPECT_EQ(written.at(0), mixed);
    EXPECT_EQ(written.at(2), alien);

    // The damaged file's name stays taken, so the new default set is default1, and writing that
    // set leaves the damaged file's bytes as they were.
    EXPECT_EQ(store.addDefaultSet(), QStringLiteral("default1"));
    ASSERT_TRUE(store.updateSupportFileFor(QStringLiteral("default1")));
    ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
    EXPECT_TRUE(damaged.readAll().endsWith("<arr"));
}

TEST_F(ObjectSetFiles, PredecessorSetsBecomePathObjectsUnderFreeNames)
{
    BezierPath triangle;
    triangle.moveToPoint({10, 10});
    triangle.lineToPoint({50, 10});
    triangle.lineToPoint({30, 40});
    triangle.closePath();
    const QByteArray archived = *archivedDataWithRootObject(triangle).value;
    // old.qomtSet holds one archived path and one junk datum, and junk.qomtSet holds only junk.
    write(QStringLiteral("old.qomtSet"), qomtSets(QStringLiteral("Mine"), {archived, QByteArray("junk")}));
    write(QStringLiteral("junk.qomtSet"), qomtSets(QStringLiteral("Junk"), {QByteArray("junk")}));

    ObjectSetStore store(path(QStringLiteral("support")));
    // Each import of the same file takes the next free name: Mine, then Mine1, then Mine2.
    EXPECT_EQ(store.readinQoMtSetsFrom(path(QStringLiteral("old.qomtSet"))), QStringList{QStringLiteral("Mine")});
    EXPECT_EQ(store.readinQoMtSetsFrom(path(QStringLiteral("old.qomtSet"))), QStringList{QStringLiteral("Mine1")});
    EXPECT_EQ(store.readinQoMtSetsFrom(path(QStringLiteral("old.qomtSet"))), QStringList{QStringLiteral("Mine2")});
    // A predecessor set with nothing readable adds no set and returns no name.
    EXPECT_TRUE(store.readinQoMtSetsFrom(path(QStringLiteral("junk.qomtSet"))).isEmpty());
    EXPECT_FALSE(store.hasSet(QStringLiteral("Junk")));

    const ObjectSetItems &items = store.items(QStringLiteral("Mine"));
    ASSERT_EQ(items.size(), 1u);
    ASSERT_EQ(items[0].objects.size(), 1u);
    const auto &object = items[0].objects[0];
    EXPECT_EQ(object->className(), QStringLiteral("VekObjPath"));
    // The triangle through (10, 10), (50, 10) and (30, 40) spans 40 by 30.
    EXPECT_EQ(object->bounds().size, Size(40, 30));
    // Turned over: the apex, the highest point of the y-up drawing, is now at the top.
    Point apex[3];
    // Element 0 is the move and element 2 the line to the apex (30, 40). After turning over, its y
    // matches the bounds' origin y within 0.01.
    object->bezierPath().elementAtIndex(2, apex);
    EXPECT_NEAR(apex[0].y, object->bezierPath().bounds().origin.y, 0.01f);
}

TEST(ObjectSetPreview, FitsAndCentresTheObjectsAndRefusesEmptyBounds)
{
    ensureWidgetApp();
    // Without objects there are no bounds to fit, so the result is a null image rather than a
    // blank preview.
    EXPECT_TRUE(ObjectSetStore::cellImageWith({}).isNull());
    const auto wide = VekObjPath::create();
    wide->setBezierPath(BezierPath::bezierPathWithRect(Rect(100, 100, 210, 70)));
    wide->setFillColor(Color::colorWithCalibratedRed(1, 0, 0, 1));
    const QImage preview = ObjectSetStore::cellImageWith({wide});
    ASSERT_EQ(preview.size(), QSize(23, 23));
    // 21 points across, 7 high, centred: rows 8 to 14 are painted, the corners are not.
    EXPECT_GT(qAlpha(preview.pixel(11, 11)), 200);
    EXPECT_GT(qRed(preview.pixel(11, 11)), 200);
    // Rows 3 and 19 lie outside the painted band of rows 8 to 14, while column 2 on the middle row
    // lies inside the 21-point width, so only that last pixel has some alpha.
    EXPECT_EQ(qAlpha(preview.pixel(11, 3)), 0);
    EXPECT_EQ(qAlpha(preview.pixel(11, 19)), 0);
    EXPECT_GT(qAlpha(preview.pixel(2, 11)), 0);
}

}   // namespace
