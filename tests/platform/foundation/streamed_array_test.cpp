// Handing on the elements of the root dictionary's array as they are read, in both forms: the
// elements in order and let go of, the root otherwise as read whole, and what must not be
// streamed (a nested array of the same key, an array referred to again) read as before or
// refused.
#include "platform/foundation/archiving.h"
#include "platform/foundation/plist_text_format.h"
#include "platform/foundation/streamed_array.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// What a StreamedArray of "objects" was given: the elements since the last restart.
struct Taken {
    std::vector<PropertyList> elements;
    int restarts = 0;
    StreamedArray streamed{QStringLiteral("objects"),
                           [this] {
                               elements.clear();
                               ++restarts;
                           },
                           [this](PropertyList &&element) { elements.push_back(std::move(element)); }};
};

PropertyList entryOf(const char *name)
{
    PropertyList d = PropertyList::dictionary();
    d.insert(QStringLiteral("name"), PropertyList(QString::fromLatin1(name)));
    d.insert(QStringLiteral("data"), PropertyList::fromData(QByteArray(name)));
    return d;
}

// {name = doc; objects = (a, b, c); nested = {objects = (x)}} and the same with the root's
// list empty, as a streamed read leaves it. Strings and data only, which both forms keep.
PropertyList documentLike(bool listed)
{
    PropertyList objects = PropertyList::array();
    if (listed)
        for (const char *name : {"a", "b", "c"})
            objects.append(entryOf(name));
    PropertyList nested = PropertyList::dictionary();
    nested.insert(QStringLiteral("objects"), PropertyList::fromStringList({QStringLiteral("x")}));
    PropertyList root = PropertyList::dictionary();
    root.insert(QStringLiteral("name"), PropertyList(QStringLiteral("doc")));
    root.insert(QStringLiteral("objects"), objects);
    root.insert(QStringLiteral("nested"), nested);
    return root;
}

PropertyList readText(const QByteArray &data, Taken &taken)
{
    return propertyListFromText(data, nullptr, &taken.streamed);
}

PropertyList readArchive(const QByteArray &data, Taken &taken)
{
    const auto read = unarchivePropertyListWithData(data, &taken.streamed);
    return read ? *read.value : PropertyList();
}

TEST(StreamedArray, BothFormsHandOnTheRootListInOrderAndKeepTheRest)
{
    struct Form {
        const char *name;
        QByteArray data;
        PropertyList (*read)(const QByteArray &, Taken &);
    };
    const PropertyList whole = documentLike(true);
    for (const Form &form : {Form{"text", textPropertyListData(whole), readText},
                             Form{"archive", *archivedDataWithRootObject(whole).value, readArchive}}) {
        SCOPED_TRACE(form.name);
        Taken taken;
        EXPECT_EQ(form.read(form.data, taken), documentLike(false));
        EXPECT_EQ(taken.restarts, 2);   // once as reading starts, once at the key
        ASSERT_EQ(taken.elements.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(taken.elements[i], whole.value(QStringLiteral("objects")).at(qsizetype(i)));
            // The reader let go of what it handed on: the taker holds the only copy.
            EXPECT_FALSE(taken.elements[i].isStorageShared()) << i;
        }
    }
}

TEST(StreamedArray, TheArchiveReaderKeepsNoValueItReadOnce)
{
    // Each element's name and data, copied out as it is handed on: by the time the next
    // one comes, the reader holds neither (the first element's data, the first of its
    // class, aside).
    PropertyList objects = PropertyList::array();
    for (const char *name : {"a", "b", "c", "d"})
        objects.append(entryOf(name));
    PropertyList root = PropertyList::dictionary();
    root.insert(QStringLiteral("objects"), objects);
    QString name;
    QByteArray data;
    std::vector<bool> heldByNobodyElse;
    const StreamedArray streamed{QStringLiteral("objects"), [] {},
                                 [&](PropertyList &&element) {
                                     if (!name.isNull())
                                         heldByNobodyElse.push_back(name.isDetached() && data.isDetached());
                                     name = element.valueRef(QStringLiteral("name")).stringValue();
                                     data = element.valueRef(QStringLiteral("data")).dataValue();
                                 }};
    ASSERT_TRUE(unarchivePropertyListWithData(*archivedDataWithRootObject(root).value, &streamed));
    EXPECT_EQ(heldByNobodyElse, (std::vector<bool>{false, true, true}));
}

TEST(StreamedArray, TheTextFormsLaterValueOfTheKeyReplacesTheEarlier)
{
    struct Case {
        const char *text;
        std::vector<const char *> taken;
    };
    for (const Case &c :
         {Case{"{objects = (a, b); objects = (c);}", {"c"}}, Case{"{objects = (a, b); objects = none;}", {}},
          Case{"objects = (a, b); name = x;", {"a", "b"}},   // a strings file
          Case{"{nested = {objects = (a);}; list = (objects);}", {}},
          // Elements taken before a failure stay taken; the caller drops them.
          Case{"{objects = (a, b, (c", {"a", "b"}}}) {
        SCOPED_TRACE(c.text);
        Taken taken;
        readText(c.text, taken);
        std::vector<PropertyList> expected;
        for (const char *name : c.taken)
            expected.emplace_back(QString::fromLatin1(name));
        EXPECT_EQ(taken.elements, expected);
    }
}

TEST(StreamedArray, AnArchiveReferringToWhatWasHandedOnFailsAndOneReadBeforeIsHandedWhole)
{
    const PropertyList shared = PropertyList::fromStringList({QStringLiteral("p"), QStringLiteral("q")});
    const auto rootOf = [&](std::initializer_list<std::pair<const char *, PropertyList>> entries) {
        PropertyList root = PropertyList::dictionary();
        for (const auto &[key, value] : entries)
            root.insert(QString::fromLatin1(key), value);
        return *archivedDataWithRootObject(root).value;
    };

    // The list, then a reference to it: the reference cannot be answered.
    Taken taken;
    const QByteArray listFirst = rootOf({{"objects", shared}, {"other", shared}});
    EXPECT_FALSE(unarchivePropertyListWithData(listFirst, &taken.streamed));
    EXPECT_TRUE(unarchivePropertyListWithData(listFirst));

    // An element, then a reference to it.
    const PropertyList element = entryOf("e");
    PropertyList twice = PropertyList::array();
    twice.append(element);
    twice.append(element);
    EXPECT_FALSE(unarchivePropertyListWithData(rootOf({{"objects", twice}}), &taken.streamed));

    // The key's value refers to a list read before: its elements are handed on all the same.
    const PropertyList read = readArchive(rootOf({{"other", shared}, {"objects", shared}}), taken);
    EXPECT_EQ(read.value(QStringLiteral("other")), shared);
    EXPECT_EQ(read.value(QStringLiteral("objects")), PropertyList::array());
    EXPECT_EQ(taken.elements, shared.elements());
}

}   // namespace
