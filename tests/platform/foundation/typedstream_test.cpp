// The typedstream archiver: byte layout against the platform's, fixtures in both byte orders,
// round trips of every value kind, colours and paths, and malformed input.
#include "platform/color/color.h"
#include "platform/foundation/archive_bezier_path_coder.h"
#include "platform/foundation/archive_coder_registry.h"
#include "platform/foundation/archive_color_coder.h"
#include "platform/foundation/archive_foundation_values.h"
#include "platform/foundation/archiver.h"
#include "platform/foundation/archiving.h"
#include "platform/foundation/unarchiver.h"
#include "platform/geometry/bezier_path.h"
#include "plist_samples.h"
#include "tests/support/machine_load.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QUrl>

#include <cstring>
#include <limits>

namespace {

// Bytes from hex text, so archive layouts can be written as they look in a dump.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The opening bytes of every archive the writer produces in little-endian order. The layout tests
// compare whole archives as header() followed by the body.
QByteArray header()
{
    return hex("040b") + "streamtyped" + hex("81e803");
}

// A dictionary written by hand from the format description, in either byte order:
// {"w": 1000 (2-byte int), "big": 100000 (4-byte int), "f": 0.5f, "r": rect {1.5, 2, 3, 4},
//  "q": -9000000000 (8-byte int)}. Comments give the object (o) and string (s) numbers.
QByteArray handBuiltDictionary(bool big)
{
    // The fixture is written in little-endian order. For the big-endian form, only the multi-byte
    // numeric fields passed through order are reversed; the markers and string bytes stay as they
    // are.
    auto order = [big](const char *littleHex) {
        QByteArray b = hex(littleHex);
        if (big)
            std::reverse(b.begin(), b.end());
        return b;
    };
    // The signature word and the version field both change with the byte order, so the reader must
    // choose the order from the signature before reading any number.
    QByteArray d = hex("040b") + (big ? "typedstream" : "streamtyped") + hex("81") + order("e803");
    d += hex("840140");                                            // s0 "@"
    d += hex("84") + hex("84840c") + "NSDictionary" + hex("00");   // o0, class o1 (s1)
    d += hex("848408") + "NSObject" + hex("0085");                 // class o2 (s2), nil
    d += hex("84016905");                                          // s3 "i", count 5
    // "w": o3 string, class o4 NSString (s4), super o2, s5 "+"
    d += hex("92848484") + hex("08") + "NSString" + hex("0194") + hex("84012b01") + "w" + hex("86");
    // o5 NSNumber: class o6 (s6), o7 NSValue (s7), s8 "*", C string o8 -> s3 "i", value
    d += hex("9284848408") + "NSNumber" + hex("00848407") + "NSValue" + hex("0094") + hex("84012a849595");
    // The value of "w" goes through order, so it is reversed in the big-endian fixture.
    d += hex("81") + order("e803") + hex("86");
    d += hex("92849697") + hex("03") + "big" + hex("86");                     // o9
    // The four-byte field of "big" goes through order as well.
    d += hex("9284989a849595") + hex("82") + order("a0860100") + hex("86");   // o10, C string o11
    d += hex("92849697") + hex("01") + "f" + hex("86");                       // o12
    d += hex("9284989a848401669b83") + order("0000003f") + hex("86");         // o13, o14, s9 "f"
    d += hex("92849697") + hex("01") + "r" + hex("86");                       // o15
    // Only the rect's first component, 1.5, is stored as a full float and reversed. The whole
    // components 2, 3 and 4 follow as single bytes, since whole reals are written as integers.
    d += hex("9284999a848423") + "{_NSRect={_NSPoint=ff}{_NSSize=ff}}" + hex("9c83") + order("0000c03f")
         + hex("02030486");                                                     // o16 NSValue, o17, s10
    d += hex("92849697") + hex("01") + "q" + hex("86");                         // o18
    d += hex("9284989a848401719d87") + order("00e68ee7fdffffff") + hex("86");   // o19, o20, s11 "q"
    // This last end marker closes the dictionary itself. Each entry's object was closed by its
    // own.
    d += hex("86");
    return d;
}

// What the fixture must read to. "f" comes from fromFloat, so the comparison and the precision
// check both expect a single-precision value.
PropertyList expectedHandBuilt()
{
    PropertyList d;
    d.insert("w", PropertyList::fromInt(1000));
    d.insert("big", PropertyList::fromInt(100000));
    d.insert("f", PropertyList::fromFloat(0.5f));
    d.insert("r", PropertyList::fromRect({1.5f, 2, 3, 4}));
    d.insert("q", PropertyList::fromInt(-9000000000LL));
    return d;
}

// A failed write records a nonfatal failure with the writer's error and returns empty bytes. Any
// comparison that follows then fails instead of dereferencing nothing.
QByteArray archive(const PropertyList &plist)
{
    auto data = archivedDataWithRootObject(plist);
    EXPECT_TRUE(data) << data.error.toStdString();
    return data.value.value_or(QByteArray());
}

}   // namespace

// Each expectation is a whole archive. A change in class order, string numbering or object
// numbering shows up as a mismatch, not just a change in the values.
TEST(TypedStreamLayout, SimpleValuesMatchThePlatformBytes)
{
    // A string, as the platform archives @"string value".
    EXPECT_EQ(archive(PropertyList("string value")), header() + hex("840140848484") + hex("08") + "NSString"
                                                         + hex("01848408") + "NSObject" + hex("0085") + hex("84012b0c")
                                                         + "string value" + hex("86"));
    // A number: class chain NSNumber : NSValue : NSObject, the C string "i", then the value
    // typed by the shared "i".
    EXPECT_EQ(archive(PropertyList::fromInt(5)), header() + hex("840140848484") + hex("08") + "NSNumber"
                                                     + hex("00848407") + "NSValue" + hex("00848408") + "NSObject"
                                                     + hex("0085") + hex("84012a848401699705") + hex("86"));
    // An array of two strings: the second shares the first's class and type string.
    EXPECT_EQ(archive(PropertyList::fromStringList({"a", "b"})),
              header() + hex("840140848484") + hex("07") + "NSArray" + hex("00848408") + "NSObject" + hex("0085")
                  + hex("84016902") + hex("9284848408") + "NSString" + hex("0194") + hex("84012b0161") + hex("86")
                  + hex("9284969701") + "b" + hex("86") + hex("86"));
}

// Each case pairs a value with the expected end of its archive and then reads it back. -110 and
// -111 have tails of different lengths, which puts them on either side of the shortest integer
// form's limit.
TEST(TypedStreamLayout, NumbersUseTheShortestIntegerFormAndWholeRealsAsIntegers)
{
    struct Case {
        PropertyList value;
        QByteArray tail;   // the C string type, the value and the end of the object
    };
    const Case cases[] = {
        {PropertyList::fromInt(-110), hex("8484016997") + hex("9286")},
        {PropertyList::fromInt(-111), hex("84840169978191ff86")},
        {PropertyList::fromInt(70000), hex("848401699782701101"
                                           "0086")},
        {PropertyList::fromFloat(2.0f), hex("848401669702"
                                            "86")},
        {PropertyList::fromFloat(0.25f), hex("8484016697830000803e86")},
        {PropertyList::fromDouble(-3.0), hex("8484016497fd86")},
        {PropertyList::fromBool(true), hex("848401639701"
                                           "86")},
    };
    for (const Case &c : cases) {
        const QByteArray data = archive(c.value);
        EXPECT_TRUE(data.endsWith(c.tail)) << c.value.stringValue().toStdString() << ": " << data.toHex().toStdString();
        auto back = unarchivePropertyListWithData(data);
        ASSERT_TRUE(back) << back.error.toStdString();
        EXPECT_EQ(*back.value, c.value);
        // Whole reals are stored as integers but still come back with their precision. The type
        // string, not the stored form, carries float or double.
        EXPECT_EQ(back.value->isSinglePrecision(), c.value.isSinglePrecision());
    }
}

// The decoder is registered on a copy of the shared table, so it never reaches the shared registry
// or other tests.
TEST(TypedStreamReader, ReadsAnArchiveMadeByThePlatform)
{
    // An attributed string archived by the platform (a public example): string "Fesker",
    // one attribute run (1, 6) with {"__kIMMessagePartAttributeName": 0}. Its decoder is a
    // test stand-in that keeps the parts as an array.
    const QByteArray data = hex("040B73747265616D747970656481E8038401408484841"
                                "24E534174747269627574656453747269"
                                "6E67008484084E534F626A656374008592848484084E53537472696E67019484012B064665736B6572"
                                "8684026949010692848484"
                                "0C4E5344696374696F6E617279009484016901928496961D5F5F6B494D"
                                "4D657373616765506172744174747269627574654E616D658692848484084E534E756D626572008484"
                                "074E5356616C7565009484012A84999900868686");
    auto coders = std::make_shared<ArchiveCoderTable>(*ArchiveCoderRegistry::shared().table());
    coders->decoders.insert("NSAttributedString", [](Unarchiver &in, const ArchivedClass &c, std::any &object) {
        std::any string, attributes;
        qint64 location, length;
        // The values are decoded in the order the archive holds them. Any failed step ends the
        // decoder with false, which the reader reports as a failure.
        if (!in.decodeObject(string) || !in.decodeInt(location) || !in.decodeInt(length)
            || !in.decodeObject(attributes))
            return false;
        PropertyList parts = PropertyList::array();
        parts.append(std::any_cast<PropertyList>(string));
        parts.append(PropertyList::fromInt(location));
        parts.append(PropertyList::fromInt(length));
        parts.append(std::any_cast<PropertyList>(attributes));
        object = parts;
        // Success also requires the class's superclass to be named NSObject. This checks the class
        // chain the reader hands to a decoder, not just the values.
        return c.superclass && c.superclass->name == "NSObject";
    });
    Unarchiver in(data, coders);
    std::any root;
    ASSERT_TRUE(in.decodeRootObject(root)) << in.error().toStdString();
    PropertyList attributes;
    attributes.insert("__kIMMessagePartAttributeName", PropertyList::fromInt(0));
    PropertyList expected = PropertyList::array();
    expected.append("Fesker");
    expected.append(PropertyList::fromInt(1));
    expected.append(PropertyList::fromInt(6));
    expected.append(attributes);
    EXPECT_EQ(std::any_cast<PropertyList>(root), expected);
    // The platform archive reads as little endian.
    EXPECT_FALSE(in.isBigEndian());
}

// Both byte orders of the hand-built fixture must read to the same value. "f" stays single
// precision, and the reader adds no notes.
TEST(TypedStreamReader, HandBuiltFixturesReadTheSameInBothByteOrders)
{
    for (bool big : {false, true}) {
        auto plist = unarchivePropertyListWithData(handBuiltDictionary(big));
        ASSERT_TRUE(plist) << (big ? "big: " : "little: ") << plist.error.toStdString();
        EXPECT_EQ(*plist.value, expectedHandBuilt()) << (big ? "big-endian" : "little-endian");
        EXPECT_TRUE(plist.value->value("f").isSinglePrecision());
        EXPECT_TRUE(plist.notes.isEmpty());
    }
}

// everyKind() is the shared sample that holds every value kind. Beyond equality, the test checks
// what equality does not show: key order, the float and double flags, and that bounds comes back
// as a Rect rather than its text.
TEST(TypedStreamRoundTrip, EveryValueKindSurvives)
{
    const PropertyList doc = everyKind();
    auto back = unarchivePropertyListWithData(archive(doc));
    ASSERT_TRUE(back) << back.error.toStdString();
    EXPECT_EQ(*back.value, doc);
    // Dictionaries keep the order they were written in, and reals their precision.
    EXPECT_EQ(back.value->keys(), doc.keys());
    const PropertyList object = back.value->value("objects").at(0);
    EXPECT_TRUE(object.value("fillAlpha").isSinglePrecision());
    EXPECT_FALSE(object.value("ratio").isSinglePrecision());
    EXPECT_EQ(object.value("bounds").type(), PropertyList::Type::Rect);
}

// Fifty dictionaries share the key "bounds". The key string appears in the bytes once, and the
// later dictionaries refer to it by number.
TEST(TypedStreamRoundTrip, RepeatedKeysAreWrittenOnce)
{
    PropertyList objects = PropertyList::array();
    for (int i = 0; i < 50; ++i) {
        PropertyList o;
        o.insert("bounds", QStringLiteral("{{%1, 0}, {1, 1}}").arg(i));
        objects.append(o);
    }
    const QByteArray data = archive(objects);
    EXPECT_EQ(data.count("bounds"), 1);
    EXPECT_EQ(*unarchivePropertyListWithData(data).value, objects);

    // Each distinct string once, whatever its characters; equal characters in another kind
    // of value, or in a longer string, are not the same string.
    const QString lone = QString(QChar(0xd800)) + QStringLiteral("x");
    // The two lone surrogates encode to the same UTF-8, as the assertion below shows. They must
    // still be written as two strings, so repeated strings are matched by their characters, not by
    // their encoded bytes.
    const QString otherLone = QString(QChar(0xdc00)) + QStringLiteral("x");
    PropertyList strings = PropertyList::array();
    for (int i = 0; i < 3; ++i)
        for (const QString &s :
             {QStringLiteral("caf\u00e9"), lone, otherLone, QString(), QStringLiteral("ab"), QStringLiteral("abc")})
            strings.append(PropertyList(s));
    strings.append(PropertyList::fromData("abc"));
    const QByteArray stringData = archive(strings);
    EXPECT_EQ(stringData.count(QStringLiteral("caf\u00e9").toUtf8()), 1);
    ASSERT_EQ(lone.toUtf8(), otherLone.toUtf8());
    EXPECT_EQ(stringData.count(lone.toUtf8()), 2);   // the two lone surrogates, each once
    // "abc" appears twice: once as a string and once as data. A string never shares an entry with
    // data of the same bytes, nor with a longer string such as "abc" that contains "ab".
    EXPECT_EQ(stringData.count("abc"), 2);           // the string and the data
    const PropertyList back = *unarchivePropertyListWithData(stringData).value;
    ASSERT_EQ(back.count(), strings.count());
    // These indices hold "café", the empty string, "ab", "abc" and the data.
    for (const qsizetype i : {0, 3, 4, 5, 18})
        EXPECT_EQ(back.at(i), strings.at(i)) << i;
}

// Three copies each of equal data, an integer and a float. Each is written once and then referred
// to by number, while a double of the same value and the bool kept apart from 1 are written on
// their own.
TEST(TypedStreamRoundTrip, EqualDataAndNumbersAreWrittenOnce)
{
    const QByteArray colour = QByteArray("a colour archive of some length").repeated(3);
    PropertyList list = PropertyList::array();
    for (int i = 0; i < 3; ++i) {
        list.append(PropertyList::fromData(colour));
        list.append(PropertyList::fromInt(100000));
        list.append(PropertyList::fromFloat(0.5f));
    }
    list.append(PropertyList::fromDouble(0.5));   // a double is not the float
    list.append(PropertyList::fromBool(true));
    list.append(PropertyList::fromInt(1));   // nor is 1 the bool
    const QByteArray data = archive(list);
    EXPECT_EQ(data.count(colour), 1);
    EXPECT_EQ(data.count(QByteArray::fromHex("82a0860100")), 1);   // 100000
    const auto back = unarchivePropertyListWithData(data);
    ASSERT_TRUE(back) << back.error.toStdString();
    EXPECT_EQ(*back.value, list);
    // Index 10 is the bool true. It reads back as a number, and index 9, the double 0.5, stays
    // double precision.
    EXPECT_TRUE(back.value->at(10).isNumber());
    EXPECT_FALSE(back.value->at(9).isSinglePrecision());
}

TEST(TypedStreamRoundTrip, SharedContainersAreWrittenOnceAndStayLinear)
{
    // Arrays holding their half twice, 40 levels deep: 2^40 elements as values, 40 containers
    // as objects. Reading the archive gives containers that share the halves again; writing
    // them once each keeps the archive that small however often it is read and written.
    PropertyList nested = PropertyList::fromStringList({QStringLiteral("leaf")});
    // Each level appends the previous level twice. Both slots share storage, so the writer meets
    // each of the 40 containers once as an object, never the 2^40 leaves as values.
    for (int level = 0; level < 40; ++level) {
        PropertyList pair = PropertyList::array();
        pair.append(nested);
        pair.append(nested);
        nested = pair;
    }
    const QByteArray data = archive(nested);
    EXPECT_LT(data.size(), 1000);
    const auto back = unarchivePropertyListWithData(data);
    ASSERT_TRUE(back) << back.error.toStdString();
    // Writing the read value again gives identical bytes only if the reader rebuilt the halves as
    // shared storage. Equal but separate copies would be written again in full.
    EXPECT_EQ(archive(*back.value), data);
    PropertyList innermost = *back.value;
    // Only the second slot is followed down, 40 steps. Comparing or visiting the whole tree would
    // touch 2^40 leaves.
    for (int level = 0; level < 40; ++level) {
        ASSERT_EQ(innermost.count(), 2) << level;
        innermost = innermost.at(1);
    }
    EXPECT_EQ(innermost, PropertyList::fromStringList({QStringLiteral("leaf")}));

    // A dictionary held twice is written once; an equal one made on its own is written again
    // (sharing follows the value's storage, not equality).
    PropertyList entry;
    entry.insert(QStringLiteral("name"), PropertyList(QStringLiteral("twice")));
    PropertyList twice = PropertyList::array();
    twice.append(entry);
    twice.append(entry);
    PropertyList separate;
    separate.insert(QStringLiteral("name"), PropertyList(QStringLiteral("twice")));
    PropertyList three = twice;
    three.append(separate);
    // Both the shared entry and the separate equal one name the class once; later objects of that
    // class refer to it by number.
    EXPECT_EQ(archive(three).count("NSDictionary"), 1);   // the class once, then by number
    // More than three bytes beyond the twice-shared archive means the separate dictionary was
    // written out in full, not as a short reference.
    EXPECT_GT(archive(three).size(), archive(twice).size() + 3);
    EXPECT_EQ(*unarchivePropertyListWithData(archive(three)).value, three);
}

TEST(TypedStreamArchiver, AGeneratedArrayWritesTheBytesOfTheHeldArray)
{
    // Each element is made when written and let go afterwards: a dictionary made afresh for
    // each (whose storage the allocator may hand out again) must never be taken for one
    // written before, while a dictionary the elements share is still written once.
    PropertyList shared;
    shared.insert(QStringLiteral("kind"), PropertyList(QStringLiteral("shared")));
    // Builds element i afresh on each call. Odd elements also hold the one shared dictionary,
    // which must be written once and then referred to.
    const auto element = [&](qsizetype i) {
        PropertyList inner;
        inner.insert(QStringLiteral("n"), PropertyList::fromInt(i % 3));
        PropertyList dict = PropertyList::dictionary();
        dict.insert(QStringLiteral("index"), PropertyList::fromInt(i));
        dict.insert(QStringLiteral("inner"), inner);
        // Made afresh and let go: equal ones later are still written as references.
        dict.insert(QStringLiteral("path"), PropertyList::fromData(QByteArray("path").repeated(int(i % 4) + 1)));
        dict.insert(QStringLiteral("bounds"), PropertyList(QStringLiteral("{%1, 0}").arg(i % 5)));
        if (i % 2)
            dict.insert(QStringLiteral("shared"), shared);
        return dict;
    };
    // The counts cover an empty generated array, one element and many elements.
    for (const qsizetype count : {0, 1, 200}) {
        PropertyList held = PropertyList::array();
        for (qsizetype i = 0; i < count; ++i)
            held.append(element(i));
        PropertyList root;
        root.insert(QStringLiteral("objects"), held);
        // "after" follows the array. When odd elements exist, the shared dictionary was already
        // written inside the first of them and must be referred to here; with none, it is written
        // here in full.
        root.insert(QStringLiteral("after"), shared);

        // An empty array stands in the root where the elements belong. setGeneratedArray ties this
        // placeholder to the count and generator, and the writer calls element(i) as it reaches
        // each slot.
        const PropertyList placeholder = PropertyList::array();
        PropertyList generatedRoot;
        generatedRoot.insert(QStringLiteral("objects"), placeholder);
        generatedRoot.insert(QStringLiteral("after"), shared);
        Archiver archiver;
        archiver.setGeneratedArray(placeholder, count, element);
        ASSERT_TRUE(archiver.encodeRootObject(generatedRoot)) << archiver.error().toStdString();
        // The bytes must equal those of the root holding the real array, so generating elements
        // changes neither the numbering nor the sharing.
        EXPECT_EQ(archiver.archivedData(), archive(root)) << count;
        EXPECT_EQ(*unarchivePropertyListWithData(archiver.archivedData()).value, root) << count;
    }
}

// A generated array whose elements all hold one large picture (the first of thousands of
// objects sharing it) writes the picture once, and the room made for the array counts it once:
// judged from the first element with its data, 100,000 elements asked for 100 GB at once.
TEST(TypedStreamGeneratedArray, SharedDataIsRoomedForOnce)
{
    // One megabyte of data held by all 100,000 elements. The bound allows the picture once plus 32
    // bytes per element, so writing it or making room for it per element fails.
    const PropertyList picture = PropertyList::fromData(QByteArray(1024 * 1024, 'p'));
    constexpr qsizetype count = 100000;
    const PropertyList placeholder = PropertyList::array();
    PropertyList root;
    root.insert(QStringLiteral("objects"), placeholder);
    Archiver archiver;
    archiver.setGeneratedArray(placeholder, count, [&](qsizetype i) {
        PropertyList object;
        object.insert(QStringLiteral("image"), picture);
        object.insert(QStringLiteral("index"), PropertyList::fromInt(i));
        return object;
    });
    ASSERT_TRUE(archiver.encodeRootObject(root)) << archiver.error().toStdString();
    EXPECT_LT(archiver.archivedData().size(), 1024 * 1024 + count * 32);
}

TEST(TypedStreamColor, EveryKindRoundTrips)
{
    // The explicit length keeps the zero byte inside the profile data.
    auto space = std::make_shared<const ColorSpace>(ColorSpaceModel::RGB, 3, "Camera RGB", QByteArray("icc\0data", 8));
    const float custom[] = {0.1f, 0.2f, 0.3f, 0.75f};
    // One colour of each kind: calibrated and device RGB, calibrated and device white, device
    // CMYK, a catalog colour with a fallback, a colour converted to generic CMYK, and one in a
    // custom space with profile data.
    const Color colors[] = {
        Color::colorWithCalibratedRed(1, 0.5f, 0.25f, 0.8f),
        Color::colorWithDeviceRed(0, 0, 1, 1),
        Color::colorWithCalibratedWhite(0.5f, 1),
        Color::colorWithDeviceWhite(0, 0.09f),
        Color::colorWithDeviceCyan(0, 1, 1, 0, 1),
        Color::colorWithCatalogName("System", "controlColor", Color::colorWithCalibratedWhite(0.9f)),
        *Color::colorWithDeviceCyan(0.1f, 0.2f, 0.3f, 0.4f, 0.5f)
             .colorUsingColorSpace(ColorSpace::genericCMYKColorSpace()),
        *Color::colorWithColorSpace(space, custom, 4),
    };
    for (const Color &color : colors) {
        auto data = archivedDataWithRootObject(color);
        ASSERT_TRUE(data) << data.error.toStdString();
        auto back = unarchiveColorWithData(*data.value);
        ASSERT_TRUE(back) << color.colorSpaceName().toStdString() << ": " << back.error.toStdString();
        EXPECT_EQ(*back.value, color) << color.colorSpaceName().toStdString();
        // Equality alone is not enough: the kind must also come back as written.
        EXPECT_EQ(back.value->kind(), color.kind());
    }
    // The catalog colour's fallback must survive as well, which equality on the colour does not
    // check here.
    EXPECT_EQ(unarchiveColorWithData(*archivedDataWithRootObject(colors[5]).value).value->namedFallback(),
              colors[5].namedFallback());
}

// Builds the big-endian form by swapping the signature, the version field and the one component
// stored as a full float; every other byte is the same.
TEST(TypedStreamColor, PlatformLayoutOfAnRGBColour)
{
    // NSColor v0: kind 1 as a char, then one "ffff" group; whole components are integers.
    const QByteArray data = *archivedDataWithRootObject(Color::colorWithCalibratedRed(1, 0.5f, 0, 1)).value;
    EXPECT_EQ(data, header() + hex("840140848484") + hex("07") + "NSColor" + hex("00848408") + "NSObject" + hex("0085")
                        + hex("8401630184046666666601830000003f0001") + hex("86"));
    // The same colour from a big-endian archive.
    QByteArray big = data;
    big.replace("streamtyped", "typedstream");
    big.replace(hex("81e803"), hex("8103e8"));
    big.replace(hex("830000003f"), hex("833f000000"));
    EXPECT_EQ(*unarchiveColorWithData(big).value, Color::colorWithCalibratedRed(1, 0.5f, 0, 1));
}

TEST(TypedStreamColor, UnknownColourKindIsReadPastNotCreated)
{
    // An NSColor whose kind value is 9, followed by one more value. Reading must fail, with an
    // error that names the kind.
    QByteArray data = header() + hex("840140848484") + hex("07") + "NSColor" + hex("00848408") + "NSObject"
                      + hex("0085") + hex("84016309")
                      + hex("840166"
                            "03")
                      + hex("86");
    auto color = unarchiveColorWithData(data);
    EXPECT_FALSE(color);
    EXPECT_TRUE(color.error.contains("NSColor kind 9")) << color.error.toStdString();
}

// Covers every element kind, two subpaths and every line attribute, including a dash with a phase.
TEST(TypedStreamPath, EveryElementKindAndTheLineAttributesRoundTrip)
{
    BezierPath path;
    path.moveToPoint({1, 2});
    path.lineToPoint({10.5f, 2});
    path.curveToPoint({20, 20}, {12, 3}, {18, 15.25f});
    path.closePath();
    path.moveToPoint({-5, -5});
    path.lineToPoint({0, 7});
    path.setWindingRule(EvenOddWindingRule);
    path.setLineCapStyle(RoundLineCapStyle);
    path.setLineJoinStyle(BevelLineJoinStyle);
    path.setLineWidth(2.5f);
    path.setMiterLimit(4);
    path.setFlatness(0.1f);
    const float dash[] = {3, 1.5f};
    path.setLineDash(dash, 2, 0.5f);

    auto data = archivedDataWithRootObject(path);
    ASSERT_TRUE(data) << data.error.toStdString();
    EXPECT_TRUE(data.value->contains("NSBezierPath"));
    auto back = unarchiveBezierPathWithData(*data.value);
    ASSERT_TRUE(back) << back.error.toStdString();
    ASSERT_EQ(back.value->elementCount(), path.elementCount());
    for (int i = 0; i < path.elementCount(); ++i) {
        EXPECT_EQ(back.value->element(i).kind, path.element(i).kind);
        // The number of points depends on the element kind: a curve has three, a close has none.
        for (int p = 0; p < path.element(i).pointCount(); ++p)
            EXPECT_EQ(back.value->element(i).points[p], path.element(i).points[p]) << i << "." << p;
    }
    EXPECT_EQ(back.value->windingRule(), EvenOddWindingRule);
    EXPECT_EQ(back.value->lineCapStyle(), RoundLineCapStyle);
    EXPECT_EQ(back.value->lineJoinStyle(), BevelLineJoinStyle);
    EXPECT_EQ(back.value->lineWidth(), 2.5f);
    EXPECT_EQ(back.value->miterLimit(), 4.0f);
    EXPECT_EQ(back.value->flatness(), 0.1f);
    EXPECT_EQ(back.value->lineDash(), std::vector<float>(dash, dash + 2));
    EXPECT_EQ(back.value->lineDashPhase(), 0.5f);

    // A path with no elements must also survive the round trip and stay empty.
    auto empty = unarchiveBezierPathWithData(*archivedDataWithRootObject(BezierPath()).value);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty.value->isEmpty());
}

// The values of a platform path: a square, even-odd, round cap, bevel join, width 3, miter
// limit 10, flatness 0.6, dash 4 2 with phase 1. Strings: "@" 0, class names, then "i",
// "cff", "iiifffi", "f" as they come; small integral floats are stored as one byte.
QByteArray platformPathValues(int firstString)
{
    // Strings are numbered from where the class names leave off, and the type strings follow in
    // the order "i", "cff", "iiifffi", "f". A reference to string n is 0x92 + n, so with
    // firstString 3 the "cff" reference is 0x96 and the "f" reference is 0x98.
    const QByteArray cffRef = QByteArray(1, char(0x92 + firstString + 1));
    const QByteArray fRef = QByteArray(1, char(0x92 + firstString + 3));
    return hex("84016904")
           + hex("840363666600"
                 "0000")
           + cffRef + hex("010a00") + cffRef + hex("010a0a") + cffRef + hex("030000")
           + hex("840769696966666669"
                 "01"
                 "01"
                 "02"
                 "03"
                 "0a"
                 "839a99193f"
                 "02")
           + hex("840166"
                 "01")
           + fRef + hex("04") + fRef + hex("02");
}

TEST(TypedStreamPath, PlatformPathsReadWithEveryAttribute)
{
    // The plain class chain is NSBezierPath then NSObject. The subclass chain puts VekPath first,
    // which shifts every later string number by one; hence platformPathValues(4) for it.
    const QByteArray pathClass = hex("848484") + hex("0c") + "NSBezierPath" + hex("810c02") + hex("848408") + "NSObject"
                                 + hex("0085");
    // A subclass of the path that writes a value of its own after the path's.
    const QByteArray subclass = hex("848484") + hex("07") + "VekPath" + hex("00") + hex("8484") + hex("0c")
                                + "NSBezierPath" + hex("810c02") + hex("848408") + "NSObject" + hex("0085");
    const QByteArray cases[] = {
        header() + hex("840140") + pathClass + platformPathValues(3) + hex("86"),
        header() + hex("840140") + subclass + platformPathValues(4)
            + hex("99"
                  "07")
            + hex("86"),
    };
    // The plain path and the subclass must read to the same path. The subclass's own value after
    // the path's values must be skipped without disturbing them.
    for (const QByteArray &data : cases) {
        auto path = unarchiveBezierPathWithData(data);
        ASSERT_TRUE(path) << path.error.toStdString();
        const BezierPath &p = *path.value;
        ASSERT_EQ(p.elementCount(), 4);
        EXPECT_EQ(p.element(0).kind, MoveToBezierPathElement);
        EXPECT_EQ(p.element(2).kind, LineToBezierPathElement);
        EXPECT_EQ(p.element(2).points[0], (Point{10, 10}));
        EXPECT_EQ(p.element(3).kind, ClosePathBezierPathElement);
        EXPECT_EQ(p.windingRule(), EvenOddWindingRule);
        EXPECT_EQ(p.lineCapStyle(), RoundLineCapStyle);
        EXPECT_EQ(p.lineJoinStyle(), BevelLineJoinStyle);
        EXPECT_EQ(p.lineWidth(), 3.0f);
        EXPECT_EQ(p.miterLimit(), 10.0f);
        EXPECT_FLOAT_EQ(p.flatness(), 0.6f);
        EXPECT_EQ(p.lineDash(), (std::vector<float>{4, 2}));
        EXPECT_EQ(p.lineDashPhase(), 1.0f);
    }

    // Our writer writes the same layout under the platform's name and version.
    BezierPath square;
    square.moveToPoint({0, 0});
    square.lineToPoint({10, 0});
    square.lineToPoint({10, 10});
    square.closePath();
    square.setWindingRule(EvenOddWindingRule);
    square.setLineCapStyle(RoundLineCapStyle);
    square.setLineJoinStyle(BevelLineJoinStyle);
    square.setLineWidth(3);
    square.setMiterLimit(10);
    square.setFlatness(0.6f);
    const float dash[] = {4, 2};
    square.setLineDash(dash, 2, 1);
    const QByteArray written = *archivedDataWithRootObject(square).value;
    // The class name is followed by the same version bytes that the platform fixture above uses.
    EXPECT_TRUE(written.contains(QByteArray("NSBezierPath") + hex("810c02")));
    auto back = unarchiveBezierPathWithData(written);
    ASSERT_TRUE(back) << back.error.toStdString();
    EXPECT_EQ(back.value->lineDash(), (std::vector<float>{4, 2}));
    EXPECT_EQ(back.value->elementCount(), 4);
}

// The path's points and line attributes, for comparing two readings of one archive.
QString describedPath(const BezierPath &p)
{
    QString text;
    for (int i = 0; i < p.elementCount(); ++i) {
        text += QString::number(p.element(i).kind);
        for (int k = 0; k < p.element(i).pointCount(); ++k)
            text += QStringLiteral(" %1,%2").arg(p.element(i).points[k].x).arg(p.element(i).points[k].y);
        text += u';';
    }
    text += QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                .arg(p.windingRule())
                .arg(p.lineCapStyle())
                .arg(p.lineJoinStyle())
                .arg(p.lineWidth())
                .arg(p.miterLimit())
                .arg(p.flatness())
                .arg(p.lineDashPhase());
    for (float d : p.lineDash())
        text += QStringLiteral(" %1").arg(d);
    return text;
}

// Colours and paths in the plain form are read without the general reader. Whatever that
// reader makes of damaged data, the general one makes the same of it: the archives our
// writer makes, each cut short at every length and with every byte changed, read to the
// same value or are handed on to the general reader.
TEST(TypedStreamFlatReader, ReadsWhatTheGeneralReaderReadsAndNothingElse)
{
    BezierPath dashed;
    dashed.moveToPoint({1, 2});
    dashed.curveToPoint({20, 20}, {12, 3.5f}, {18, 15.25f});
    dashed.lineToPoint({-300000, 0.1f});
    dashed.closePath();
    const float dash[] = {3, 1.5f};
    dashed.setLineDash(dash, 2, 0.5f);
    dashed.setLineWidth(2.5f);
    std::vector<QByteArray> colours,
        paths = {*archivedDataWithRootObject(dashed).value,
                 *archivedDataWithRootObject(BezierPath::bezierPathWithRect({0, 0, 4, 3})).value};
    for (const Color &c : {Color::colorWithCalibratedRed(1, 0.5f, 0.25f, 0.8f), Color::colorWithDeviceRed(0, 0, 1, 1),
                           Color::colorWithCalibratedWhite(0.5f, 1), Color::colorWithDeviceWhite(0, 0.09f),
                           Color::colorWithDeviceCyan(0, 1, 1, 0, 0.5f)})
        colours.push_back(*archivedDataWithRootObject(c).value);

    // Every prefix shorter than the whole archive, and every byte in turn XORed with each of seven
    // masks. Some masks turn ordinary bytes into marker values.
    const auto variants = [](const QByteArray &data) {
        std::vector<QByteArray> all;
        for (qsizetype n = 0; n < data.size(); ++n)
            all.push_back(data.left(n));
        for (qsizetype i = 0; i < data.size(); ++i)
            for (const char change : {'\x01', '\x7f', '\x84', '\x85', '\x86', '\x92', '\xff'}) {
                QByteArray changed = data;
                changed[i] = char(changed[i] ^ change);
                all.push_back(changed);
            }
        return all;
    };
    int flatReads = 0;
    for (const QByteArray &data : colours) {
        ASSERT_TRUE(colorFromFlatArchive(data)) << data.toHex().toStdString();
        for (const QByteArray &variant : variants(data)) {
            const auto flat = colorFromFlatArchive(variant);
            // A damaged archive the flat reader refuses is not compared. Only what it accepts must
            // match the general reader.
            if (!flat)
                continue;
            ++flatReads;
            const auto general = unarchiveObjectWithData(variant);
            // any_cast through a pointer gives null when the general reader made something other
            // than a colour. The assertion then fails instead of throwing.
            const Color *colour = general ? std::any_cast<Color>(&*general.value) : nullptr;
            ASSERT_TRUE(colour) << variant.toHex().toStdString();
            EXPECT_EQ(*flat, *colour) << variant.toHex().toStdString();
        }
    }
    for (const QByteArray &data : paths) {
        ASSERT_TRUE(bezierPathFromFlatArchive(data)) << data.toHex().toStdString();
        for (const QByteArray &variant : variants(data)) {
            const auto flat = bezierPathFromFlatArchive(variant);
            if (!flat)
                continue;
            ++flatReads;
            const auto general = unarchiveObjectWithData(variant);
            const BezierPath *path = general ? std::any_cast<BezierPath>(&*general.value) : nullptr;
            ASSERT_TRUE(path) << variant.toHex().toStdString();
            EXPECT_EQ(describedPath(*flat), describedPath(*path)) << variant.toHex().toStdString();
        }
    }
    EXPECT_GT(flatReads, 0);   // some changed numbers still read

    // Other layouts of the same classes go to the general reader: a named colour, a
    // subclass of the path, a path of another version, the platform's own path archive.
    EXPECT_FALSE(colorFromFlatArchive(
        *archivedDataWithRootObject(
             Color::colorWithCatalogName("System", "controlColor", Color::colorWithCalibratedWhite(0.9f)))
             .value));
    // The subclass layout is refused by the flat reader but read by the general one. The flat
    // reader takes only the exact plain layout.
    const QByteArray subclass = header() + hex("840140") + hex("848484") + hex("07") + "VekPath" + hex("00")
                                + hex("8484") + hex("0c") + "NSBezierPath" + hex("810c02") + hex("848408") + "NSObject"
                                + hex("0085") + platformPathValues(4)
                                + hex("99"
                                      "07")
                                + hex("86");
    EXPECT_FALSE(bezierPathFromFlatArchive(subclass));
    EXPECT_TRUE(unarchiveBezierPathWithData(subclass));
    QByteArray otherVersion = paths[1];
    // Changing the version bytes makes the flat reader refuse, and the general reader fails with
    // an error naming the version.
    otherVersion.replace(hex("810c02"), hex("810d02"));
    EXPECT_FALSE(bezierPathFromFlatArchive(otherVersion));
    EXPECT_TRUE(unarchiveBezierPathWithData(otherVersion).error.contains("version 525"));
}

// Colours and paths of numbers only are written without the Archiver, to the same bytes.
TEST(TypedStreamFlatWriter, WritesTheArchiversBytes)
{
    // The general writer, which the flat writer's bytes must equal.
    const auto general = [](const std::any &value) { return *archivedDataWithRootObject(value).value; };
    for (const Color &c : {Color::colorWithCalibratedRed(1, 0.5f, 0.25f, 0.8f), Color::colorWithDeviceRed(0, 0, 1, 1),
                           Color::colorWithCalibratedWhite(0.5f, 1), Color::colorWithDeviceWhite(0, 0.09f),
                           Color::blackColor(), Color::colorWithDeviceCyan(0, 1, 1, 0, 0.5f)}) {
        const auto flat = flatArchiveOfColor(c);
        ASSERT_TRUE(flat) << c.colorSpaceName().toStdString();
        EXPECT_EQ(flat->toHex(), general(c).toHex()) << c.colorSpaceName().toStdString();
    }
    // A catalog colour has no flat form, so the flat writer declines it and leaves it to the
    // Archiver.
    EXPECT_FALSE(flatArchiveOfColor(Color::colorWithCatalogName("System", "controlColor", Color::blackColor())));

    BezierPath dashed;
    dashed.moveToPoint({1, 2});
    dashed.curveToPoint({20, 20}, {12, 3.5f}, {18, 15.25f});
    // A large float coordinate and a three-value dash, with a second subpath left open after the
    // close.
    dashed.lineToPoint({-300000, 1e30f});
    dashed.closePath();
    dashed.moveToPoint({5, 5});
    const float dash[] = {3, 1.5f, 7};
    dashed.setLineDash(dash, 3, 0.5f);
    dashed.setWindingRule(EvenOddWindingRule);
    dashed.setLineWidth(2.5f);
    // The empty path, an oval made of curves, and the dashed path must all give identical hex.
    for (const BezierPath &p : {BezierPath(), BezierPath::bezierPathWithOvalInRect({0, 0, 40, 30}), dashed}) {
        const auto flat = flatArchiveOfBezierPath(p);
        ASSERT_TRUE(flat);
        EXPECT_EQ(flat->toHex(), general(p).toHex());
    }
}

TEST(TypedStreamPath, EarlierFilesWithOurOwnPathLayoutStillRead)
{
    // VekBezierPath 1: count, kinds, points, "iii", "fff", dash count, dash, phase.
    const QByteArray data = header() + hex("840140848484") + hex("0d") + "VekBezierPath" + hex("01848408") + "NSObject"
                            + hex("0085") + hex("84016903")
                            + hex("84045b33635d"
                                  "000103")
                            + hex("84045b34665d"
                                  "01020304")
                            + hex("8403696969"
                                  "010102")
                            + hex("8403666666"
                                  "05"
                                  "0a"
                                  "01")
                            + hex("9502")
                            + hex("84045b32665d"
                                  "0301")
                            + hex("840166"
                                  "00")
                            + hex("86");
    // The older own layout must still read, mapped onto the same path attributes.
    auto path = unarchiveBezierPathWithData(data);
    ASSERT_TRUE(path) << path.error.toStdString();
    ASSERT_EQ(path.value->elementCount(), 3);
    EXPECT_EQ(path.value->element(1).points[0], (Point{3, 4}));
    EXPECT_EQ(path.value->lineJoinStyle(), BevelLineJoinStyle);
    EXPECT_EQ(path.value->lineWidth(), 5.0f);
    EXPECT_EQ(path.value->lineDash(), (std::vector<float>{3, 1}));
}

TEST(TypedStreamValue, ValuesOfOtherLayoutsKeepTheirTypeAndBytes)
{
    // The predecessor's skew: an NSValue of three floats, read as they lie in memory.
    const QByteArray data = header() + hex("840140848484") + hex("07") + "NSValue" + hex("00848408") + "NSObject"
                            + hex("0085") + hex("84012a848407") + "{?=fff}"
                            + hex("9601"
                                  "830000803e"
                                  "83000040bf")
                            + hex("86");
    // An NSValue of a type with no dedicated reading keeps its type string and raw bytes: three
    // floats make 12 bytes.
    auto value = unarchiveValueWithData(data);
    ASSERT_TRUE(value) << value.error.toStdString();
    EXPECT_EQ(value.value->objCType, "{?=fff}");
    ASSERT_EQ(value.value->bytes.size(), 12);
    float f[3];
    std::memcpy(f, value.value->bytes.constData(), sizeof f);
    EXPECT_EQ(f[0], 1.0f);
    EXPECT_EQ(f[1], 0.25f);
    EXPECT_EQ(f[2], -0.75f);

    auto again = archivedDataWithRootObject(std::any(*value.value));
    ASSERT_TRUE(again) << again.error.toStdString();
    // Writing it back gives the archive it was read from byte for byte.
    EXPECT_EQ(*again.value, data);

    // Fields keep their natural alignment: a char, an int at offset 4, a double at 8.
    QByteArray mixedBytes(16, '\0');
    const qint8 c = 5;
    const qint32 i = -7;
    const double d = 2.5;
    std::memcpy(mixedBytes.data(), &c, 1);
    std::memcpy(mixedBytes.data() + 4, &i, 4);
    std::memcpy(mixedBytes.data() + 8, &d, 8);
    const ArchivedValue mixed{"{?=cid}", mixedBytes};
    auto back = unarchiveValueWithData(*archivedDataWithRootObject(std::any(mixed)).value);
    ASSERT_TRUE(back) << back.error.toStdString();
    EXPECT_EQ(*back.value, mixed);

    // Inside a dictionary such a value is no property-list value: it is left out, with a note.
    struct Carrier {};
    auto coders = std::make_shared<ArchiveCoderTable>(*ArchiveCoderRegistry::shared().table());
    // Writes a dictionary by hand with two pairs, key then value: "kept" to "yes" and "skew" to
    // the raw value. No PropertyList can carry the raw value.
    coders->encoders[typeid(Carrier)] = [mixed](Archiver &out, const std::any &) {
        out.beginObject({{"NSDictionary", 0}, {"NSObject", 0}});
        out.encodeInt(2);
        out.encodeStringObject("kept");
        out.encodeStringObject("yes");
        out.encodeStringObject("skew");
        out.encodeObject(mixed);
        return true;
    };
    Archiver out(coders);
    ASSERT_TRUE(out.encodeRootObject(Carrier{})) << out.error().toStdString();
    auto carrier = unarchivePropertyListWithData(out.archivedData());
    ASSERT_TRUE(carrier) << carrier.error.toStdString();
    // The pair with the raw value is dropped and the rest of the dictionary is kept. The one note
    // names the dropped type.
    EXPECT_EQ(carrier.value->keys(), QStringList({"kept"}));
    ASSERT_EQ(carrier.notes.size(), 1);
    EXPECT_TRUE(carrier.notes.front().contains("{?=cid}"));
}

TEST(TypedStreamReader, UnsupportedClassesAreLeftOutOfContainersAndRefusedAtTheRoot)
{
    // A complete NSPrintInfo object as it would stand at the root. Here it is used alone, and the
    // dictionary below spells the same class inline.
    const QByteArray unknown = hex("848484"
                                   "0b")
                               + "NSPrintInfo" + hex("00848408") + "NSObject" + hex("0085")
                               + hex("840169"
                                     "07")
                               + hex("86");
    // {"a": <NSPrintInfo>, "b": "x"}
    const QByteArray dict = header() + hex("840140848484") + hex("0c") + "NSDictionary" + hex("00848408") + "NSObject"
                            + hex("0085") + hex("84016902") + hex("9284848408") + "NSString" + hex("0194")
                            + hex("84012b01") + "a" + hex("86") + hex("928484840b") + "NSPrintInfo"
                            + hex("0094"
                                  "9507"
                                  "86")
                            + hex("9284969701") + "b" + hex("86") + hex("9284969701") + "x" + hex("86") + hex("86");
    auto plist = unarchivePropertyListWithData(dict);
    ASSERT_TRUE(plist) << plist.error.toStdString();
    // The entry whose value is the unknown object is dropped with a note; the other entry reads
    // normally.
    EXPECT_EQ(plist.value->keys(), QStringList({"b"}));
    EXPECT_EQ(plist.value->value("b").stringValue(), "x");
    ASSERT_EQ(plist.notes.size(), 1);
    EXPECT_TRUE(plist.notes.front().contains("NSPrintInfo"));

    // At the root there is no container to leave it out of, so reading fails and the error names
    // the class.
    auto root = unarchivePropertyListWithData(header() + hex("840140") + unknown);
    EXPECT_FALSE(root);
    EXPECT_TRUE(root.error.contains("NSPrintInfo")) << root.error.toStdString();
}

TEST(TypedStreamReader, ABackReferenceToAnEnclosingObjectReadsWhole)
{
    // An array holding an array whose element points back at the outer array, as a child
    // keeps a pointer to its parent. String table: "@" 0, "NSArray" 1, "NSObject" 2, "i" 3;
    // object table: outer array 0, class NSArray 1, class NSObject 2, inner array 3.
    const QByteArray data = header() + hex("840140848484") + hex("07") + "NSArray" + hex("00848408") + "NSObject"
                            + hex("0085") + hex("84016901")
                            + hex("92"
                                  "84"
                                  "93"
                                  "95"
                                  "01"
                                  "92"
                                  "92"
                                  "86")
                            + hex("86");
    // The inner array's element refers to the outer array while that array is still being read.
    // The reference is left out with a note naming NSArray, and the inner array reads as empty.
    auto plist = unarchivePropertyListWithData(data);
    ASSERT_TRUE(plist) << plist.error.toStdString();
    ASSERT_EQ(plist.value->count(), 1);
    EXPECT_EQ(plist.value->at(0), PropertyList::array());
    ASSERT_EQ(plist.notes.size(), 1);
    EXPECT_TRUE(plist.notes.front().contains("NSArray")) << plist.notes.front().toStdString();
}

TEST(TypedStreamReader, ValuesReferredToAfterTheyWereLetGoReadAsAtFirst)
{
    // Each second value follows one of its class and kind, so reading it numbers nothing
    // else: the reader keeps only where it lies and reads it again when referred to, once
    // and then twice more.
    PropertyList xOnly;
    xOnly.insert(QStringLiteral("k"), PropertyList(QStringLiteral("x")));
    PropertyList xAgain;
    xAgain.insert(QStringLiteral("k"), PropertyList(QStringLiteral("x")));
    struct Case {
        const char *name;
        PropertyList first, second;
    };
    // Each case's second value is written once and then referred to three more times. The reader
    // must read it again from where it lies each time, not from a value it has let go of.
    const Case cases[] = {
        {"string", PropertyList(QStringLiteral("x")), PropertyList(QStringLiteral("y"))},
        {"data", PropertyList::fromData("first"), PropertyList::fromData("second")},
        {"integer", PropertyList::fromInt(7), PropertyList::fromInt(100000)},
        {"float", PropertyList::fromFloat(0.5f), PropertyList::fromFloat(0.25f)},
        {"array of references", PropertyList::fromStringList({"x", "y"}), PropertyList::fromStringList({"y", "x"})},
        {"dictionary of references", xOnly, xAgain},
    };
    for (const Case &c : cases) {
        PropertyList list = PropertyList::fromStringList({"x", "y"});
        for (const PropertyList &value : {c.first, c.second, c.second, c.second})
            list.append(value);
        const auto back = unarchivePropertyListWithData(archive(list));
        ASSERT_TRUE(back) << c.name << ": " << back.error.toStdString();
        EXPECT_EQ(*back.value, list) << c.name;
    }

    // An object that met one still being read (an element pointing back at its enclosing
    // array) is kept as read: read again once that array is complete, it would hold it.
    // Objects: root 0, classes 1 and 2, outer 3, inner 4; root = [outer, inner],
    // outer = [inner], inner = [outer].
    const QByteArray backAndAgain = header() + hex("840140848484") + hex("07") + "NSArray" + hex("00848408")
                                    + "NSObject" + hex("0085") + hex("84016902")
                                    + hex("92"
                                          "84"
                                          "93"
                                          "95"
                                          "01")
                                    + hex("92"
                                          "84"
                                          "93"
                                          "95"
                                          "01"
                                          "92"
                                          "95"
                                          "86"
                                          "86")
                                    + hex("92"
                                          "96")
                                    + hex("86");
    // The inner array read inside outer met outer still being read and holds nothing. The later
    // reference to inner gives that same empty array, not a fresh reading that would now hold
    // outer.
    const auto read = unarchivePropertyListWithData(backAndAgain);
    ASSERT_TRUE(read) << read.error.toStdString();
    PropertyList outer = PropertyList::array();
    outer.append(PropertyList::array());
    PropertyList expected = PropertyList::array();
    expected.append(outer);
    expected.append(PropertyList::array());
    EXPECT_EQ(*read.value, expected);

    // At the deepest nesting that reads, a value let go reads again one level deeper.
    PropertyList nested = PropertyList::fromStringList({"y"});
    // Wraps the "y" list in maxDepth - 2 arrays. With deep's own level, the innermost "y" string
    // sits at the deepest level that still reads. It was first written in deep's second element,
    // so that reference must be read again at the limit.
    for (int depth = Unarchiver::maxDepth; depth > 2; --depth) {
        PropertyList outerLevel = PropertyList::array();
        outerLevel.append(nested);
        nested = outerLevel;
    }
    PropertyList deep = PropertyList::fromStringList({"x", "y"});
    deep.append(nested);
    const auto deepBack = unarchivePropertyListWithData(archive(deep));
    ASSERT_TRUE(deepBack) << deepBack.error.toStdString();
    EXPECT_EQ(*deepBack.value, deep);
}

TEST(TypedStreamReader, ReadsASequenceOfTopLevelValues)
{
    // A colour list: the number of colours, then for each its name and its colour.
    const Color red = Color::colorWithCalibratedRed(1, 0, 0, 1);
    const Color grey = Color::colorWithCalibratedWhite(0.5f, 1);
    Archiver out;
    out.encodeInt(2);
    for (const auto &[name, color] : {std::pair{QString("Red"), red}, std::pair{QString("Grey"), grey}}) {
        out.encodeStringObject(name);
        out.encodeObject(color);
    }
    // Values written without a root object still have to leave the writer unfailed before the
    // bytes are read.
    ASSERT_FALSE(out.failed());

    Unarchiver in(out.archivedData());
    // Without decodeRootObject, the header must be read by hand before any value, then the values
    // in the order written.
    ASSERT_TRUE(in.decodeHeader());
    qint64 count = 0;
    ASSERT_TRUE(in.decodeInt(count));
    ASSERT_EQ(count, 2);
    QStringList names;
    std::vector<Color> colors;
    for (qint64 i = 0; i < count; ++i) {
        std::any name, color;
        ASSERT_TRUE(in.decodeObject(name) && in.decodeObject(color)) << in.error().toStdString();
        names << std::any_cast<PropertyList>(name).stringValue();
        colors.push_back(std::any_cast<Color>(color));
    }
    // After the last colour nothing must remain unread.
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(names, QStringList({"Red", "Grey"}));
    EXPECT_EQ(colors, (std::vector<Color>{red, grey}));
}

TEST(TypedStreamReader, MalformedInputIsRejectedWithAnError)
{
    // A valid string archive, from which "missing end of object" replaces the final byte.
    const QByteArray string = archive(PropertyList("string value"));
    const QByteArray stringHead = header() + hex("840140848484") + hex("08") + "NSString" + hex("01848408") + "NSObject"
                                  + hex("0085");
    struct Case {
        const char *name;
        QByteArray data;
    };
    // Each case must fail with a nonempty error. Cases reach from wrong signatures and versions to
    // reference numbers out of range, absurd lengths and counts, bad type strings, dates out of
    // range, and mismatched value types.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"text form", QByteArray("{ a = b; }")},
        {"wrong signature", hex("040b") + "streamtypes" + hex("81e803840140")},
        {"wrong version", hex("030b") + "streamtyped" + hex("81e803840140")},
        {"no root", header()},
        {"root not an object", header() + hex("84016905")},
        {"object reference out of range", header()
                                              + hex("840140"
                                                    "a0")},
        {"string reference out of range", header() + hex("9f")},
        {"reference number beyond any table", header()
                                                  + hex("840140"
                                                        "87ffffffffffffff7f")},
        {"class chain refers to itself", header() + hex("840140848484") + hex("07") + "NSArray"
                                             + hex("0093"
                                                   "84016900"
                                                   "86")},
        {"absurd string length", stringHead + hex("84012b827fffffff") + "abc"},
        {"absurd array count", header() + hex("840140848484") + hex("07") + "NSArray" + hex("00848408") + "NSObject"
                                   + hex("0085")
                                   + hex("840169827fffffff"
                                         "86")},
        {"absurd data length", header() + hex("840140848484") + hex("06") + "NSData" + hex("00848408") + "NSObject"
                                   + hex("0085")
                                   + hex("84016903"
                                         "84075b39393939635d"
                                         "00"
                                         "86")},
        {"data length mismatch", header() + hex("840140848484") + hex("06") + "NSData" + hex("00848408") + "NSObject"
                                     + hex("0085")
                                     + hex("840169038404"
                                           "5b3263"
                                           "5d"
                                           "0102"
                                           "86")},
        {"bad type encoding", stringHead
                                  + hex("840128"
                                        "00")},
        {"date out of range", header() + hex("840140848484") + hex("06") + "NSDate" + hex("00848408") + "NSObject"
                                  + hex("0085")
                                  + hex("84016483"
                                        "9c7500883ce4377e"
                                        "86")},
        {"endless zero-width array", header() + hex("840140848484") + hex("03") + "Foo" + hex("0085") + hex("840d")
                                         + "[2000[2000!]]" + QByteArray(2100, '\0')},
        {"wrong value type", stringHead
                                 + hex("840169"
                                       "05"
                                       "86")},
        {"missing end of object", string.left(string.size() - 1) + hex("05")},
    };
    // The whole-document reader is used, so every case runs through the same entry point that
    // files take.
    for (const Case &c : cases) {
        auto result = unarchivePropertyListWithData(c.data);
        EXPECT_FALSE(result) << c.name;
        EXPECT_FALSE(result.error.isEmpty()) << c.name;
    }
}

TEST(TypedStreamReader, NestedArraysOfEmptyArraysFailAtOnce)
{
    // 131 bytes whose nested counts multiply to 30^8 steps if each level only checks its
    // own count against the bytes left.
    const QByteArray type = QByteArray("[30").repeated(8) + "[0c]" + QByteArray("]").repeated(8);
    // A type string of eight nested counts of 30 around a zero-length array, with its length
    // written as one byte. The data is padded to 131 bytes in total.
    QByteArray data = header() + hex("840140848484") + hex("03") + "Foo" + hex("0085") + hex("84") + char(type.size())
                      + type;
    data += QByteArray(131 - data.size(), '\0');
    QElapsedTimer timer;
    timer.start();
    auto result = unarchiveObjectWithData(data);
    // The time bound is scaled for the build and machine. It fails if the nested counts are
    // stepped through instead of refused at once.
    EXPECT_LT(timer.elapsed(), boundInThisBuildOnThisMachine(100));
    EXPECT_FALSE(result);
    // The error must say there are no bytes, showing that the nested counts were refused against
    // the bytes left.
    EXPECT_TRUE(result.error.contains("no bytes")) << result.error.toStdString();
}

// An NSNumber of the given type holding the given stored integer bytes.
QByteArray numberArchive(char type, const QByteArray &stored)
{
    // Wraps one stored integer in a whole NSNumber archive of the given type character. The cases
    // can then vary only the type and the stored bytes.
    return header() + hex("840140848484") + hex("08") + "NSNumber" + hex("00848407") + "NSValue" + hex("00848408")
           + "NSObject" + hex("0085")
           + hex("84012a"
                 "8484"
                 "01")
           + type + hex("97") + stored + hex("86");
}

TEST(TypedStreamReader, UnsignedNumbersAreSignExtendedThenReinterpreted)
{
    struct Case {
        char type;
        const char *stored;
        PropertyList expected;
    };
    // The stored value is read as a signed integer and then reinterpreted at the type's width. The
    // "q" row shows fd stored as -3; as "Q" that reads 2^64 - 3 = 18446744073709551613, as "I"
    // 4294967293, and as "S" 65533. "C" reads the byte as 253, and the "Q" row with a top bit set
    // reads 2^63.
    const Case cases[] = {
        {'Q', "fd", PropertyList::fromUnsigned(18446744073709551613ULL)},
        {'Q', "87ffffffffffffff7f", PropertyList::fromInt(std::numeric_limits<qint64>::max())},
        {'Q', "870000000000000080", PropertyList::fromUnsigned(9223372036854775808ULL)},
        {'I', "fd", PropertyList::fromInt(4294967293LL)},
        {'L', "81ffff", PropertyList::fromInt(4294967295LL)},
        {'S', "fd", PropertyList::fromInt(65533)},
        {'S', "7f", PropertyList::fromInt(127)},
        {'C', "fd", PropertyList::fromInt(253)},   // chars are literal bytes
        {'q', "fd", PropertyList::fromInt(-3)},
        {'i', "82ffffffff", PropertyList::fromInt(-1)},
    };
    for (const Case &c : cases) {
        auto result = unarchivePropertyListWithData(numberArchive(c.type, hex(c.stored)));
        ASSERT_TRUE(result) << c.type << c.stored << ": " << result.error.toStdString();
        EXPECT_EQ(*result.value, c.expected)
            << c.type << c.stored << " read as " << result.value->stringValue().toStdString();
    }
    // A value above 2^63 - 1 keeps its exact value through our writer and reader.
    const PropertyList big = PropertyList::fromUnsigned(18446744073709551613ULL);
    // A value above the signed range keeps its exact digits as text.
    EXPECT_EQ(big.stringValue(), "18446744073709551613");
    EXPECT_EQ(*unarchivePropertyListWithData(archive(big)).value, big);
    // The writer stores it in the same short signed form the reader reinterprets.
    EXPECT_EQ(archive(big), numberArchive('Q', hex("fd")));
}

QByteArray withRoot(const char *className)
{
    // The header, the root marker and a class name preceded by its length as a single byte.
    return header() + hex("840140848484") + char(std::strlen(className)) + className;
}
QByteArray objectClass()
{
    // The NSObject end of a class chain and the nil after it.
    return hex("848408") + "NSObject" + hex("0085");
}

TEST(TypedStreamFoundationValues, SetsReadAndWriteInThePlatformForm)
{
    // NSSet {"a", "b"}: "I" count, then "@" per element.
    const QByteArray set = withRoot("NSSet") + hex("00") + objectClass() + hex("84014902") + hex("9284848408")
                           + "NSString"
                           + hex("0194"
                                 "84012b01")
                           + "a"
                           + hex("86"
                                 "92849697"
                                 "01")
                           + "b"
                           + hex("86"
                                 "86");
    auto read = unarchiveObjectWithData(set);
    ASSERT_TRUE(read) << read.error.toStdString();
    // A set reads as an ArchivedSet holding its elements, and writes back to the same bytes.
    const auto *value = std::any_cast<ArchivedSet>(&*read.value);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->elements.stringListValue(), QStringList({"a", "b"}));
    EXPECT_EQ(*archivedDataWithRootObject(std::any(*value)).value, set);

    // A mutable set inside an array is kept as the array of its elements.
    const QByteArray inArray = withRoot("NSArray") + hex("00") + objectClass() + hex("84016901") + hex("928484840c")
                               + "NSMutableSet"
                               + hex("00"
                                     "94"
                                     "84014901")
                               + hex("9284848408") + "NSString"
                               + hex("0194"
                                     "84012b01")
                               + "a"
                               + hex("86"
                                     "86"
                                     "86");
    // Inside a property-list container, a set is kept as the array of its elements.
    auto list = unarchivePropertyListWithData(inArray);
    ASSERT_TRUE(list) << list.error.toStdString();
    EXPECT_EQ(list.value->count(), 1);
    EXPECT_EQ(list.value->at(0).stringListValue(), QStringList({"a"}));
}

TEST(TypedStreamFoundationValues, UrlsAbsoluteAndRelativeAndNull)
{
    // NSURL "page.html" relative to the NSURL "http://example.com/dir/".
    const QByteArray base = "http://example.com/dir/";
    const QByteArray relative = withRoot("NSURL") + hex("00") + objectClass()
                                + hex("84016301"
                                      "92"
                                      "8493"
                                      "9500"
                                      "92")
                                + hex("84848408") + "NSString"
                                + hex("0194"
                                      "84012b")
                                + char(base.size()) + base
                                + hex("86"
                                      "86"
                                      "92"
                                      "849797"
                                      "09")
                                + "page.html"
                                + hex("86"
                                      "86");
    auto read = unarchiveObjectWithData(relative);
    ASSERT_TRUE(read) << read.error.toStdString();
    ASSERT_NE(std::any_cast<QUrl>(&*read.value), nullptr);
    // The relative URL is resolved against its base, giving one absolute URL.
    EXPECT_EQ(std::any_cast<QUrl>(*read.value), QUrl("http://example.com/dir/page.html"));

    // Written back absolute, in the platform's layout.
    const QByteArray absolute = *archivedDataWithRootObject(std::any(QUrl("http://example.com/a b"))).value;
    EXPECT_EQ(absolute, withRoot("NSURL") + hex("00") + objectClass()
                            + hex("84016300"
                                  "92"
                                  "84848408")
                            + "NSString"
                            + hex("0194"
                                  "84012b")
                            + char(24) + "http://example.com/a%20b"
                            + hex("86"
                                  "86"));
    EXPECT_EQ(std::any_cast<QUrl>(*unarchiveObjectWithData(absolute).value), QUrl("http://example.com/a b"));

    // NSNull: no values; a property list has no null, so containers leave it out.
    const QByteArray null = withRoot("NSNull") + hex("00") + objectClass() + hex("86");
    // NSNull reads as an ArchivedNull and writes back to the same bytes.
    auto nothing = unarchiveObjectWithData(null);
    ASSERT_TRUE(nothing);
    EXPECT_NE(std::any_cast<ArchivedNull>(&*nothing.value), nullptr);
    EXPECT_EQ(*archivedDataWithRootObject(std::any(ArchivedNull{})).value, null);
}

TEST(TypedStreamReader, EveryTruncationOfAnArchiveFails)
{
    // Every prefix shorter than the whole archive must fail, through the general reader that
    // returns any object.
    const QByteArray data = archive(everyKind());
    for (qsizetype n = 0; n < data.size(); ++n) {
        auto result = unarchiveObjectWithData(data.left(n));
        ASSERT_FALSE(result) << "prefix of " << n << " bytes";
    }
}

TEST(TypedStreamReader, DeepNestingIsRefused)
{
    PropertyList nested = PropertyList::array();
    // Ten levels beyond maxDepth. The writer accepts this nesting, but reading must refuse it with
    // an error that mentions nesting.
    for (int i = 0; i < Unarchiver::maxDepth + 10; ++i) {
        PropertyList outer = PropertyList::array();
        outer.append(nested);
        nested = outer;
    }
    auto result = unarchivePropertyListWithData(archive(nested));
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.error.contains("nested")) << result.error.toStdString();
}

TEST(TypedStreamArchiver, ValuesWithoutACoderFail)
{
    // A type with no registered encoder fails to archive and reports an error.
    struct Unknown {};
    auto data = archivedDataWithRootObject(std::any(Unknown{}));
    EXPECT_FALSE(data);
    EXPECT_FALSE(data.error.isEmpty());

    // The absent value archives as nil and reads back as an empty std::any.
    auto nilRoot = unarchiveObjectWithData(*archivedDataWithRootObject(PropertyList()).value);
    ASSERT_TRUE(nilRoot);
    EXPECT_FALSE(nilRoot.value->has_value());
}

// Registering a coder changes the registry's table, never a snapshot a reader took before.
TEST(ArchiveCoderRegistryTest, ASnapshotKeepsItsCodersWhileMoreAreRegistered)
{
    // The shared registry keeps whatever is registered here for later tests, so both the class
    // name and the encoded type are unique to this test.
    ArchiveCoderRegistry &registry = ArchiveCoderRegistry::shared();
    // table() hands back a snapshot. Registering replaces the registry's table and leaves this one
    // unchanged.
    const auto before = registry.table();
    const QByteArray name = "VekRegistryTestClass";
    registry.registerDecoder(name, [](Unarchiver &, const ArchivedClass &, std::any &) { return false; });
    EXPECT_FALSE(before->decoders.contains(name));
    const auto after = registry.table();
    EXPECT_TRUE(after->decoders.contains(name));
    EXPECT_EQ(after->decoders.size(), before->decoders.size() + 1);
    struct OnlyInThisTest {};
    registry.registerEncoder(std::type_index(typeid(OnlyInThisTest)),
                             [](Archiver &, const std::any &) { return false; });
    // The snapshot taken after the decoder was registered still lacks the encoder registered
    // later.
    EXPECT_EQ(after->encoders.size(), before->encoders.size());
    EXPECT_EQ(registry.table()->encoders.size(), before->encoders.size() + 1);
}
