// Tests of the old-style text form: exact output, round trips, reader leniency and errors.
#include "platform/foundation/plist_text_format.h"

#include "tests/platform/foundation/plist_samples.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// What a value becomes after a trip through the text form: every scalar but data a string.
PropertyList asText(const PropertyList &v)
{
    // Dictionaries and arrays are rebuilt with each member converted, data is kept as it is, and
    // every other value becomes its stringValue, so fromInt(5) turns into the string "5".
    switch (v.type()) {
    case PropertyList::Type::Dictionary: {
        PropertyList out = PropertyList::dictionary();
        for (const auto &[key, value] : v.entries())
            out.insert(key, asText(value));
        return out;
    }
    case PropertyList::Type::Array: {
        PropertyList out = PropertyList::array();
        for (const PropertyList &e : v.elements())
            out.append(asText(e));
        return out;
    }
    case PropertyList::Type::Data: return v;
    default: return PropertyList(v.stringValue());
    }
}

TEST(PlistTextWriter, WritesTheDescriptionLayout)
{
    PropertyList inner;
    inner.insert("a", "b");
    PropertyList doc;
    doc.insert("class", "VekObjRect");
    // The rect is written as its quoted string form, "{{1, 2}, {3.5, 4}}", so 3.5 keeps its
    // fraction.
    doc.insert("bounds", PropertyList::fromRect({1, 2, 3.5f, 4}));
    doc.insert("list", PropertyList::fromStringList({"x", "two words"}));
    doc.insert("inner", inner);
    doc.insert("data", PropertyList::fromData(QByteArray::fromHex("0fbd7a8912")));
    doc.insert("pages", PropertyList::fromInt(5));
    doc.insert("empty", "");
    doc.insert("path", "/usr/share:a.b-c_$+1");

    // Keys come out in insertion order with one tab per level. A string of letters, digits and
    // characters such as / : . - _ $ + is written bare, while one with a space or with nothing in
    // it is quoted. Data is written as lower-case hex in angle brackets.
    EXPECT_EQ(textPropertyListData(doc).toStdString(), "{\n"
                                                       "\tclass = VekObjRect;\n"
                                                       "\tbounds = \"{{1, 2}, {3.5, 4}}\";\n"
                                                       "\tlist = (\n"
                                                       "\t\tx,\n"
                                                       "\t\t\"two words\"\n"
                                                       "\t);\n"
                                                       "\tinner = {\n"
                                                       "\t\ta = b;\n"
                                                       "\t};\n"
                                                       "\tdata = <0fbd7a8912>;\n"
                                                       "\tpages = 5;\n"
                                                       "\tempty = \"\";\n"
                                                       "\tpath = /usr/share:a.b-c_$+1;\n"
                                                       "}");
}

TEST(PlistTextWriter, AGeneratedArrayWritesTheTextOfTheHeldArray)
{
    // Nested at depth 2, empty, one element and many: elements made when written must
    // indent, separate and close exactly as held ones; other empty arrays stay as they are.
    const auto element = [](qsizetype i) {
        // Each generated element is a dictionary holding a quoted string in a nested list, so the
        // compared text covers nested indentation and quoting inside generated elements.
        PropertyList dict = PropertyList::dictionary();
        dict.insert(QStringLiteral("index"), PropertyList::fromInt(i));
        dict.insert(QStringLiteral("list"), PropertyList::fromStringList({QStringLiteral("a b")}));
        return dict;
    };
    // The counts zero, one and thirty cover the empty array, a single element with no separating
    // comma, and many separated elements.
    for (const qsizetype count : {0, 1, 30}) {
        PropertyList held = PropertyList::array();
        for (qsizetype i = 0; i < count; ++i)
            held.append(element(i));
        const auto rootHolding = [](const PropertyList &objects) {
            PropertyList inner;
            // other holds a separate empty array equal in value to the placeholder. For counts
            // above zero the two texts match only if the writer replaces the placeholder itself
            // and not every equal empty array.
            inner.insert(QStringLiteral("objects"), objects);
            inner.insert(QStringLiteral("other"), PropertyList::array());
            PropertyList root;
            root.insert(QStringLiteral("inner"), inner);
            return root;
        };
        const PropertyList placeholder = PropertyList::array();
        // This overload takes the tree, the placeholder inside it, an element count and a
        // generator. It must give the same bytes as writing the array that was actually held.
        EXPECT_EQ(textPropertyListData(rootHolding(placeholder), placeholder, count, element),
                  textPropertyListData(rootHolding(held)))
            << count;
    }
}

TEST(PlistTextWriter, EscapesEverythingOutsidePrintableAscii)
{
    PropertyList doc;
    // The expected escapes are: é as \U00e9; quote, backslash and newline by a backslash; 0x01 and
    // 0x7f as three octal digits; and the emoji as its two UTF-16 surrogates, \Ud83c and \Udfa8.
    doc.insert("s", QString::fromUtf8("é\"\\\n\x01") + QChar(0x7f) + QString::fromUtf8("🎨"));
    EXPECT_EQ(textPropertyListData(doc).toStdString(), "{\n\ts = \"\\U00e9\\\"\\\\\\n\\001\\177\\Ud83c\\Udfa8\";\n}");
}

TEST(PlistTextWriter, NumbersAreWrittenAsTheirStringValue)
{
    // The list covers integer extremes, an unsigned value beyond the signed range, float and
    // double values at their smallest and signed-zero edges, NaN, infinities and booleans.
    const PropertyList numbers[] = {
        PropertyList::fromInt(0),
        PropertyList::fromInt(-1),
        PropertyList::fromInt(LLONG_MIN),
        PropertyList::fromInt(LLONG_MAX),
        PropertyList::fromUnsigned(ULLONG_MAX),
        PropertyList::fromFloat(0.1f),
        PropertyList::fromFloat(-0.0f),
        PropertyList::fromFloat(16777216.0f),
        PropertyList::fromFloat(1e-45f),
        PropertyList::fromDouble(0.1),
        PropertyList::fromDouble(1e300),
        PropertyList::fromDouble(5e-324),
        PropertyList::fromDouble(-1e-5),
        PropertyList::fromDouble(NAN),
        PropertyList::fromDouble(-INFINITY),
        PropertyList::fromFloat(INFINITY),
        PropertyList::fromBool(true),
        PropertyList::fromBool(false),
    };
    PropertyList list = PropertyList::array();
    QByteArray expected = "(\n";
    for (const PropertyList &n : numbers) {
        list.append(n);
        // The expected text joins each value's stringValue unquoted. expected.size() > 2 is false
        // only while the text still holds "(\n", so the first element gets no leading comma.
        expected += (expected.size() > 2 ? ",\n\t" : "\t") + n.stringValue().toLatin1();
    }
    expected += "\n)";
    ASSERT_EQ(textPropertyListData(list).toStdString(), expected.toStdString());

    // Read back, each is the string it was written as, and a finite real keeps its value.
    const PropertyList read = propertyListFromText(expected);
    ASSERT_EQ(read.count(), qsizetype(std::size(numbers)));
    for (size_t i = 0; i < std::size(numbers); ++i) {
        // The text form has no number or boolean type, so every value reads back as a string equal
        // to its own stringValue.
        EXPECT_EQ(read.at(qsizetype(i)), PropertyList(numbers[i].stringValue()));
        // Integers, booleans, NaN and infinities stop here. Only finite reals must parse back to
        // the exact value they were written from.
        if (numbers[i].type() != PropertyList::Type::Real || !std::isfinite(numbers[i].doubleValue()))
            continue;
        const double back = read.at(qsizetype(i)).doubleValue();
        // A float's string, read back as a double, need not equal the float widened to a double,
        // so only the narrowed value is compared.
        if (numbers[i].isSinglePrecision())
            EXPECT_EQ(float(back), numbers[i].floatValue());
        else
            EXPECT_EQ(back, numbers[i].doubleValue());
    }
}

TEST(PlistTextWriter, QuotesStringsThatWouldStartAComment)
{
    PropertyList doc = PropertyList::array();
    for (const char *s : {"a//b", "a/*b", "a/b", "/", "*/", "a/ /b"})
        doc.append(s);
    EXPECT_EQ(textPropertyListData(doc).toStdString(),
              "(\n\t\"a//b\",\n\t\"a/*b\",\n\ta/b,\n\t/,\n\t\"*/\",\n\t\"a/ /b\"\n)");
    // Every element is a string, so reading the text back must give exactly the same array.
    EXPECT_EQ(propertyListFromText(textPropertyListData(doc)), doc);
}

TEST(PlistTextRoundTrip, EveryKindComesBackWithScalarsAsStrings)
{
    PropertyList doc = everyKind();
    // The control characters added to the everyKind sample must be escaped, because the loop below
    // allows only bytes below 0x80.
    doc.insert("control", QString(QChar(0x01)) + QChar(0x7f) + "\r\n");
    const QByteArray text = textPropertyListData(doc);
    ASSERT_TRUE(text.startsWith('{'));
    for (char c : text)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "non-ASCII byte in the text form";

    PropertyListError error;
    const PropertyList back = propertyListFromText(text, &error);
    // isAbsent marks a failed read, and in that case error holds the message printed on failure.
    ASSERT_FALSE(back.isAbsent()) << error.toString().toStdString();
    EXPECT_EQ(back, asText(doc));
    // Keys are also checked in order, so reading must keep the order in which they were written.
    EXPECT_EQ(back.keys(), doc.keys());

    // The numbers still read as what was written.
    const PropertyList object = back.value("objects").at(0);
    // These values are strings now, so the typed accessors must parse them. intValue, floatValue,
    // rectValue, pointValue and dateValue each read back what stringValue wrote.
    EXPECT_EQ(object.value("repeatStart").intValue(), 1);
    EXPECT_FLOAT_EQ(object.value("fillAlpha").floatValue(), 0.3f);
    EXPECT_DOUBLE_EQ(object.value("ratio").doubleValue(), 1.0 / 3.0);
    EXPECT_TRUE(object.value("simpleClip").boolValue());
    EXPECT_EQ(object.value("bounds").rectValue(), Rect(10, 20.5f, 30, 40));
    EXPECT_EQ(object.value("gradCenter").pointValue(), (Point{0.5f, -1}));
    EXPECT_EQ(object.value("when").dateValue(), QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));

    // Writing what was read gives the same text.
    EXPECT_EQ(textPropertyListData(back), text);
}

TEST(PlistTextReader, TakesWhatOtherWritersProduce)
{
    const QByteArray text = "// a comment\n"
                            "{ /* block\n comment */\n"
                            "  'single' = 'say \"hi\"';\n"
                            "  esc = \"\\U00E9\\u00e8\\101\\x\\'\";\n"
                            "  bytes = < 0001 02\n 03 >;\n"
                            "  list = (a, b,);\n"
                            "  utf8 = \"\xc3\xa9t\xc3\xa9\";\n"
                            "  \"quoted key\" = {};\n"
                            "}\n";
    PropertyListError error;
    const PropertyList v = propertyListFromText(text, &error);
    ASSERT_FALSE(v.isAbsent()) << error.toString().toStdString();
    EXPECT_EQ(v.value("single").stringValue(), "say \"hi\"");
    EXPECT_EQ(v.value("esc").stringValue(), QString::fromUtf8("éèAx'"));
    EXPECT_EQ(v.value("bytes").dataValue(), QByteArray::fromHex("00010203"));
    EXPECT_EQ(v.value("list").stringListValue(), (QStringList{"a", "b"}));
    EXPECT_EQ(v.value("utf8").stringValue(), QString::fromUtf8("été"));
    EXPECT_TRUE(v.value("quoted key").isDictionary());
    // Keys come back in the order they appear in the text.
    EXPECT_EQ(v.keys(), (QStringList{"single", "esc", "bytes", "list", "utf8", "quoted key"}));
}

TEST(PlistTextReader, ReadsOtherTopLevelValuesAndStringsFiles)
{
    // Top-level values need not be dictionaries: an array, a bare word with spaces around it, and
    // empty data are read too.
    EXPECT_EQ(propertyListFromText("(1, \"2\")"), PropertyList::fromStringList({"1", "2"}));
    EXPECT_EQ(propertyListFromText("  word  "), PropertyList("word"));
    EXPECT_EQ(propertyListFromText("<>"), PropertyList::fromData(QByteArray()));
    // This is UTF-16 little-endian text after its byte-order mark. The length is given explicitly
    // because the bytes contain NULs, where a plain C-string constructor would stop.
    EXPECT_EQ(propertyListFromText(QByteArray("\xff\xfe{\0a\0=\0b\0;\0}\0", 14)).value("a"), PropertyList("b"));

    // Key = value pairs with no enclosing braces, as in a strings file, are read as a dictionary
    // in file order.
    const PropertyList strings = propertyListFromText("\"Cancel\" = \"Abbrechen\";\n/* c */ OK = OK;\n");
    EXPECT_EQ(strings.keys(), (QStringList{"Cancel", "OK"}));
    EXPECT_EQ(strings.value("Cancel").stringValue(), "Abbrechen");
}

// ASCII text is read from its bytes; any other byte sends the text through decoding first.
// Both ways must read the same values and find the same faults at the same places.
TEST(PlistTextReader, AsciiAndDecodedTextReadAlike)
{
    // The repeated key a keeps its first place in the key order but takes the later value 3.
    const QByteArray text = "{\n  a = 1; b = (x, \"y z\", <0a0b>);\n  c = { d = \"\\U00e9\\n\"; };\n"
                            "  a = 3; /* the second a replaces the first in place */\n}";
    const PropertyList ascii = propertyListFromText(text);
    ASSERT_TRUE(ascii.isDictionary());
    EXPECT_EQ(ascii.keys(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(ascii.value("a").stringValue(), "3");
    EXPECT_EQ(ascii.value("c").value("d").stringValue(), QString::fromUtf8("é\n"));
    // A trailing comment holding UTF-8 bytes forces the decoding path without changing any value.
    EXPECT_EQ(propertyListFromText(text + "\n// caf\xc3\xa9\n"), ascii);

    for (const QByteArray &bad : {QByteArray("{ a = 1;\n  b = (x y); }"), QByteArray("{ a = 1;\n  b = <0g>; }")}) {
        PropertyListError asAscii, decoded;
        EXPECT_TRUE(propertyListFromText(bad, &asAscii).isAbsent());
        EXPECT_TRUE(propertyListFromText(bad + "// caf\xc3\xa9", &decoded).isAbsent());
        EXPECT_EQ(asAscii.toString(), decoded.toString()) << bad.constData();
        EXPECT_EQ(asAscii.line, 2);
    }
}

// Data is read eight digits at a time where it can be: every length, both cases of the
// digits, blanks and a bad character at every place in a run must read as pair by pair.
TEST(PlistTextReader, DataReadsAlikeAtEveryLengthCaseAndFault)
{
    QByteArray bytes;
    // Forty bytes from i * 37 + 11, wrapping past 255, give a varied mix of digits and letters in
    // the hex.
    for (int i = 0; i < 40; ++i)
        bytes.append(char(i * 37 + 11));
    // Lengths run from 0 to 40 bytes, so runs of eight digits end with each possible leftover of
    // none, two, four or six digits.
    for (qsizetype n = 0; n <= bytes.size(); ++n) {
        const QByteArray data = bytes.left(n);
        const QByteArray hex = data.toHex();
        // The variants are lower case, upper case, blanks inside the brackets, and a non-ASCII
        // comment afterwards that sends the text through decoding.
        for (const QByteArray &text :
             {"<" + hex + ">", "<" + hex.toUpper() + ">", "< " + hex + " >", "<" + hex + ">// caf\xc3\xa9"})
            EXPECT_EQ(propertyListFromText(text).dataValue(), data) << text.constData();
    }
    // The run is 80 hex digits in brackets. Every digit position from 1 to 80 gets each bad
    // character in turn.
    const QByteArray run = "<" + bytes.toHex() + ">";
    for (qsizetype at = 1; at + 1 < run.size(); ++at) {
        // g and G lie just past f and F, / and : border the digits, @ and ` border A and a, and
        // 0x7f ends ASCII.
        for (const char bad : {'g', 'G', '/', ':', '@', '`', '\x7f'}) {
            QByteArray text = run;
            text[at] = bad;
            PropertyListError error;
            EXPECT_TRUE(propertyListFromText(text, &error).isAbsent()) << text.constData();
            // Columns count from 1, so the character at index at is reported at column at + 1.
            EXPECT_EQ(error.column, at + 1) << text.constData();
        }
    }
}

// Bare words are shared through a table with room for fewer words than a file may hold.
TEST(PlistTextReader, ManyDistinctBareWordsReadBackExactly)
{
    // The text has 5000 distinct keys and 97 repeated values. The ASSERT stops at the first key
    // whose value was read wrong.
    QByteArray text = "{";
    for (int i = 0; i < 5000; ++i)
        text += "k" + QByteArray::number(i) + " = v" + QByteArray::number(i % 97) + "; ";
    text += "}";
    const PropertyList dict = propertyListFromText(text);
    ASSERT_EQ(dict.count(), 5000);
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(dict.value(QStringLiteral("k%1").arg(i)).stringValue(), QStringLiteral("v%1").arg(i % 97)) << i;
}

TEST(PlistTextReader, LatinOneBytesAreKept)
{
    // A lone 0xe9 byte is not valid UTF-8. It is read as the Latin-1 character é rather than being
    // rejected or replaced.
    EXPECT_EQ(propertyListFromText("\"caf\xe9\"").stringValue(), QString::fromUtf8("café"));
}

// message need only be contained in the reported message. Line and column count from 1.
struct BadText {
    const char *text;
    const char *message;
    int line;
    int column;
};

TEST(PlistTextReader, RejectsMalformedTextWithWhereAndWhy)
{
    // Anything left open (a comment, string, container or data) is reported where it starts, and
    // so is data with an odd digit count. Other faults point at the offending character, for
    // example column 9 for the } that lacks its ';' in "{ a = b }".
    const BadText cases[] = {
        {"", "no property list", 1, 1},
        {"  /* open", "unterminated comment", 1, 3},
        {"{ a = \"open;\n}", "unterminated string", 1, 7},
        {"{ a = \"ends in \\", "unterminated string", 1, 7},
        {"{ a = b }", "missing ';'", 1, 9},
        {"{ a b; }", "missing '='", 1, 5},
        {"{ a = b;", "without a closing '}'", 1, 1},
        {"{\n  (x) = y;\n}", "key must be a string", 2, 3},
        {"( a b )", "missing ','", 1, 5},
        {"( a, ", "without a closing ')'", 1, 1},
        {"<0g>", "bad character 'g'", 1, 3},
        {"<abc>", "odd number of hex digits", 1, 1},
        {"<ab", "without a closing '>'", 1, 1},
        {"{ a = ; }", "unexpected character ';'", 1, 7},
        {"a b", "unexpected text after", 1, 3},
        {"{} x", "unexpected text after", 1, 4},
        {"{ a = (b, }", "unexpected character '}'", 1, 11},
    };
    for (const BadText &c : cases) {
        PropertyListError error;
        EXPECT_TRUE(propertyListFromText(c.text, &error).isAbsent()) << c.text;
        EXPECT_TRUE(error.message.contains(QLatin1String(c.message)))
            << c.text << " -> " << error.message.toStdString();
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_EQ(error.column, c.column) << c.text;
    }
}

TEST(PlistTextReader, LimitsNesting)
{
    // 100000 levels must fail with a nesting error while 200 levels pass, so the limit lies
    // between these two depths.
    const int levels = 100000;
    QByteArray deep = QByteArray(levels, '(') + QByteArray(levels, ')');
    PropertyListError error;
    EXPECT_TRUE(propertyListFromText(deep, &error).isAbsent());
    EXPECT_TRUE(error.message.contains(QLatin1String("nesting"))) << error.message.toStdString();

    QByteArray allowed = QByteArray(200, '(') + QByteArray(200, ')');
    EXPECT_TRUE(propertyListFromText(allowed).isArray());
}

}   // namespace
