// BitmapRep: the kept formats and what they report, sample access, CMYK buffers.
#include "platform/image/bitmap_rep.h"

#include <QBuffer>

#include <gtest/gtest.h>

// Each case gives a source format and what the rep built from it is expected to report: sample
// count, alpha, premultiplication and colour space name.
TEST(BitmapRep, ReportsLayoutOfEachKeptFormat)
{
    struct Case {
        QImage::Format source;
        int samples;
        bool alpha;
        bool premultiplied;
        const char *space;
    };
    const Case cases[] = {
        {QImage::Format_Grayscale8, 1, false, false, "NSDeviceWhiteColorSpace"},
        {QImage::Format_RGB32, 3, false, false, "NSDeviceRGBColorSpace"},
        {QImage::Format_ARGB32, 4, true, false, "NSDeviceRGBColorSpace"},
        {QImage::Format_ARGB32_Premultiplied, 4, true, true, "NSDeviceRGBColorSpace"},
        {QImage::Format_Mono, 1, false, false, "NSDeviceWhiteColorSpace"},
    };
    // Every format is expected to report 8 bits per sample, so bits per pixel is 8 × samples.
    // RGB32 reports 24 even though Qt stores each of its pixels in 4 bytes, and Mono reports one
    // 8-bit grey sample rather than one bit.
    for (const Case &c : cases) {
        QImage image(5, 3, c.source);
        image.fill(0);
        const BitmapRep rep(image);
        // SCOPED_TRACE adds the format's enum value to any failure message from the checks below.
        SCOPED_TRACE(c.source);
        EXPECT_EQ(rep.pixelsWide(), 5);
        EXPECT_EQ(rep.pixelsHigh(), 3);
        EXPECT_EQ(rep.bitsPerSample(), 8);
        EXPECT_EQ(rep.samplesPerPixel(), c.samples);
        EXPECT_EQ(rep.bitsPerPixel(), 8 * c.samples);
        EXPECT_EQ(rep.hasAlpha(), c.alpha);
        EXPECT_EQ(rep.isAlphaPremultiplied(), c.premultiplied);
        // Only a lower bound on the row length is checked, since rows may be padded beyond width ×
        // samples.
        EXPECT_GE(rep.bytesPerRow(), 5 * c.samples);
        EXPECT_EQ(rep.colorSpaceName(), QLatin1String(c.space));
    }
    // A default-constructed rep is null and reports no samples.
    EXPECT_TRUE(BitmapRep().isNull());
    EXPECT_EQ(BitmapRep().samplesPerPixel(), 0);
}

// Palette images read from PNG keep their table's colours and transparency at every depth;
// only a grey table without transparency becomes one grey sample.
TEST(BitmapRep, PaletteImagesKeepTheirColoursAndTransparency)
{
    struct Case {
        const char *name;
        QImage::Format format;
        QList<QRgb> table;
        int samples;
    };
    const Case cases[] = {
        {"1-bit red and transparent", QImage::Format_Mono, {qRgba(0, 0, 0, 0), qRgb(220, 20, 30)}, 4},
        {"1-bit blue and yellow", QImage::Format_Mono, {qRgb(10, 20, 200), qRgb(250, 240, 0)}, 3},
        {"1-bit black and white", QImage::Format_Mono, {qRgb(0, 0, 0), qRgb(255, 255, 255)}, 1},
        {"8-bit red and transparent", QImage::Format_Indexed8, {qRgba(0, 0, 0, 0), qRgb(220, 20, 30)}, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Index 0 fills the whole image and the single pixel at (3, 1) takes index 1, so the reads
        // below check each table entry once.
        QImage source(8, 2, c.format);
        source.setColorTable(c.table);
        source.fill(0);
        source.setPixel(3, 1, 1);
        // Saving to PNG and reading back gives the image as Qt's PNG reader produces it. The
        // format assertion makes sure the palette format survived; without it the case would not
        // test palette handling.
        QByteArray png;
        QBuffer buffer(&png);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && source.save(&buffer, "PNG"));
        const QImage read = QImage::fromData(png, "PNG");
        ASSERT_EQ(read.format(), c.format);
        const BitmapRep rep(read);
        EXPECT_EQ(rep.samplesPerPixel(), c.samples);
        const QImage shown = rep.toQImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(shown.pixel(3, 1), c.table[1]);
        EXPECT_EQ(qAlpha(shown.pixel(0, 0)), qAlpha(c.table[0]));
        // The full colour is compared only for an opaque entry; for the transparent one just the
        // alpha is checked.
        if (qAlpha(c.table[0]) == 255) {
            EXPECT_EQ(shown.pixel(0, 0), c.table[0]);
        }
    }
}

TEST(BitmapRep, SamplesAreInRgbaOrderCountedFromTheTopLeft)
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixelColor(1, 0, QColor(10, 20, 30, 40));   // top right
    BitmapRep rep(image);
    // getPixel fills one unsigned value per sample, here red, green, blue and alpha. The colour
    // values come back as set, not scaled by the alpha of 40.
    unsigned int s[4];
    rep.getPixel(s, 1, 0);
    EXPECT_EQ((std::vector<unsigned>(s, s + 4)), (std::vector<unsigned>{10, 20, 30, 40}));
    rep.getPixel(s, 1, 1);
    EXPECT_EQ(s[3], 0u);

    const unsigned int red[4] = {255, 0, 0, 255};
    // y grows downward, so (0, 1) is the bottom row of this 2-pixel-high image, and toQImage is
    // read at the same coordinates.
    rep.setPixel(red, 0, 1);   // bottom left
    EXPECT_EQ(rep.toQImage().pixelColor(0, 1), QColor(255, 0, 0));
    // A write outside the image is expected to change nothing, and a read outside it to give zero
    // in all four samples.
    rep.setPixel(red, 7, 7);   // outside: ignored
    rep.getPixel(s, -1, 0);
    EXPECT_EQ(s[0] + s[1] + s[2] + s[3], 0u);
}

TEST(BitmapRep, CmykBufferHoldsFiveSamplesAndPreviewsWithThePlainFormula)
{
    // With alpha each pixel holds five 8-bit samples, so a 3-pixel row is 3 × 5 = 15 bytes with no
    // padding. The rep has no QImage behind it, so image() is null.
    BitmapRep rep = BitmapRep::cmykBitmap(3, 2, true);
    ASSERT_TRUE(rep.isCMYK());
    EXPECT_EQ(rep.samplesPerPixel(), 5);
    EXPECT_EQ(rep.bytesPerRow(), 15);
    EXPECT_TRUE(rep.hasAlpha());
    EXPECT_EQ(rep.colorSpaceName(), QLatin1String("NSDeviceCMYKColorSpace"));
    EXPECT_TRUE(rep.image().isNull());

    const unsigned int magentaHalfBlack[5] = {0, 255, 0, 128, 255};
    rep.setPixel(magentaHalfBlack, 2, 1);
    unsigned int s[5];
    rep.getPixel(s, 2, 1);
    EXPECT_EQ((std::vector<unsigned>(s, s + 5)), (std::vector<unsigned>{0, 255, 0, 128, 255}));
    // The expected preview matches (255 − C) × (255 − K) / 255 per channel: red and blue are 255 ×
    // 127 / 255 = 127, and full magenta takes green to 0.
    const QColor preview = rep.toQImage().pixelColor(2, 1);
    EXPECT_EQ(preview.red(), 127);
    EXPECT_EQ(preview.green(), 0);
    EXPECT_EQ(preview.blue(), 127);
    EXPECT_EQ(rep.toQImage().pixelColor(0, 0).alpha(), 0) << "a new CMYK bitmap is transparent";

    // Without alpha there are four samples, and a zero width gives a null rep.
    EXPECT_EQ(BitmapRep::cmykBitmap(2, 2, false).samplesPerPixel(), 4);
    EXPECT_TRUE(BitmapRep::cmykBitmap(0, 2, false).isNull());
}
