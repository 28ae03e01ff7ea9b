// Colour-list files: the platform's layout written and read (every archived colour space,
// names beyond ASCII, empty and long lists), lists in our earlier layout still read,
// damaged lists refused whole with a reason, and colours that cannot be decoded named in
// notes and written back byte for byte (or, where the layout does not allow it, making the
// list read-only).
#include "platform/color/color_list.h"
#include "platform/foundation/archiver.h"

#include <gtest/gtest.h>

namespace {

ColorList sampleList(int count)
{
    const Color kinds[] = {
        Color::colorWithCalibratedRed(1, 0.5f, 0.25f, 0.75f),
        Color::colorWithDeviceRed(0.1f, 0.2f, 0.3f),
        Color::colorWithCalibratedWhite(0.4f, 0.5f),
        Color::colorWithDeviceWhite(0.6f),
        Color::colorWithDeviceCyan(0.1f, 0.2f, 0.3f, 0.4f, 1),
        *Color::colorWithDeviceCyan(0.5f, 0.1f, 0, 0.2f, 0.9f)
             .colorUsingColorSpace(ColorSpace::genericCMYKColorSpace()),
        Color::colorWithCatalogName(QStringLiteral("System"), QStringLiteral("controlColor"),
                                    Color::colorWithCalibratedWhite(0.9f)),
    };
    const QString names[] = {QStringLiteral("Rot-Orange"), QStringLiteral("Bleu pâle"), QStringLiteral("灰色"),
                             QStringLiteral("Ωmega"),      QStringLiteral("Cyan ✓"),    QStringLiteral("Generic"),
                             QStringLiteral("Control")};
    ColorList list{QStringLiteral("Mine"), {}, {}, {}};
    for (int i = 0; i < count; ++i) {
        const int kind = i % int(std::size(kinds));
        list.add(i < int(std::size(names)) ? names[kind] : QStringLiteral("Colour %1").arg(i), kinds[kind]);
    }
    return list;
}

// The platform's layout, written value by value: the version 1, a group of nil and the
// count, then a group of colour and name for each colour.
QByteArray platformLayout(const ColorList &list)
{
    Archiver out;
    out.encodeInt(1);
    out.beginGroup("@i");
    out.encodeObject(std::any());
    out.encodeInt(qint64(list.colors.size()));
    out.endGroup();
    for (const auto &[name, color] : list.colors) {
        out.beginGroup("@@");
        out.encodeObject(color);
        out.encodeStringObject(name);
        out.endGroup();
    }
    EXPECT_FALSE(out.failed()) << out.error().toStdString();
    return out.archivedData();
}

// Our earlier layout: the count, then name and colour for each colour.
QByteArray earlierLayout(const ColorList &list)
{
    Archiver out;
    out.encodeInt(qint64(list.colors.size()));
    for (const auto &[name, color] : list.colors) {
        out.encodeStringObject(name);
        out.encodeObject(color);
    }
    return out.archivedData();
}

TEST(ColorListFile, ThePlatformsLayoutReadsAndIsWhatWeWrite)
{
    for (const int count : {0, 1, 7, 2000}) {
        SCOPED_TRACE(count);
        const ColorList list = sampleList(count);
        const QByteArray platform = platformLayout(list);
        EXPECT_EQ(colorListData(list), platform);
        const auto read = colorListWithData(platform, QStringLiteral("Mine"));
        ASSERT_TRUE(read) << read.error.toStdString();
        EXPECT_EQ(read.value->name, QStringLiteral("Mine"));
        EXPECT_EQ(read.value->colors, list.colors);
    }
}

TEST(ColorListFile, ListsInOurEarlierLayoutStillRead)
{
    for (const int count : {0, 1, 7}) {
        SCOPED_TRACE(count);
        const ColorList list = sampleList(count);
        const auto read = colorListWithData(earlierLayout(list), QStringLiteral("Old"));
        ASSERT_TRUE(read) << read.error.toStdString();
        EXPECT_EQ(read.value->colors, list.colors);
    }
}

TEST(ColorListFile, ADamagedListGivesAReasonAndNoColours)
{
    const QByteArray whole = colorListData(sampleList(7));
    // Cut anywhere after the header: never a part of the list.
    for (qsizetype size = 0; size < whole.size(); ++size) {
        const auto read = colorListWithData(whole.left(size), QStringLiteral("x"));
        EXPECT_FALSE(read) << "cut at " << size;
        EXPECT_FALSE(read.error.isEmpty()) << "cut at " << size;
    }
    EXPECT_FALSE(colorListWithData(whole + QByteArray(1, '\x85'), QStringLiteral("x")));

    // A count larger than the data, and a name that is not a string.
    Archiver tooMany;
    tooMany.encodeInt(1);
    tooMany.beginGroup("@i");
    tooMany.encodeObject(std::any());
    tooMany.encodeInt(1000000);
    tooMany.endGroup();
    const auto counted = colorListWithData(tooMany.archivedData(), QStringLiteral("x"));
    EXPECT_FALSE(counted);
    EXPECT_TRUE(counted.error.contains(QStringLiteral("number of colours"))) << counted.error.toStdString();

    Archiver unnamed;
    unnamed.encodeInt(1);
    unnamed.beginGroup("@i");
    unnamed.encodeObject(std::any());
    unnamed.encodeInt(1);
    unnamed.endGroup();
    unnamed.beginGroup("@@");
    unnamed.encodeObject(Color::blackColor());
    unnamed.encodeObject(Color::whiteColor());
    unnamed.endGroup();
    const auto named = colorListWithData(unnamed.archivedData(), QStringLiteral("x"));
    EXPECT_FALSE(named);
    EXPECT_TRUE(named.error.contains(QStringLiteral("name"))) << named.error.toStdString();
}

// A list not read whole, written back, is its data unchanged; with a colour added, the data
// with the count raised and the colour after the last entry, which reads back as the colours
// read before, the added one and the same colours left out.
void expectWrittenBackWhole(const ColorList &read, const QByteArray &data)
{
    ASSERT_TRUE(read.isWritable());
    EXPECT_EQ(colorListData(read), data);
    ColorList grown = read;
    ASSERT_TRUE(grown.add(QStringLiteral("Added"), Color::colorWithCalibratedRed(0.25f, 0.5f, 0.75f, 1)));
    const QByteArray written = colorListData(grown);
    ASSERT_GT(written.size(), data.size());
    const auto again = colorListWithData(written, read.name);
    ASSERT_TRUE(again) << again.error.toStdString();
    EXPECT_EQ(again.value->colors, grown.colors);
    EXPECT_EQ(again.value->leftOut.size(), read.leftOut.size());
    // The entries left out, byte for byte: the new data is the old with only the count changed,
    // then the new entry.
    ASSERT_TRUE(again.value->file);
    EXPECT_EQ(written.left(read.file->countStart), data.left(read.file->countStart));
    EXPECT_EQ(written.mid(again.value->file->countEnd, data.size() - read.file->countEnd),
              data.mid(read.file->countEnd));
    // A name taken by a colour left out is taken.
    for (const QString &name : read.file->leftOutNames)
        EXPECT_FALSE(grown.add(name, Color::blackColor())) << name.toStdString();
}

// A colour whose kind or class is unknown, or which is nil, is left out with a note naming
// it and where it starts; the list keeps its data and writes it back unchanged, additions
// after it. A list in our earlier layout with such a colour is read-only.
TEST(ColorListFile, ColoursThatCannotBeDecodedAreNamedAndWrittenBackUnchanged)
{
    ColorList list{QStringLiteral("Solarized"), {}, {}, {}};
    for (int i = 0; i < 4; ++i)
        list.add(QStringLiteral("Base0%1").arg(i), Color::colorWithCalibratedRed(0.1f * float(i), 0.2f, 0.3f, 1));
    const QByteArray whole = colorListData(list);
    const qsizetype className = whole.indexOf("NSColor");
    // The first colour's kind: the first value after its class chain (the "c" group).
    const qsizetype kind = whole.indexOf("c\x01", whole.indexOf("NSObject")) + 1;
    ASSERT_GT(className, 0);
    ASSERT_EQ(whole[kind], 1);

    struct Case {
        const char *what;
        qsizetype at;
        char byte;
        qsizetype colorsRead;
        const char *firstNote;
    };
    const Case cases[] = {
        {"unknown kind", kind, 7, 3, "left out colour 1 of 4, \"Base00\", at byte "},
        {"unknown class", className + 2, 'X', 0, "left out colour 1 of 4, \"Base00\", at byte "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray damaged = whole;
        damaged[c.at] = c.byte;
        const auto read = colorListWithData(damaged, list.name);
        ASSERT_TRUE(read) << read.error.toStdString();
        EXPECT_EQ(qsizetype(read.value->colors.size()), c.colorsRead);
        EXPECT_FALSE(read.value->isWhole());
        EXPECT_EQ(read.notes, read.value->leftOut);
        EXPECT_EQ(read.value->leftOut.size(), 4 - c.colorsRead);
        EXPECT_TRUE(read.value->leftOut.value(0).startsWith(QLatin1String(c.firstNote)))
            << read.value->leftOut.value(0).toStdString();
        expectWrittenBackWhole(*read.value, damaged);
    }
    EXPECT_TRUE(colorListWithData(whole, list.name).value->isWhole());
    EXPECT_FALSE(colorListWithData(whole, list.name).value->file);

    // A nil colour in our earlier layout.
    Archiver earlier;
    earlier.encodeInt(2);
    earlier.encodeStringObject(QStringLiteral("Red"));
    earlier.encodeObject(Color::redColor());
    earlier.encodeStringObject(QStringLiteral("Gone"));
    earlier.encodeObject(std::any());
    const auto nil = colorListWithData(earlier.archivedData(), QStringLiteral("Old"));
    ASSERT_TRUE(nil);
    ASSERT_EQ(nil.value->leftOut.size(), 1);
    EXPECT_TRUE(nil.value->leftOut[0].startsWith(QStringLiteral("left out colour 2 of 2, \"Gone\", at byte ")));
    EXPECT_TRUE(nil.value->leftOut[0].endsWith(QStringLiteral(": it is nil"))) << nil.value->leftOut[0].toStdString();
    EXPECT_FALSE(nil.value->isWritable());
    EXPECT_TRUE(colorListData(*nil.value).isEmpty());
}

// Every single-byte change of a list either fails to read, or reads every colour, or names
// each colour it left out: never a shorter list without a word. A list read in part writes
// back as the changed bytes, and with a colour added as those bytes and more: never a
// smaller file.
TEST(ColorListFile, NoChangedByteLosesAColourSilently)
{
    const ColorList list = sampleList(16);
    const QByteArray whole = colorListData(list);
    int partial = 0;
    for (qsizetype at = 0; at < whole.size(); ++at) {
        for (const int change : {0x01, 0x80, 0x06, 0xff}) {
            QByteArray damaged = whole;
            damaged[at] = char(damaged[at] ^ change);
            const auto read = colorListWithData(damaged, list.name);
            if (!read)
                continue;
            SCOPED_TRACE(testing::Message() << "byte " << at << " ^ " << change);
            EXPECT_EQ(read.value->colors.size() + size_t(read.value->leftOut.size()), 16u)
                << read.value->leftOut.join(QLatin1Char('\n')).toStdString();
            for (const QString &note : read.value->leftOut)
                EXPECT_TRUE(note.contains(QStringLiteral(" of 16, ")) && note.contains(QStringLiteral(" at byte ")))
                    << note.toStdString();
            if (!read.value->isWhole()) {
                ++partial;
                expectWrittenBackWhole(*read.value, damaged);
            }
        }
    }
    EXPECT_GT(partial, 0);   // the changes did reach colours
}

}   // namespace
