// Tests of the XML form: exact output, round trips, what it cannot carry, and hostile input.
#include "platform/foundation/plist_xml_format.h"

#include "tests/platform/foundation/plist_samples.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// What a value becomes after a trip through XML: points, sizes and rects become strings.
PropertyList asXml(const PropertyList &v)
{
    // Containers are rebuilt member by member. Points, sizes and rects become their stringValue,
    // and every other kind, numbers and dates included, is kept as it is.
    switch (v.type()) {
    case PropertyList::Type::Dictionary: {
        PropertyList out = PropertyList::dictionary();
        for (const auto &[key, value] : v.entries())
            out.insert(key, asXml(value));
        return out;
    }
    case PropertyList::Type::Array: {
        PropertyList out = PropertyList::array();
        for (const PropertyList &e : v.elements())
            out.append(asXml(e));
        return out;
    }
    case PropertyList::Type::Point:
    case PropertyList::Type::Size:
    case PropertyList::Type::Rect: return PropertyList(v.stringValue());
    default: return v;
    }
}

TEST(PlistXmlWriter, WritesTheStandardLayout)
{
    PropertyList doc;
    doc.insert("pages", PropertyList::fromInt(5));
    doc.insert("scale", PropertyList::fromDouble(1.5));
    doc.insert("on", PropertyList::fromBool(true));
    doc.insert("list", PropertyList::fromStringList({"a&b"}));
    doc.insert("bytes", PropertyList::fromData("hi"));
    doc.insert("size", PropertyList::fromSize({595, 842}));
    doc.insert("none", PropertyList::dictionary());

    QString error;
    // The expected output has one tab per level, & escaped as &amp;, data as base64 ("hi" is
    // aGk=), the size as a plain string, and an empty dictionary as <dict/>.
    EXPECT_EQ(xmlPropertyListData(doc, &error).toStdString(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                              "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                                              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                                              "<plist version=\"1.0\">\n"
                                                              "\t<dict>\n"
                                                              "\t\t<key>pages</key>\n"
                                                              "\t\t<integer>5</integer>\n"
                                                              "\t\t<key>scale</key>\n"
                                                              "\t\t<real>1.5</real>\n"
                                                              "\t\t<key>on</key>\n"
                                                              "\t\t<true/>\n"
                                                              "\t\t<key>list</key>\n"
                                                              "\t\t<array>\n"
                                                              "\t\t\t<string>a&amp;b</string>\n"
                                                              "\t\t</array>\n"
                                                              "\t\t<key>bytes</key>\n"
                                                              "\t\t<data>aGk=</data>\n"
                                                              "\t\t<key>size</key>\n"
                                                              "\t\t<string>{595, 842}</string>\n"
                                                              "\t\t<key>none</key>\n"
                                                              "\t\t<dict/>\n"
                                                              "\t</dict>\n"
                                                              "</plist>\n");
    // A successful write leaves the error string empty.
    EXPECT_TRUE(error.isEmpty());
}

TEST(PlistXmlRoundTrip, EveryKindComesBackEqual)
{
    const PropertyList doc = everyKind();
    QString writeError;
    const QByteArray xml = xmlPropertyListData(doc, &writeError);
    // An empty result means the write failed, with the reason given in writeError.
    ASSERT_FALSE(xml.isEmpty()) << writeError.toStdString();

    PropertyListError error;
    const PropertyList back = propertyListFromXml(xml, &error);
    ASSERT_FALSE(back.isAbsent()) << error.toString().toStdString();
    EXPECT_EQ(back, asXml(doc));
    EXPECT_EQ(back.keys(), doc.keys());

    const PropertyList object = back.value("objects").at(0);
    EXPECT_EQ(object.value("note").stringValue(), doc.value("objects").at(0).value("note").stringValue());
    // The magnitude of -9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so this
    // checks that integers are not carried through floating point.
    EXPECT_EQ(object.value("big").longLongValue(), -9007199254740993LL);
    EXPECT_EQ(object.value("fillAlpha").floatValue(), 0.3f);
    EXPECT_EQ(object.value("bounds").rectValue(), Rect(10, 20.5f, 30, 40));
    // Rewriting what was read must reproduce the same bytes.
    EXPECT_EQ(xmlPropertyListData(back), xml);
}

TEST(PlistXmlRoundTrip, SpecialRealsSurvive)
{
    PropertyList list = PropertyList::array();
    // The values are the infinities, a subnormal, negative zero, and a value with more digits than
    // a double keeps.
    for (double v : {double(INFINITY), -double(INFINITY), 1e-310, -0.0, 123456789.123456789})
        list.append(PropertyList::fromDouble(v));
    list.append(PropertyList::fromDouble(NAN));
    const PropertyList back = propertyListFromXml(xmlPropertyListData(list));
    EXPECT_EQ(back, list);
    // -0.0 compares equal to 0.0, so only signbit shows that the sign was kept.
    EXPECT_TRUE(std::signbit(back.at(3).doubleValue()));
}

TEST(PlistXmlWriter, RefusesCharactersXmlCannotCarry)
{
    // These are a C0 control, a high surrogate with no low surrogate after it, a lone low
    // surrogate, and U+FFFF, all outside what XML 1.0 allows.
    for (const QString &bad :
         {QString(QChar(0x01)), QString(QChar(0xd800)) + "x", QString(QChar(0xdc00)), QString(QChar(0xffff))}) {
        PropertyList doc;
        doc.insert("memo", "before" + bad);
        QString error;
        EXPECT_TRUE(xmlPropertyListData(doc, &error).isEmpty());
        EXPECT_TRUE(error.contains(QLatin1String("XML cannot carry"))) << error.toStdString();

        PropertyList badKey;
        // The same characters in a key also make the write fail.
        badKey.insert(bad, "value");
        EXPECT_TRUE(xmlPropertyListData(badKey).isEmpty());
    }
    QString error;
    // A PropertyList with nothing in it cannot be written either, and that failure also sets a
    // message.
    EXPECT_TRUE(xmlPropertyListData(PropertyList(), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(PlistXmlReader, TakesWhatOtherWritersProduce)
{
    // The reader must accept: no plist root; a comment; a hex integer padded with spaces; base64
    // broken over lines with tabs; a Z date; CDATA next to a character reference; an empty
    // <string/>; <false></false>; and the largest unsigned 64-bit integer.
    const QByteArray xml = "<?xml version=\"1.0\"?>\n"
                           "<!-- saved by hand -->\n"
                           "<dict>\n"
                           "  <key>hex</key><integer> 0x1F </integer>\n"
                           "  <key>neg</key><integer>-42</integer>\n"
                           "  <key>real</key><real>-2.5e2</real>\n"
                           "  <key>data</key><data>\n\t aGVs\n bG8=\n</data>\n"
                           "  <key>date</key><date>2009-03-14T15:09:26Z</date>\n"
                           "  <key>cdata</key><string><![CDATA[<raw>]]> &#x1F3A8;</string>\n"
                           "  <key>empty</key><string/>\n"
                           "  <key>no</key><false></false>\n"
                           "  <key>u64</key><integer>18446744073709551615</integer>\n"
                           "</dict>\n";
    PropertyListError error;
    const PropertyList v = propertyListFromXml(xml, &error);
    ASSERT_TRUE(v.isDictionary()) << error.toString().toStdString();
    // 0x1F reads as 31 despite the blanks around it.
    EXPECT_EQ(v.value("hex"), PropertyList::fromInt(31));
    EXPECT_EQ(v.value("neg"), PropertyList::fromInt(-42));
    EXPECT_EQ(v.value("real"), PropertyList::fromDouble(-250));
    EXPECT_EQ(v.value("data").dataValue(), "hello");
    EXPECT_EQ(v.value("date").dateValue(), QDateTime(QDate(2009, 3, 14), QTime(15, 9, 26), Qt::UTC));
    EXPECT_EQ(v.value("cdata").stringValue(), QString::fromUtf8("<raw> 🎨"));
    EXPECT_EQ(v.value("empty"), PropertyList(""));
    EXPECT_EQ(v.value("no"), PropertyList::fromBool(false));
    EXPECT_EQ(v.value("u64"), PropertyList::fromUnsigned(18446744073709551615ULL));
}

TEST(PlistXmlRoundTrip, IntegersAboveTheSignedRangeStayIntegers)
{
    // The values are 2^64 - 1, 2^63 (one past the signed maximum), and a number with a leading
    // plus sign.
    const QByteArray xml = "<plist><array><integer>18446744073709551615</integer>"
                           "<integer>9223372036854775808</integer><integer>+12</integer></array></plist>";
    const PropertyList v = propertyListFromXml(xml);
    ASSERT_EQ(v.count(), 3);
    // isAboveSignedRange reports that the first value is past LLONG_MAX, and unsignedLongLongValue
    // still gives it exactly.
    EXPECT_TRUE(v.at(0).isAboveSignedRange());
    EXPECT_EQ(v.at(0).unsignedLongLongValue(), 18446744073709551615ULL);
    // 2^63 is checked through its string, which must be the digits exactly as read.
    EXPECT_EQ(v.at(1).stringValue(), "9223372036854775808");
    EXPECT_EQ(v.at(2), PropertyList::fromInt(12));
    const QByteArray again = xmlPropertyListData(v);
    EXPECT_TRUE(again.contains("<integer>18446744073709551615</integer>")) << again.toStdString();
    EXPECT_TRUE(again.contains("<integer>9223372036854775808</integer>"));
    // The absence of any <real> shows that neither large value was turned into floating point on
    // the way.
    EXPECT_FALSE(again.contains("<real>"));
    EXPECT_EQ(propertyListFromXml(again), v);
}

// What is read writes back as the same value: dates keep whole seconds, as the format does.
TEST(PlistXmlRoundTrip, DatesKeepWholeSeconds)
{
    // read is the value expected after parsing. Fractions are dropped, not rounded: .750 seconds
    // still reads as 26, and the comma fraction of a minute, 15.6 seconds, reads as 15.
    const struct {
        const char *text;
        QDateTime read;
    } cases[] = {
        {"2009-03-14T15:09:26Z", QDateTime(QDate(2009, 3, 14), QTime(15, 9, 26), Qt::UTC)},
        {"2009-03-14T15:09:26.750Z", QDateTime(QDate(2009, 3, 14), QTime(15, 9, 26), Qt::UTC)},
        // A fraction of a minute: 0.26 minutes is 15.6 seconds.
        {"7914-03-14T15:09,26Z", QDateTime(QDate(7914, 3, 14), QTime(15, 9, 15), Qt::UTC)},
    };
    for (const auto &c : cases) {
        const PropertyList v = propertyListFromXml(QByteArray("<plist><date>") + c.text + "</date></plist>");
        EXPECT_EQ(v.dateValue(), c.read) << c.text;
        // Writing the read date and reading it again must give the same value.
        EXPECT_EQ(propertyListFromXml(xmlPropertyListData(v)), v) << c.text;
    }
}

struct BadXml {
    // message is a substring the error must contain. An empty one matches any message, though the
    // message itself must still be non-empty.
    const char *xml;
    const char *message;
};

TEST(PlistXmlReader, RejectsMalformedAndHostileInput)
{
    // Entity declarations in an internal subset are refused outright. An external DOCTYPE leaves
    // &x; as an unknown entity, and a document declaring UTF-7 is refused.
    const BadXml cases[] = {
        {"", "Premature end"},
        {"not xml", ""},
        {"<plist><dict><key>a</key>", "Premature end"},
        {"<plist></plist>", "holds no value"},
        {"<plist><string>a</string><string>b</string></plist>", "more than one value"},
        {"<plist><dict><key>a</key></dict></plist>", "has no value"},
        {"<plist><dict><string>a</string></dict></plist>", "where a <key> was expected"},
        {"<plist><foo/></plist>", "unknown element <foo>"},
        {"<plist><integer>12x</integer></plist>", "bad integer"},
        {"<plist><integer>12abc</integer></plist>", "bad integer"},
        {"<plist><real>1,5</real></plist>", "bad real"},
        {"<plist><data>!!!!</data></plist>", "bad base64"},
        {"<plist><date>yesterday</date></plist>", "bad date"},
        {"<plist><true>yes</true></plist>", "must be empty"},
        {"<plist><string>a<b/></string></plist>", "inside text"},
        {"<plist>text<string>a</string></plist>", "unexpected text"},
        {"<plist><array>x</array></plist>", "unexpected text"},
        {"<plist><string>&nope;</string></plist>", "not declared"},
        {"<!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
         "<plist><string>&b;</string></plist>",
         "entity declarations are not allowed"},
        {"<!DOCTYPE plist [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><plist><string>&x;</string></plist>",
         "entity declarations are not allowed"},
        {"<!DOCTYPE plist SYSTEM \"file:///etc/passwd\"><plist><string>&x;</string></plist>", "unknown entity &x;"},
        {"<plist><string>a</string></plist><plist/>", ""},
        {"<?xml version=\"1.0\" encoding=\"UTF-7\"?><plist><string>a+2D0-b</string></plist>", "not allowed"},
        {"<?xml version=\"1.0\" encoding=\"UTF-7\"?><plist><dict><key>+2D0-</key><true/></dict></plist>",
         "not allowed"},
    };
    for (const BadXml &c : cases) {
        PropertyListError error;
        EXPECT_TRUE(propertyListFromXml(c.xml, &error).isAbsent()) << c.xml;
        EXPECT_FALSE(error.message.isEmpty()) << c.xml;
        EXPECT_TRUE(error.message.contains(QLatin1String(c.message))) << c.xml << " -> " << error.message.toStdString();
        // Every failure must report a line, counting from 1.
        EXPECT_GE(error.line, 1) << c.xml;
    }
}

TEST(PlistXmlReader, LimitsNesting)
{
    // The 20000 arrays are never closed, yet the error must be about nesting rather than a
    // premature end, so the limit stops reading before the input runs out.
    const int levels = 20000;
    QByteArray deep = "<plist>";
    for (int i = 0; i < levels; ++i)
        deep += "<array>";
    PropertyListError error;
    EXPECT_TRUE(propertyListFromXml(deep, &error).isAbsent());
    EXPECT_TRUE(error.message.contains(QLatin1String("nesting"))) << error.message.toStdString();
}

}   // namespace
