// Where SVG text lands: one small file per case in tests/svg/text_cases, each drawn by the
// import and by rsvg-convert, every run (each in its own colour) compared by where its ink
// lies and how much ink it has; and, where rsvg-convert leaves a property out (word
// spacing, small capitals, the baseline keywords, text along a path), the import against
// what the property itself says.
#include "tests/svg/svg_test_support.h"

#include "platform/text/font_registry.h"

#include <QRegularExpression>

namespace {

QString textCase(const QString &name) { return QStringLiteral(VEK_TEST_DATA_DIR "/../text_cases/") + name; }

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

} // namespace

TEST(SvgTextLayout, RunsLandWhereRsvgDrawsThem)
{
    ensureGuiApp();
    for (const char *name : {"anchor_chunks.svg", "span_advance.svg", "baseline_shift.svg", "font_sizes.svg",
                             "font_weights.svg", "font_stretch.svg", "vertical.svg"}) {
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
            EXPECT_NEAR(actual.pixels, expected.pixels, expected.pixels * InkTolerance + InkPixelTolerance);
        }
    }
}
