// RTF and RTFD: round trips through our writer and reader, hand-written files of the
// dialect, and damaged input.
#include "platform/text/font_registry.h"
#include "platform/text/rtf.h"
#include "tests/support/gui_app.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tuple>

namespace {

// Reads a named file from the test data folder. A failed open records a non-fatal failure that
// names the file, and the empty result then makes the caller's parse check fail.
QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(VEK_TEST_DATA_DIR "/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Every run in these tests starts from these attributes: a font of the given name and size and a
// default paragraph style. Runs therefore differ only where a test sets something itself.
TextAttributes base(const char *font = "Helvetica", float size = 12)
{
    TextAttributes a;
    a.font = Font{font, size};
    a.paragraphStyle = ParagraphStyle{};
    return a;
}

// A text using every attribute the writer knows, in two paragraphs with their own styles.
AttributedString richText()
{
    // The text holds a tab, a no-break space, characters outside Latin-1, RTF's own brace and
    // backslash characters, and a character beyond the BMP that takes two UTF-16 units. Ranges
    // count UTF-16 units, so {6, 4} is "bold", {11, 4} is "link" and {16, 5} is "under".
    AttributedString s(QStringLiteral("Plain bold\tlink under\u00A0\u20AC\u4E2D{x}\\ \U0001F600\nSecond line"), base());
    TextAttributes bold = base("Helvetica-Bold", 14.5f);
    // The two colours come from two colour spaces and one carries an alpha of 0.25. The round trip
    // below passes only if both come back equal.
    bold.foregroundColor = Color::colorWithDeviceRed(0.2f, 0.4f, 0.6f);
    bold.backgroundColor = Color::colorWithCalibratedWhite(0.5f, 0.25f);
    s.setAttributes(bold, {6, 4});
    TextAttributes link = base("Times-Italic", 9);
    // The quotes inside the URL test how the HYPERLINK field instruction carries them.
    link.link = QStringLiteral("https://example.org/x?y=\"1\"");
    link.underlineStyle = UnderlineStyleSingle;
    link.underlineColor = Color::colorWithDeviceCyan(1, 0, 0, 0);
    s.setAttributes(link, {11, 4});
    TextAttributes under = base("DejaVuSans", 12);
    under.underlineStyle = UnderlineStyleDouble;
    under.strikethroughStyle = UnderlineStyleThick;
    under.strikethroughColor = Color::redColor();
    // A negative stroke width means fill and outline together, and a positive one means outline
    // only.
    under.strokeWidth = -3;
    under.strokeColor = Color::blueColor();
    under.kerning = 1.5f;
    under.baselineOffset = -2.5f;
    under.obliqueness = 0.25f;
    s.setAttributes(under, {16, 5});

    ParagraphStyle first;
    first.alignment = TextAlignment::Justified;
    first.headIndent = 18;
    first.firstLineHeadIndent = 36;
    first.tailIndent = -12;
    first.paragraphSpacingBefore = 3;
    first.paragraphSpacing = 6.5f;
    first.lineHeightMultiple = 1.5f;
    first.minimumLineHeight = 10;
    first.maximumLineHeight = 30;
    first.lineSpacing = 2;
    first.hyphenationFactor = 0.9f;
    first.tabStops = {
        {TextTabType::Left, 28}, {TextTabType::Right, 100}, {TextTabType::Center, 150.5f}, {TextTabType::Decimal, 200}};
    ParagraphStyle second;
    second.alignment = TextAlignment::Center;
    second.tailIndent = 300;
    // split is the index just past the newline. The first style therefore covers the first
    // paragraph with its newline, and the second style covers the rest.
    int split = int(s.string().indexOf(u'\n')) + 1;
    s.modifyAttributes({0, split}, [&](TextAttributes &a) { a.paragraphStyle = first; });
    s.modifyAttributes({split, s.length() - split}, [&](TextAttributes &a) { a.paragraphStyle = second; });
    return s;
}

QByteArray pngBytes()
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// Describes the first difference of two texts, for readable failures.
std::string firstDifference(const AttributedString &a, const AttributedString &b)
{
    // Strings are compared first. At the first index whose attributes differ, every attribute kind
    // is checked to name the one that differs. If no attribute of any single character differs,
    // the texts can differ only in how their runs are split, and "runs" is reported.
    if (a.string() != b.string())
        return "text: " + a.string().toStdString() + " | " + b.string().toStdString();
    for (int i = 0; i < a.length(); ++i) {
        if (a.attributesAt(i) == b.attributesAt(i))
            continue;
        for (int k = 0; k < TextAttributeCount; ++k)
            if (!a.attributesAt(i).sameValue(TextAttribute(k), b.attributesAt(i)))
                return "attribute " + std::to_string(k) + " at " + std::to_string(i);
    }
    return "runs";
}

}   // namespace

TEST(Rtf, WriterAndReaderRoundTrip)
{
    AttributedString text = richText();
    // The whole text is written and read back. On failure the message shows the first difference
    // and the RTF itself.
    QByteArray rtf = RTFFromRange(text, {0, text.length()});
    auto back = attributedStringWithRTF(rtf);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, text) << firstDifference(*back, text) << "\n" << rtf.toStdString();
    // A part of the text gives just that part.
    auto part = attributedStringWithRTF(RTFFromRange(text, {6, 9}));
    ASSERT_TRUE(part.has_value());
    EXPECT_EQ(*part, text.substring({6, 9})) << firstDifference(*part, text.substring({6, 9}));
}

// The box break is RTF's column break, and the paragraph after it keeps its own style; a
// page or section break reads as a box break too, and is written back as the break it was.
TEST(Rtf, ABoxBreakIsAColumnBreakAndComesBackWithItsParagraphs)
{
    const QString brk = QString(QChar(BoxBreakCharacter));
    // "Before" fills indices 0 to 5, the break is at 6 and "After" is at 7 to 11. {7, 5} therefore
    // centres only the paragraph after the break.
    AttributedString text(QStringLiteral("Before") + brk + QStringLiteral("After"), base());
    ParagraphStyle centered;
    centered.alignment = TextAlignment::Center;
    text.modifyAttributes({7, 5}, [&](TextAttributes &a) { a.paragraphStyle = centered; });
    const QByteArray rtf = RTFFromRange(text, {0, text.length()});
    // The column break control word follows "Before" directly, with no paragraph mark in between.
    EXPECT_TRUE(rtf.contains("Before\\column")) << rtf.toStdString();
    const auto back = attributedStringWithRTF(rtf);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, text) << firstDifference(*back, text) << "\n" << rtf.toStdString();

    // \column, \page and \sect each read as the same box break character.
    const auto foreign = attributedStringWithRTF("{\\rtf1\\ansi one\\column two\\page three\\sect four}");
    ASSERT_TRUE(foreign.has_value());
    EXPECT_EQ(foreign->string(), QStringLiteral("one") + brk + QStringLiteral("two") + brk + QStringLiteral("three")
                                     + brk + QStringLiteral("four"));
    const QByteArray written = RTFFromRange(*foreign, {0, foreign->length()});
    // Each break is written back as the control word it was read from, followed by a newline. The
    // check after this shows that the second reading still tells the three breaks apart.
    EXPECT_TRUE(written.contains("one\\column\ntwo\\page\nthree\\sect\nfour")) << written.toStdString();
    EXPECT_EQ(attributedStringWithRTF(written), foreign);
}

TEST(Rtf, ReadsTheDialect)
{
    auto text = attributedStringWithRTF(fixture("dialect.rtf"));
    ASSERT_TRUE(text.has_value());
    const QString &s = text->string();
    EXPECT_EQ(s, QStringLiteral("Price\tTotal\t3 \u20AC\u00E9t\u00E9\nRed italic and link done\n"
                                "updownstrikeunderoutline kern"));

    // The words are located by searching the plain string, so each check reads the attributes of a
    // word's first character.
    const TextAttributes &total = text->attributesAt(int(s.indexOf(u"Total")));
    EXPECT_EQ(total.font->name, "Helvetica-Bold");
    EXPECT_EQ(total.font->size, 12.0f);
    // A run the file gives no colour keeps foregroundColor unset rather than taking a default
    // black.
    EXPECT_FALSE(total.foregroundColor.has_value());
    const ParagraphStyle &p1 = *total.paragraphStyle;
    EXPECT_EQ(p1.alignment, TextAlignment::Natural);
    // The reader gives tab positions in points. RTF states positions in twips, twenty to the
    // point.
    ASSERT_EQ(p1.tabStops.size(), 4);
    EXPECT_EQ(p1.tabStops[0], (TextTab{TextTabType::Left, 28.3f}));
    EXPECT_EQ(p1.tabStops[1], (TextTab{TextTabType::Right, 144}));
    EXPECT_EQ(p1.tabStops[2], (TextTab{TextTabType::Center, 216}));
    EXPECT_EQ(p1.tabStops[3], (TextTab{TextTabType::Decimal, 250}));

    const TextAttributes &red = text->attributesAt(int(s.indexOf(u"Red")));
    EXPECT_EQ(red.foregroundColor, Color::colorWithCalibratedRed(1, 0, 0));
    const ParagraphStyle &p2 = *red.paragraphStyle;
    EXPECT_EQ(p2.alignment, TextAlignment::Center);
    EXPECT_EQ(p2.headIndent, 36.0f);
    EXPECT_EQ(p2.firstLineHeadIndent, 18.0f);
    EXPECT_EQ(p2.tailIndent, -18.0f);
    EXPECT_EQ(p2.paragraphSpacingBefore, 6.0f);
    EXPECT_EQ(p2.paragraphSpacing, 12.0f);
    EXPECT_EQ(text->attributesAt(int(s.indexOf(u"italic"))).font->name, "Times-Italic");

    int link = int(s.indexOf(u"link"));
    EXPECT_EQ(text->longestEffectiveRange(TextAttribute::Link, link), (TextRange{link, 4}));
    EXPECT_EQ(text->attributesAt(link).link, QStringLiteral("https://example.org/a?b=1"));
    EXPECT_EQ(text->attributesAt(link).underlineStyle, UnderlineStyleSingle);
    EXPECT_EQ(text->attributesAt(link).foregroundColor, Color::colorWithCalibratedRed(0, 0, 1));
    // The field's group ends its underline and colour.
    EXPECT_FALSE(text->attributesAt(link + 5).underlineStyle.has_value());
    EXPECT_EQ(text->attributesAt(link + 5).foregroundColor, Color::colorWithCalibratedRed(1, 0, 0));

    // Each lookup takes the first occurrence of its word. " kern", with its leading space,
    // therefore looks at the space after "outline", which must not carry the outline's stroke.
    auto at = [&](const char16_t *word) { return text->attributesAt(int(s.indexOf(QString::fromUtf16(word)))); };
    EXPECT_EQ(at(u"up").baselineOffset, 3.0f);
    EXPECT_EQ(at(u"up").font->size, 18.0f);
    EXPECT_EQ(at(u"down").baselineOffset, -2.0f);
    EXPECT_EQ(at(u"strike").strikethroughStyle, UnderlineStyleSingle);
    EXPECT_EQ(at(u"under").underlineColor, Color::colorWithCalibratedRed(1, 0, 0));
    EXPECT_EQ(at(u"outline").strokeWidth, 3.0f);
    EXPECT_EQ(at(u"outline").strokeColor, Color::colorWithCalibratedRed(1, 0, 0));
    EXPECT_FALSE(at(u" kern").strokeWidth.has_value());
    EXPECT_EQ(at(u"kern").kerning, 0.5f);
    EXPECT_EQ(at(u"up").paragraphStyle->lineHeightMultiple, 2.0f);
    EXPECT_EQ(at(u"up").paragraphStyle->alignment, TextAlignment::Right);
}

TEST(Rtf, BoldAndItalicFindTheFacesOfTheFamilyOrOfItsStandIn)
{
    // Font tables name families; a family that is not installed draws with the family
    // fontconfig puts in its place (a metric-compatible one: Liberation where it is
    // installed, else URW), which must keep the traits too.
    struct Case {
        const char *family;
        QStringList standIns;   // the families the faces may be drawn with
    };
    for (const Case &c : {Case{"Times New Roman", {"Liberation Serif", "Nimbus Roman"}},
                          Case{"Arial", {"Liberation Sans", "Nimbus Sans"}}, Case{"DejaVu Serif", {"DejaVu Serif"}},
                          Case{"Helvetica", {"Nimbus Sans"}}}) {
        // The family that fontconfig resolves for the name. Each case accepts any of its listed
        // families, because the one resolved depends on the fonts installed.
        const QString standIn = fontFace(QString::fromLatin1(c.family)).family;
        EXPECT_TRUE(c.standIns.contains(standIn)) << c.family << " " << standIn.toStdString();
        // The font table names the family with \fnil, and \fs24 asks for 12 points, since RTF font
        // sizes are in half points.
        const QByteArray rtf = QByteArray("{\\rtf1\\ansi{\\fonttbl\\f0\\fnil ") + c.family
                               + ";}\\f0\\fs24 plain \\b bold\\b0 \\i italic\\i0 \\b\\i both}";
        const auto text = attributedStringWithRTF(rtf);
        ASSERT_TRUE(text.has_value()) << c.family;
        // Each styled word must get a face with the matching traits, and that face must belong to
        // the same resolved family as the plain name. Bold and italic may not fall back to some
        // other family.
        for (const auto &[word, bold, italic] :
             {std::tuple{u"bold", true, false}, std::tuple{u"italic", false, true}, std::tuple{u"both", true, true}}) {
            const QString name = text->attributesAt(int(text->string().indexOf(word))).font->name;
            const FontFace face = fontFace(name);
            EXPECT_EQ(face.bold, bold) << c.family << " " << name.toStdString();
            EXPECT_EQ(face.italic, italic) << c.family << " " << name.toStdString();
            EXPECT_EQ(face.family, standIn) << c.family << " " << name.toStdString();
        }
    }
}

// A table naming a face of a family with faces from Thin to Black: text without its traits
// takes the face with its weight where only the slant goes, else the regular one.
TEST(Rtf, TraitsOffANamedFaceKeepItsWeightOrGoToTheRegularFace)
{
    // The failure message names the package that provides the font this test needs.
    ASSERT_TRUE(fontExists(QStringLiteral("Roboto-Light"))) << "tools/setup.sh installs fonts-roboto-unhinted";
    // f0 names a bold italic face, so text with \b\i stays on it, and with both traits off it goes
    // to Regular. f1 names LightItalic, so text with \i stays on it, and with \i off it goes to
    // the upright Light face, which keeps its weight.
    const auto text = attributedStringWithRTF(
        "{\\rtf1\\ansi{\\fonttbl\\f0\\fnil Roboto-BoldItalic;\\f1\\fnil Roboto-LightItalic;}"
        "\\f0\\fs24\\b\\i both\\b0\\i0  plain \\f1\\i light\\i0  upright}");
    ASSERT_TRUE(text.has_value());
    for (const auto &[word, face] : {std::pair{u"both", "Roboto-BoldItalic"}, std::pair{u"plain", "Roboto-Regular"},
                                     std::pair{u"upright", "Roboto-Light"}})
        EXPECT_EQ(text->attributesAt(int(text->string().indexOf(word))).font->name, face);
}

TEST(Rtf, ReadsTheMacCodePageAndUnicodeFallbacks)
{
    auto text = attributedStringWithRTF(fixture("macroman.rtf"));
    ASSERT_TRUE(text.has_value());
    // \uc1 skips the one fallback byte after \u.
    EXPECT_EQ(text->string(), QStringLiteral("Caf\u00E9 \u2014 end"));
    EXPECT_EQ(text->attributesAt(0).font->size, 10.0f);
}

TEST(Rtf, NotRtfGivesNothing)
{
    // Input without an RTF header, and empty input, give no text at all rather than an empty one.
    EXPECT_FALSE(attributedStringWithRTF("plain text").has_value());
    EXPECT_FALSE(attributedStringWithRTF("").has_value());
}

TEST(Rtf, DamagedInputReadsWhatItCan)
{
    struct Case {
        QByteArray rtf;
        // A null expected string skips the text check.
        QString expected;   // null: only "does not crash"
    };
    // deep nests b inside 200000 groups and must still read as "abc". wide fills the colour and
    // font tables with 100000 empty entries each.
    QByteArray deep = "{\\rtf1 a" + QByteArray(200000, '{') + "b" + QByteArray(200000, '}') + "c}";
    QByteArray wide = "{\\rtf1 {\\colortbl" + QByteArray(100000, ';') + "}{\\fonttbl" + QByteArray(100000, ';') + "}x}";
    const Case cases[] = {
        {"{\\rtf1 Hello {\\b bold", QStringLiteral("Hello bold")},
        {"{\\rtf1 abc}}}}} def", QStringLiteral("abc def")},
        {"{\\rtf1 \\fs999999999999999999999 big \\u99999999999 \\uc99999 x}", QString()},
        {"{\\rtf1 \\fs-5 a\\'", QStringLiteral("a")},
        {"{\\rtf1 \\'zz\\'4", QString()},
        {"{\\rtf1 \\u-1\\u-65536\\u65536 z}", QString()},
        {"{\\rtf1 {\\field{\\*\\fldinst{HYPERLINK}}{\\fldrslt t}}}", QStringLiteral("t")},
        {"{\\rtf1 {\\*\\unknowndest hidden}shown}", QStringLiteral("shown")},
        {"{\\rtf1 {{\\NeXTGraphic missing.png}\\'ac}}", QString(QChar(AttachmentCharacter))},
        {"{\\rtf1 \\" + QByteArray(1000, 'a') + "12 x}", QStringLiteral("x")},
        {"{\\rtf1 \\tx1\\tx1\\tx-5\\tx99999999999 \\sl-1\\slmult1 \\li-999999999\\par}", QStringLiteral("\n")},
        {deep, QStringLiteral("abc")},
        {wide, QStringLiteral("x")},
    };
    for (const auto &c : cases) {
        auto text = attributedStringWithRTF(c.rtf);
        // Every case must still give a text. left(60) keeps the failure message short.
        ASSERT_TRUE(text.has_value()) << c.rtf.left(60).toStdString();
        if (!c.expected.isNull()) {
            EXPECT_EQ(text->string(), c.expected) << c.rtf.left(60).toStdString();
        }
    }
}

TEST(Rtfd, FlatRoundTripWithAnImage)
{
    ensureGuiApp();
    AttributedString text(QStringLiteral("Before  after"), base());
    TextAttributes pic = base();
    pic.attachment = TextAttachment{QStringLiteral("picture.png"), pngBytes()};
    // The insertion lands between the two spaces, at index 7: "Before" is 0 to 5, a space is at 6,
    // the attachment at 7 and the other space at 8.
    text.replaceCharacters({7, 0}, AttributedString(QString(QChar(AttachmentCharacter)), pic));

    QByteArray flat = RTFDFromRange(text, {0, text.length()});
    ASSERT_TRUE(flat.startsWith("rtfd"));
    auto back = attributedStringWithRTFD(flat);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, text) << firstDifference(*back, text);
    // The image data must still decode to the 3 by 2 picture.
    EXPECT_EQ(QImage::fromData(back->attributesAt(7).attachment->contents).size(), QSize(3, 2));

    // Plain RTF carries the picture in the text.
    const auto plain = attributedStringWithRTF(RTFFromRange(text, {0, text.length()}));
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->string(), text.string());
    // The embedded bytes must equal a fresh encoding of the same image.
    EXPECT_EQ(plain->attributesAt(7).attachment->contents, pngBytes());

    // Every cut of the blob gives a text or nothing, never a crash.
    for (int cut = 0; cut < flat.size(); cut += 7) {
        auto damaged = attributedStringWithRTFD(flat.left(cut));
        EXPECT_TRUE(!damaged || damaged->length() <= text.length());
    }
}

// Attachments are read only from the folder's own files: no symbolic link, no name that
// leads out of the folder.
TEST(Rtfd, FolderReadingStaysInsideTheFolder)
{
    // secret.txt sits in the parent folder, outside doc.rtfd, so reading it from doc.rtfd would
    // mean leaving the folder.
    QTemporaryDir parent;
    QFile secret(parent.filePath("secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("outside the folder");
    secret.close();
    const QDir folder(parent.filePath("doc.rtfd"));
    ASSERT_TRUE(folder.mkpath("."));
    QFile rtf(folder.filePath("TXT.rtf"));
    ASSERT_TRUE(rtf.open(QIODevice::WriteOnly));
    // The text refers to link.txt and to ../secret.txt. The byte after each NeXTGraphic group is
    // the character the picture takes in the text.
    rtf.write("{\\rtf1\\ansi a{{\\NeXTGraphic link.txt \\width40 \\height40}\254}b"
              "{{\\NeXTGraphic ../secret.txt \\width40 \\height40}\254}}");
    rtf.close();
    // link.txt is a symbolic link to the file outside the folder.
    ASSERT_TRUE(QFile::link(secret.fileName(), folder.filePath("link.txt")));
    // Collects the contents of every attachment in the folder's text. If the folder cannot be
    // read, the list is empty.
    auto contentsOfAttachments = [&folder] {
        QByteArrayList found;
        auto text = readRTFDDirectory(folder.path());
        for (int i = 0; text && i < text->length(); ++i)
            if (const auto &attachment = text->attributesAt(i).attachment)
                found << attachment->contents;
        return found;
    };
    EXPECT_FALSE(contentsOfAttachments().contains("outside the folder"));
    // The same name as a file of the folder's own is read.
    QFile::remove(folder.filePath("link.txt"));
    // The link is replaced by a real copy inside the folder. The contents now appear, so the name
    // itself is not refused, only the link was.
    ASSERT_TRUE(QFile::copy(secret.fileName(), folder.filePath("link.txt")));
    EXPECT_TRUE(contentsOfAttachments().contains("outside the folder"));

    // A text file that is itself a link is not read either.
    const QDir linked(parent.filePath("linked.rtfd"));
    ASSERT_TRUE(linked.mkpath("."));
    ASSERT_TRUE(QFile::link(rtf.fileName(), linked.filePath("TXT.rtf")));
    // A TXT.rtf that is a symbolic link makes the whole folder unreadable, and so does a folder
    // that does not exist.
    EXPECT_FALSE(readRTFDDirectory(linked.path()).has_value());
    EXPECT_FALSE(readRTFDDirectory(parent.filePath("nothing.rtfd")).has_value());
}

TEST(Rtf, ParagraphDefaultTabIntervalIsRead)
{
    // \pardeftab720 is 720 twips, which is 36 points.
    auto text = attributedStringWithRTF("{\\rtf1\\ansi{\\fonttbl\\f0\\fnil Helvetica;}\\f0\\fs24"
                                        "\\pard\\pardeftab720\\ql one\\par\\pard two}");
    ASSERT_TRUE(text.has_value());
    // value_or gives a default style to any run that carries none.
    EXPECT_FLOAT_EQ(text->attributesAt(0).paragraphStyle.value_or(ParagraphStyle{}).defaultTabInterval, 36.0f);
    // \pard resets it: the second paragraph falls back to the document's default (none here).
    EXPECT_FLOAT_EQ(text->attributesAt(5).paragraphStyle.value_or(ParagraphStyle{}).defaultTabInterval, 0.0f);
}

TEST(Rtf, WriterStatesASharedParagraphStyleOnce)
{
    ParagraphStyle style;
    style.tabStops = {{TextTabType::Left, 36}, {TextTabType::Right, 200}};
    style.defaultTabInterval = 36;
    style.paragraphSpacing = 6;
    TextAttributes attrs;
    attrs.font = Font{"Helvetica", 12};
    attrs.paragraphStyle = style;
    QString body;
    // There are 100 paragraphs, all in the same style, with a tab in each.
    for (int i = 0; i < 100; ++i)
        body += QStringLiteral("line %1\tcell\n").arg(i);
    const AttributedString text(body, attrs);
    const QByteArray rtf = RTFFromRange(text, {0, text.length()});
    // A single \pard and two \tx show that the paragraph properties are stated once and not
    // repeated at each \par.
    EXPECT_EQ(rtf.count("\\pard"), 1) << rtf.left(400).toStdString();
    EXPECT_EQ(rtf.count("\\tx"), 2);
    auto back = attributedStringWithRTF(rtf);
    ASSERT_TRUE(back.has_value());
    // length() - 3 falls inside "cell" of the last paragraph.
    EXPECT_EQ(back->attributesAt(back->length() - 3).paragraphStyle, style);
}

// Runs whose values differ by less than RTF's units write the same control words: the
// second run states nothing again.
TEST(Rtf, WriterStatesACharacterChangeOnlyWhereItsRtfUnitsChange)
{
    auto run = [](float kerning, float size, float baseline, float obliqueness, float strokeWidth) {
        TextAttributes a = base("Helvetica", size);
        a.kerning = kerning;
        a.baselineOffset = baseline;
        a.obliqueness = obliqueness;
        a.strokeWidth = strokeWidth;
        return a;
    };
    AttributedString text(QStringLiteral("ab"), run(0.01f, 13, 1.1f, 0.1001f, 3.001f));
    text.setAttributes(run(0.02f, 13.1f, 1.2f, 0.1002f, 3.002f), {1, 1});
    const QByteArray rtf = RTFFromRange(text, {0, text.length()});
    for (const char *word : {"\\expndtw0", "\\fs26", "\\up2", "\\obliqueness100", "\\strokewidth60"})
        EXPECT_EQ(rtf.count(word), 1) << word << " in " << rtf.toStdString();
    // " ab" means that after the control words comes only their delimiting space, then both
    // characters with nothing between them.
    EXPECT_TRUE(rtf.contains(" ab")) << "nothing between the two characters: " << rtf.toStdString();
}

TEST(Rtf, MinimumLineHeightIsWrittenInTheStandardForm)
{
    ParagraphStyle style;
    // 21 points is 420 twips.
    style.minimumLineHeight = 21;   // \sl420
    TextAttributes attrs;
    attrs.font = Font{"Helvetica", 12};
    attrs.paragraphStyle = style;
    const AttributedString text(QStringLiteral("tall lines\n"), attrs);
    const QByteArray rtf = RTFFromRange(text, {0, text.length()});
    // In RTF a positive \sl is an "at least" height, and \slmult0 marks it as not being a multiple
    // of single spacing.
    EXPECT_TRUE(rtf.contains("\\sl420\\slmult0")) << rtf.toStdString();
    EXPECT_FALSE(rtf.contains("\\slminimum"));
    auto back = attributedStringWithRTF(rtf);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->attributesAt(0).paragraphStyle, style);
}
