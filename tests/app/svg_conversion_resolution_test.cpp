// An SVG drawing converted from the command line makes its pictures (a mask, a blurred
// element, a pattern fill) at the resolution it is written at: a hard edge inside a picture
// stays about a pixel wide in a PNG of any width, a blurred edge keeps its share of the
// image, and a PDF holds the pictures at the resolution it holds all pixels at.
#include "platform/graphics/graphics_context.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A page of 100 by 100 points: a masked band whose mask ends at x 45.3 (rows 5 to 30), a
// band blurred by a deviation of 2 points whose left edge is at x 20 (rows 40 to 60), and a
// band filled by a pattern of stripes 5.3 points wide every 10 points (rows 70 to 95).
constexpr char Drawing[] = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
  <mask id="m" maskUnits="userSpaceOnUse" x="0" y="0" width="100" height="100">
    <rect x="5" y="5" width="40.3" height="25" fill="white"/>
  </mask>
  <rect x="5" y="5" width="90" height="25" fill="#00f" mask="url(#m)"/>
  <filter id="f" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="2"/></filter>
  <rect x="20" y="40" width="60" height="20" fill="#00f" filter="url(#f)"/>
  <pattern id="p" width="10" height="10" patternUnits="userSpaceOnUse">
    <rect width="5.3" height="10" fill="#00f"/>
  </pattern>
  <rect x="5" y="70" width="90" height="25" fill="url(#p)"/>
</svg>
)svg";

// Runs the program's conversion of the drawing into `output` with the given options.
bool convert(const QTemporaryDir &dir, const QString &output, const QStringList &options)
{
    const QString input = dir.filePath(QStringLiteral("drawing.svg"));
    QFile file(input);
    if (!file.exists() && (!file.open(QIODevice::WriteOnly) || file.write(Drawing) < 0))
        return false;
    file.close();
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), dir.path());
    environment.remove(QStringLiteral("DISPLAY"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VEK_PROGRAM),
                  QStringList{QStringLiteral("--export"), dir.filePath(output), input} + options);
    return program.waitForFinished(60000) && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
}

// Pixels of the row at `y` (points) between `from` and `to` (points) that are partly blue on
// white: neither white nor the full blue, within a tenth of either.
int partlyBluePixels(const QImage &image, double y, double from, double to)
{
    const double pixelsPerPoint = image.width() / 100.0;
    int partly = 0;
    for (int x = int(from * pixelsPerPoint); x < int(to * pixelsPerPoint); ++x) {
        const int red = qRed(image.pixel(x, int(y * pixelsPerPoint)));
        partly += red > 25 && red < 230;
    }
    return partly;
}

}   // namespace

TEST(SvgConversionResolution, PngPicturesFollowTheWidthWritten)
{
    QTemporaryDir dir;
    struct Conversion {
        int width;
        double blurredShare = 0;
    } conversions[] = {{400}, {1600}};
    for (Conversion &c : conversions) {
        SCOPED_TRACE(c.width);
        const QString name = QStringLiteral("w%1.png").arg(c.width);
        ASSERT_TRUE(convert(dir, name,
                            {QStringLiteral("--width"), QString::number(c.width), QStringLiteral("--background"),
                             QStringLiteral("white")}));
        const QImage image(dir.filePath(name));
        ASSERT_EQ(image.size(), QSize(c.width, c.width));
        // The mask's edge, and the 18 edges of the pattern's stripes, about a pixel wide each.
        EXPECT_LE(partlyBluePixels(image, 17.5, 30, 60), 2);
        EXPECT_LE(partlyBluePixels(image, 82.5, 5, 95), 18 * 2);
        // The blur spreads its edge over 2.56 deviations (a tenth to nine tenths of the blue).
        c.blurredShare = double(partlyBluePixels(image, 50, 5, 35)) / c.width;
        EXPECT_NEAR(c.blurredShare, 2.56 * 2 / 100, 0.01);
    }
    EXPECT_NEAR(conversions[0].blurredShare, conversions[1].blurredShare, 0.005);
}

TEST(SvgConversionResolution, PdfHoldsThePicturesAtItsOwnResolution)
{
    QTemporaryDir dir;
    ASSERT_TRUE(convert(dir, QStringLiteral("drawing.pdf"), {}));
    QProcess list;
    list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), dir.filePath(QStringLiteral("drawing.pdf"))});
    ASSERT_TRUE(list.waitForFinished(30000));
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    const QStringList lines = QString::fromLatin1(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    int pictures = 0;
    for (const QString &line : lines.mid(2)) {
        const QStringList columns = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        ASSERT_GE(columns.size(), 14) << line.toStdString();
        SCOPED_TRACE(line.toStdString());
        const double dpi = VectorOutputPixelsPerPoint * 72;
        EXPECT_NEAR(columns[12].toDouble(), dpi, 3);
        EXPECT_NEAR(columns[13].toDouble(), dpi, 3);
        ++pictures;
    }
    EXPECT_GE(pictures, 3);
}
