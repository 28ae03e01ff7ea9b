// Where SVG text lands: one small file per case in tests/svg/text_cases, each drawn by the
// import and by rsvg-convert, every run (each in its own colour) compared by where its ink
// lies and how much ink it has; and, where rsvg-convert leaves a property out (word
// spacing, small capitals, the baseline keywords, text along a path), the import against
// what the property itself says.
#include "tests/svg/svg_test_support.h"

#include "platform/foundation/c_locale.h"

#include <QRegularExpression>

namespace {

QString textCase(const QString &name)
{
    return QStringLiteral(VEK_TEST_DATA_DIR "/../text_cases/") + name;
}

// The pixels near a colour (each channel within 60): their box and how many there are.
struct Ink {
    QRect box;
    int pixels = 0;
};

Ink inkOf(const QImage &image, QRgb color)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (std::abs(qRed(line[x]) - qRed(color)) <= 60 && std::abs(qGreen(line[x]) - qGreen(color)) <= 60
                && std::abs(qBlue(line[x]) - qBlue(color)) <= 60) {
                ink.box |= QRect(x, y, 1, 1);
                ++ink.pixels;
            }
    }
    return ink;
}

// The colours a file fills its runs with ("#rrggbb" fills).
std::vector<QRgb> runColors(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    std::vector<QRgb> colors;
    const QRegularExpression fill(QStringLiteral("fill=\"#([0-9a-f]{6})\""));
    for (const auto &match : fill.globalMatch(QString::fromUtf8(file.readAll())))
        colors.push_back(match.captured(1).toUInt(nullptr, 16));
    return colors;
}

// Edges of a run's ink may differ by hinting and antialiasing; a glyph placed wrong moves
// them by more. The ink's amount tells a wrong face or size (weight, width): within 15 %,
// and 20 pixels more for the antialiasing of small glyphs.
constexpr int EdgeTolerance = 2;
constexpr double InkTolerance = 0.15;
constexpr int InkPixelTolerance = 20;

QImage importedPage(const QString &path)
{
    auto document = importSvgFile(path);
    return document ? renderDocumentPage(*document) : QImage();
}

}   // namespace

// Each run of the file lands where rsvg-convert draws it; with `compareInk`, also with as
// much ink (the same face and size).
void expectRunsWhereRsvgDrawsThem(const char *name, bool compareInk)
{
    SCOPED_TRACE(name);
    const QString path = textCase(QString::fromLatin1(name));
    const QImage theirs = renderWithRsvg(path), mine = importedPage(path);
    if (qEnvironmentVariableIsSet("VEK_KEEP_TEXT_CASES")) {
        mine.save(QStringLiteral("/tmp/mine_") + QString::fromLatin1(name) + QStringLiteral(".png"));
        theirs.save(QStringLiteral("/tmp/theirs_") + QString::fromLatin1(name) + QStringLiteral(".png"));
    }
    ASSERT_FALSE(theirs.isNull());
    ASSERT_EQ(mine.size(), theirs.size());
    for (const QRgb color : runColors(path)) {
        SCOPED_TRACE(QString::number(color, 16).toStdString());
        const Ink expected = inkOf(theirs, color), actual = inkOf(mine, color);
        ASSERT_GT(expected.pixels, 0);
        EXPECT_NEAR(actual.box.left(), expected.box.left(), EdgeTolerance);
        EXPECT_NEAR(actual.box.right(), expected.box.right(), EdgeTolerance);
        EXPECT_NEAR(actual.box.top(), expected.box.top(), EdgeTolerance);
        EXPECT_NEAR(actual.box.bottom(), expected.box.bottom(), EdgeTolerance);
        if (compareInk) {
            EXPECT_NEAR(actual.pixels, expected.pixels, expected.pixels * InkTolerance + InkPixelTolerance);
        }
    }
}

TEST(SvgTextLayout, RunsLandWhereRsvgDrawsThem)
{
    ensureGuiApp();
    for (const char *name :
         {"anchor_chunks.svg", "span_advance.svg", "baseline_shift.svg", "font_sizes.svg", "font_weights.svg",
          "font_stretch.svg", "vertical.svg", "vertical_upright.svg", "letter_spacing.svg", "link_in_text.svg"})
        expectRunsWhereRsvgDrawsThem(name, true);
}

// Families this machine lacks (Times, Arial, Courier New) are drawn in the family the font
// configuration puts in their place, as rsvg-convert draws them; before, "Times,serif" fell
// to DejaVu Serif and "Times" alone to the default sans. The faces' widths tell them apart;
// the ink is not compared, since rsvg-convert hints Nimbus Roman's thin serifs into a fifth
// more solid pixels.
TEST(SvgTextLayout, FamiliesThisMachineLacksTakeTheirStandIn)
{
    ensureGuiApp();
    expectRunsWhereRsvgDrawsThem("font_families.svg", false);
}

// Text along a path follows it: the glyphs of the arch's text lie near the arch (none at
// the text's own x and y, the top left corner). Along a straight path the text lands where
// rsvg-convert draws the same text set on that line: from a start offset (a length or a
// share of the path's length), by its anchor, on either side of the path, its spans each in
// their own style (and size: a span's glyphs are as tall as rsvg-convert draws them).
TEST(SvgTextLayout, TextAlongAPath)
{
    ensureGuiApp();
    const QString path = textCase(QStringLiteral("text_path.svg"));
    const QImage mine = importedPage(path);
    const Ink arch = inkOf(mine, 0xff0000), centred = inkOf(mine, 0x0000ff);
    ASSERT_GT(arch.pixels, 0);
    ASSERT_GT(centred.pixels, 0);
    EXPECT_FALSE(arch.box.intersects(QRect(0, 0, 40, 40)));
    EXPECT_TRUE(QRect(40, 40, 320, 170).contains(arch.box));

    struct Case {
        const char *textPath, *plain;
    };
    const Case cases[] = {
        {R"(<textPath href="#p" startOffset="30">Offset by a length</textPath>)",
         R"(x="80" y="100">Offset by a length)"},
        {R"(<textPath href="#p" startOffset="25%">Offset by a share</textPath>)",
         R"(x="125" y="100">Offset by a share)"},
        {R"(<textPath href="#p" startOffset="50%" text-anchor="middle">Centred</textPath>)",
         R"(x="200" y="100" text-anchor="middle">Centred)"},
        {R"(<textPath href="#p" startOffset="100%" text-anchor="end">At the end</textPath>)",
         R"(x="350" y="100" text-anchor="end">At the end)"},
        {R"(<textPath href="#back" side="right">On the right side</textPath>)", R"(x="50" y="100">On the right side)"},
        // A path written on the textPath itself, which goes before its href.
        {R"(<textPath path="M50 100 H350">Its own path</textPath>)", R"(x="50" y="100">Its own path)"},
        {R"(<textPath path="M50 100 H350" href="#back">Own path first</textPath>)", R"(x="50" y="100">Own path first)"},
        // Spans along the path keep their own fill and weight.
        {R"(<textPath href="#p">Own <tspan fill="#ff0000" font-weight="bold">bold</tspan> and <tspan fill="#00c000" font-style="italic">italic</tspan></textPath>)",
         R"(x="50" y="100">Own <tspan fill="#ff0000" font-weight="bold">bold</tspan> and <tspan fill="#00c000" font-style="italic">italic</tspan>)"},
        // A span's own letter spacing spaces its glyphs only. (After a spaced run's last
        // glyph rsvg-convert leaves the spacing out where another run follows; the import
        // spaces every glyph, on a path as on a line.)
        {R"(<textPath href="#p">Some <tspan fill="#ff0000" letter-spacing="6">spaced</tspan></textPath>)",
         R"(x="50" y="100">Some <tspan fill="#ff0000" letter-spacing="6">spaced</tspan>)"},
        // A span of another size sits on the same baseline, its glyphs where the line puts
        // them: the blank before it is set in the size it was written in.
        {R"(<textPath href="#p">HH <tspan fill="#ff0000" font-size="30">Hxg</tspan> hh</textPath>)",
         R"(x="50" y="100">HH <tspan fill="#ff0000" font-size="30">Hxg</tspan> hh)"},
        {R"(<textPath href="#p" startOffset="50%" text-anchor="middle">ab <tspan fill="#ff0000" font-size="32">Big</tspan> cd</textPath>)",
         R"(x="200" y="100" text-anchor="middle">ab <tspan fill="#ff0000" font-size="32">Big</tspan> cd)"},
    };
    QTemporaryDir dir;
    const QByteArray head =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="150" font-family="DejaVu Sans" font-size="20">)"
        R"(<path id="p" d="M50 100 H350" fill="none"/><path id="back" d="M350 100 H50" fill="none"/>)";
    int file = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.textPath);
        const QString along = dir.filePath(QStringLiteral("along%1.svg").arg(file));
        const QString plain = dir.filePath(QStringLiteral("plain%1.svg").arg(file++));
        QFile a(along), b(plain);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly) && b.open(QIODevice::WriteOnly));
        a.write(head + R"(<text fill="#0000ff">)" + c.textPath + "</text></svg>");
        b.write(head + R"(<text fill="#0000ff" )" + c.plain + "</text></svg>");
        a.close();
        b.close();
        const QImage theirs = renderWithRsvg(plain), mine = importedPage(along);
        for (const QRgb color : {0x0000ff, 0xff0000, 0x00c000}) {
            SCOPED_TRACE(QString::number(color, 16).toStdString());
            const Ink expected = inkOf(theirs, color), actual = inkOf(mine, color);
            EXPECT_NEAR(actual.pixels, expected.pixels, expected.pixels * InkTolerance + InkPixelTolerance);
            if (expected.pixels == 0)
                continue;
            EXPECT_NEAR(actual.box.left(), expected.box.left(), EdgeTolerance);
            EXPECT_NEAR(actual.box.right(), expected.box.right(), EdgeTolerance);
            EXPECT_NEAR(actual.box.top(), expected.box.top(), EdgeTolerance);
            EXPECT_NEAR(actual.box.bottom(), expected.box.bottom(), EdgeTolerance);
        }
    }
    const QByteArray sized =
        head
        + R"(<text fill="#0000ff"><textPath href="#p">HH <tspan fill="#ff0000" font-size="30">HH</tspan></textPath></text></svg>)";
    const QString sizedPath = dir.filePath(QStringLiteral("sized.svg"));
    QFile sizedFile(sizedPath);
    ASSERT_TRUE(sizedFile.open(QIODevice::WriteOnly));
    sizedFile.write(sized);
    sizedFile.close();
    const Ink big = inkOf(importedPage(sizedPath), 0xff0000), own = inkOf(importedPage(sizedPath), 0x0000ff);
    EXPECT_NEAR(big.box.height(), own.box.height() * 1.5, 2);
    EXPECT_EQ(big.box.bottom(), own.box.bottom());
}

// Along a curve (a half circle), each glyph's middle lies on the path at its middle's
// distance along the text from the start offset, the glyph upright on the path there, and
// glyphs whose middle falls before the path's start are not drawn. The test font's letters
// advance 0.6 of the size, their box's middle 0.35 of it above the baseline.
TEST(SvgTextLayout, GlyphMiddlesOnACurveAtTheirAdvance)
{
    ensureGuiApp();
    constexpr double radius = 120, cx = 160, cy = 170, size = 30, advance = 0.6 * size;
    const QRgb colors[] = {0xff0000, 0x0000ff, 0x00c000, 0xff00ff, 0x00c0c0, 0x808000};
    const char *letters = "HIHIHI";
    const double arc = M_PI * radius, text = 6 * advance;
    struct Case {
        const char *attributes;
        double start;   // where the text starts along the path
    };
    const Case cases[] = {{R"(startOffset="0")", 0},
                          {R"(startOffset="40")", 40},
                          {R"(startOffset="25%")", arc / 4},
                          {R"(startOffset="50%" text-anchor="middle")", arc / 2 - text / 2},
                          {R"(startOffset="100%" text-anchor="end")", arc - text},
                          {R"(text-anchor="middle")", -text / 2}};
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attributes);
        QByteArray spans;
        for (int i = 0; i < 6; ++i)
            spans += formatC(R"(<tspan fill="#%06x">%c</tspan>)", colors[i], letters[i]).toUtf8();
        const QString path = dir.filePath(QStringLiteral("curve.svg"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(formatC(R"(<svg xmlns="http://www.w3.org/2000/svg" width="320" height="200" )"
                           R"(font-family="Vek Test Ideographs" font-size="%g">)"
                           R"(<path id="p" d="M40 170 A120 120 0 0 1 280 170" fill="none"/>)"
                           R"(<text><textPath href="#p" %s>%s</textPath></text></svg>)",
                           size, c.attributes, spans.constData())
                       .toUtf8());
        file.close();
        const QImage page = importedPage(path);
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            const Ink ink = inkOf(page, colors[i]);
            const double middle = c.start + (i + 0.5) * advance;
            if (middle < 0) {
                EXPECT_EQ(ink.pixels, 0);
                continue;
            }
            ASSERT_GT(ink.pixels, 0);
            // The point at that distance along the circle, clockwise from its left end, and
            // the direction of travel there; the box's middle lies above it on the glyph.
            const double angle = M_PI + middle / radius;
            const double tx = -std::sin(angle), ty = std::cos(angle);
            const QPointF expected(cx + radius * std::cos(angle) + ty * 0.35 * size,
                                   cy + radius * std::sin(angle) - tx * 0.35 * size);
            const QPointF actual((ink.box.left() + ink.box.right() + 1) / 2.0,
                                 (ink.box.top() + ink.box.bottom() + 1) / 2.0);
            EXPECT_LT(std::hypot(actual.x() - expected.x(), actual.y() - expected.y()), 1.6)
                << "expected " << expected.x() << ", " << expected.y() << "; got " << actual.x() << ", " << actual.y();
        }
    }
}

namespace {

QImage importedText(const QByteArray &content)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("text.svg"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="200" font-family="DejaVu Sans" font-size="40">)"
        + content + "</svg>");
    file.close();
    return importedPage(path);
}

}   // namespace

// The baseline keywords put the named baseline of the font on the text's y: an H (on the
// alphabetic baseline, nothing below it) moves down by the height of that baseline above
// the alphabetic one. DejaVu Sans: ascender 0.928 and descender 0.236 of the size, x-height
// 0.547; the hanging baseline at 0.8 of the ascender. dominant-baseline sets it for the
// text, alignment-baseline for a span.
TEST(SvgTextLayout, BaselineKeywordsAlignTheirBaselineOnY)
{
    ensureGuiApp();
    const int alphabetic =
        inkOf(importedText(R"(<text x="20" y="100" fill="#ff0000">H</text>)"), 0xff0000).box.bottom();
    const struct {
        const char *keyword;
        double shift;   // in em
    } cases[] = {{"alphabetic", 0},           {"central", (0.928 - 0.236) / 2}, {"middle", 0.547 / 2},
                 {"hanging", 0.8 * 0.928},    {"text-before-edge", 0.928},      {"text-after-edge", -0.236},
                 {"mathematical", 0.928 / 2}, {"ideographic", -0.236}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keyword);
        const QImage dominant = importedText(
            formatC(R"(<text x="20" y="100" fill="#ff0000" dominant-baseline="%s">H</text>)", c.keyword).toUtf8());
        EXPECT_NEAR(inkOf(dominant, 0xff0000).box.bottom() - alphabetic, c.shift * 40, 1.5);
        const QImage aligned = importedText(
            formatC(
                R"(<text x="20" y="100" fill="#ff0000">H<tspan fill="#0000ff" alignment-baseline="%s">H</tspan></text>)",
                c.keyword)
                .toUtf8());
        EXPECT_EQ(inkOf(aligned, 0xff0000).box.bottom(), alphabetic);
        EXPECT_NEAR(inkOf(aligned, 0x0000ff).box.bottom() - alphabetic, c.shift * 40, 1.5);
    }
}

// Small capitals of a face that has its own (Roboto): a lowercase letter is drawn as its
// capital as tall as the font's lowercase letters (rsvg-convert draws the face's small
// capitals that tall), and the text after it goes on from the smaller glyph's end.
TEST(SvgTextLayout, SmallCapitals)
{
    ensureGuiApp();
    const QImage page = importedText(
        R"(<text x="20" y="100" fill="#ff0000" font-family="Roboto" font-variant="small-caps">H<tspan fill="#0000ff">hh</tspan><tspan fill="#00c000" font-variant="normal">H<tspan fill="#ff00ff">x</tspan></tspan></text>)");
    const Ink capital = inkOf(page, 0xff0000), small = inkOf(page, 0x0000ff), after = inkOf(page, 0x00c000),
              lowercase = inkOf(page, 0xff00ff);
    ASSERT_GT(small.pixels, 0);
    ASSERT_GT(lowercase.pixels, 0);
    EXPECT_NEAR(small.box.height(), lowercase.box.height(), 1.5);
    EXPECT_EQ(small.box.bottom(), capital.box.bottom());
    // The next H begins as far after the small capitals as they begin after the first H.
    EXPECT_NEAR(after.box.left() - small.box.right(), small.box.left() - capital.box.right(), 2);
}

// Letters of a joining script placed apart keep the forms they have in their word, and the
// word keeps its place: a y that moves its last letter (the leftmost) down leaves the word's
// width and ink as they were, a dx on that letter moves it alone; the same in a line
// running right to left.
TEST(SvgTextLayout, JoinedLettersPlacedApartKeepTheirFormsAndPlaces)
{
    ensureGuiApp();
    struct Case {
        const char *line, *placed;
        int leftShift;
        bool movedDown;
    };
    const Case cases[] = {
        {R"(x="20")", R"(y="100 100 100 100 110")", 0, true},
        {R"(x="20")", R"(y="100" dx="0 0 0 0 -15")", -15, false},
        {R"(x="200" direction="rtl")", R"(y="100 100 100 100 110")", 0, true},
        {R"(x="200" direction="rtl")", R"(y="100" dx="0 0 0 0 -15")", -15, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.line) + " " + c.placed);
        const QByteArray text = QByteArray(R"(<text fill="#0000ff" )") + c.line + " ";
        const Ink whole = inkOf(importedText(text + R"(y="100">مرحبا</text>)"), 0x0000ff);
        const Ink placed = inkOf(importedText(text + c.placed + R"(>مرحبا</text>)"), 0x0000ff);
        ASSERT_GT(whole.pixels, 0);
        EXPECT_NEAR(placed.box.left(), whole.box.left() + c.leftShift, EdgeTolerance);
        EXPECT_NEAR(placed.box.right(), whole.box.right(), EdgeTolerance);
        EXPECT_EQ(placed.box.bottom() > whole.box.bottom(), c.movedDown);
        EXPECT_NEAR(placed.pixels, whole.pixels, whole.pixels * 0.05);
    }
}

// A text length widens or narrows the spacing between the characters so that the text
// reaches that length from the first one's start to the last one's end: drawn as
// rsvg-convert draws the same text with that letter spacing. The test font's letters
// advance 0.6 of the size: "HIHIH" at 30 advances 90, its five letters four gaps apart.
TEST(SvgTextLayout, TextLengthSpacesTheCharacters)
{
    ensureGuiApp();
    struct Case {
        const char *length;
        const char *spacing;   // (length - 90) / 4
    };
    const Case cases[] = {{"200", "27.5"}, {"60", "-7.5"}, {"90", "0"}};
    QTemporaryDir dir;
    const auto written = [&](const QString &name, const QByteArray &attributes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="100" )"
                   R"(font-family="Vek Test Ideographs" font-size="30"><text x="20" y="60" fill="#0000ff" )"
                   + attributes + ">HIHIH</text></svg>");
        return path;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        const Ink expected = inkOf(
            renderWithRsvg(written(QStringLiteral("spaced.svg"), QByteArray("letter-spacing=\"") + c.spacing + "\"")),
            0x0000ff);
        const Ink actual = inkOf(
            importedPage(written(QStringLiteral("length.svg"), QByteArray("textLength=\"") + c.length + "\"")),
            0x0000ff);
        ASSERT_GT(expected.pixels, 0);
        EXPECT_NEAR(actual.box.left(), expected.box.left(), EdgeTolerance);
        EXPECT_NEAR(actual.box.right(), expected.box.right(), EdgeTolerance);
        EXPECT_NEAR(actual.pixels, expected.pixels, expected.pixels * InkTolerance + InkPixelTolerance);
    }
}
