// CMYK TIFF and JPEG files: inks kept through a round trip, readable by other readers.
#include "platform/image/cmyk_files.h"
#include "platform/image/image_file.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>

namespace {

// 8 x 4: the top-left pixel pure cyan, the bottom-right K only, the rest magenta + yellow;
// alpha falls from left to right when present.
BitmapRep cmykPicture(bool alpha)
{
    // The fifth sample, alpha, falls by 30 per column, from 255 at x = 0 to 45 at x = 7. The two
    // marked pixels overwrite the inks but keep that alpha.
    BitmapRep rep = BitmapRep::cmykBitmap(8, 4, alpha);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            unsigned s[5] = {0, 200, 100, 0, 255u - unsigned(x) * 30};
            if (x == 0 && y == 0)
                s[0] = 255, s[1] = s[2] = 0;
            if (x == 7 && y == 3)
                s[0] = s[1] = s[2] = 0, s[3] = 255;
            rep.setPixel(s, x, y);
        }
    return rep;
}

std::vector<unsigned> samples(const BitmapRep &rep, int x, int y)
{
    // The vector is sized from the rep, so it holds four samples for plain CMYK and five with
    // alpha.
    std::vector<unsigned> s(size_t(rep.samplesPerPixel()));
    rep.getPixel(s.data(), x, y);
    return s;
}

QImage readWithQt(const QByteArray &data)
{
    // The file is read through Qt's own image reader rather than readImageData, to check what a
    // reader other than this code makes of it.
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).read();
}

}   // namespace

TEST(CmykFiles, TiffKeepsEveryInkAndAlphaExactly)
{
    BitmapRep source = cmykPicture(true);
    // 8 × 4 pixels over 4 × 2 points is 2 pixels per point, so 2 × 72 = 144 pixels per inch. The
    // read-back width of 4 points confirms it.
    source.setSize(Size{4, 2});   // 144 dpi
    const QByteArray tiff = encodeBitmap(source, BitmapCodec::Tiff);
    ASSERT_FALSE(tiff.isEmpty());
    const Image image = readImageData(tiff);
    const BitmapRep back = image.bitmap();
    ASSERT_TRUE(back.isCMYK());
    ASSERT_EQ(back.samplesPerPixel(), 5);
    // The test demands exact equality of every ink and the alpha at every pixel.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(samples(back, x, y), samples(source, x, y)) << x << "," << y;
    EXPECT_NEAR(image.size().width, 4, 0.01);

    const QImage asRgb = readWithQt(tiff);
    ASSERT_FALSE(asRgb.isNull());
    const QColor cyan = asRgb.pixelColor(0, 0);
    EXPECT_LT(cyan.red(), 30);
    EXPECT_GT(cyan.green(), 220);
    EXPECT_GT(cyan.blue(), 220);

    // A TIFF written from an RGB rep is expected to be refused by the CMYK decoder, and the CMYK
    // encoder to give empty data for an RGB rep.
    EXPECT_EQ(decodeCmykTiff(encodeBitmap(BitmapRep(QImage(2, 2, QImage::Format_RGB32)), BitmapCodec::Tiff)).isNull(),
              true)
        << "RGB TIFFs are left to Qt";
    EXPECT_TRUE(encodeCmykTiff(BitmapRep(QImage(2, 2, QImage::Format_RGB32))).isEmpty());
}

TEST(CmykFiles, JpegUsesTheAdobeConventionOtherReadersExpect)
{
    const BitmapRep source = cmykPicture(false);
    // JPEG is lossy even at quality 1.0, so inks are compared within 12. The source has no alpha,
    // so four samples come back.
    const QByteArray jpeg = encodeBitmap(source, BitmapCodec::Jpeg, 1.0f);
    ASSERT_FALSE(jpeg.isEmpty());
    const BitmapRep back = readImageData(jpeg).bitmap();
    ASSERT_TRUE(back.isCMYK());
    ASSERT_EQ(back.samplesPerPixel(), 4);
    const std::vector<unsigned> middle = samples(back, 4, 1);
    EXPECT_NEAR(int(middle[1]), 200, 12);
    EXPECT_NEAR(int(middle[2]), 100, 12);
    // Cyan and black should stay near zero in the magenta + yellow area.
    EXPECT_LE(middle[0] + middle[3], 20u);

    // Qt reads it as RGB through its own JPEG reader: magenta + yellow is a red-orange,
    // not the inverted colour.
    const QImage asRgb = readWithQt(jpeg);
    ASSERT_FALSE(asRgb.isNull());
    const QColor c = asRgb.pixelColor(4, 1);
    EXPECT_GT(c.red(), 200);
    EXPECT_LT(c.green(), 100);

    // An RGB JPEG and malformed data must both give a null result from the CMYK decoders.
    EXPECT_TRUE(
        decodeCmykJpeg(encodeBitmap(BitmapRep(QImage(2, 2, QImage::Format_RGB32)), BitmapCodec::Jpeg)).isNull());
    EXPECT_TRUE(decodeCmykJpeg("\xff\xd8 truncated").isNull());
    EXPECT_TRUE(decodeCmykTiff(QByteArray("II*\0\x08\0\0\0 truncated", 18)).isNull());
}
