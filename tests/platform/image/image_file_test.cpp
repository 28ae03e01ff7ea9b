// Image files: round trips through every written format with orientation kept,
// multi-image files, JPEG 2000, icon files, PDF, atomic writes.
#include "platform/image/image_file.h"

#include "platform/image/icns_file.h"
#include "platform/image/jpeg2000.h"
#include "tests/platform/pdf/pdf_fixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// 8 x 6 pixels, left half red and right half blue in the top row band, green below; the
// bottom-right pixel is half transparent when withAlpha is set.
QImage patternImage(bool withAlpha)
{
    QImage image(8, 6, withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(Qt::green);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 2; ++y)
            image.setPixelColor(x, y, x < 4 ? QColor(Qt::red) : QColor(Qt::blue));
    if (withAlpha)
        image.setPixelColor(7, 5, QColor(0, 255, 0, 128));
    return image;
}

// Every channel, alpha included, must be within the tolerance; a tolerance of zero demands an
// exact match.
bool closeTo(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

}   // namespace

TEST(ImageFile, RoundTripsEveryWrittenFormatUprightAndUnmirrored)
{
    struct Case {
        BitmapCodec codec;
        bool alpha;
        int tolerance;
    };
    // Only JPEG, being lossy, has a tolerance, and BMP and JPEG are tested without alpha.
    const Case cases[] = {{BitmapCodec::Png, true, 0},
                          {BitmapCodec::Tiff, true, 0},
                          {BitmapCodec::Bmp, false, 0},
                          {BitmapCodec::Jpeg2000, true, 0},
                          {BitmapCodec::Jpeg, false, 40}};
    for (const Case &c : cases) {
        SCOPED_TRACE(bitmapCodecRow(c.codec).qtName);
        const QImage source = patternImage(c.alpha);
        // JPEG, the one case with a tolerance, is written at quality 0.9; the other codecs get -1.
        const QByteArray data = encodeBitmap(BitmapRep(source), c.codec, c.tolerance ? 0.9f : -1);
        ASSERT_FALSE(data.isEmpty());
        const Image image = readImageData(data);
        ASSERT_TRUE(image.isValid());
        const QImage back = image.bitmap().toQImage();
        ASSERT_EQ(back.size(), QSize(8, 6));
        // Red top left, blue top right and green bottom left catch a vertical flip, which would
        // swap red and green, and a horizontal mirror, which would swap red and blue.
        EXPECT_TRUE(closeTo(back.pixelColor(0, 0), Qt::red, c.tolerance)) << "top left";
        EXPECT_TRUE(closeTo(back.pixelColor(7, 0), Qt::blue, c.tolerance)) << "top right";
        EXPECT_TRUE(closeTo(back.pixelColor(0, 5), Qt::green, c.tolerance)) << "bottom left";
        if (c.alpha) {
            // The half-transparent pixel's alpha of 128 must come back exactly.
            EXPECT_EQ(back.pixelColor(7, 5).alpha(), 128);
        }
    }
    // Encoding a null rep gives empty data.
    EXPECT_TRUE(encodeBitmap(BitmapRep(), BitmapCodec::Png).isEmpty());
}

TEST(ImageFile, TheResolutionInTheFileGivesTheSizeInPoints)
{
    BitmapRep rep(patternImage(false));
    // With no size set, the 8 × 6 pixels read back as 8 × 6 points, one pixel per point.
    EXPECT_EQ(readImageData(encodeBitmap(rep, BitmapCodec::Png)).size(), (Size{8, 6}));
    // Halving the size to 4 × 3 points doubles the resolution, which both PNG and TIFF must store
    // and give back.
    rep.setSize(Size{4, 3});   // 144 dpi
    for (const BitmapCodec codec : {BitmapCodec::Png, BitmapCodec::Tiff}) {
        const Size size = readImageData(encodeBitmap(rep, codec)).size();
        EXPECT_NEAR(size.width, 4, 0.01) << bitmapCodecRow(codec).qtName;
        EXPECT_NEAR(size.height, 3, 0.01) << bitmapCodecRow(codec).qtName;
    }
}

TEST(ImageFile, ReadsGif)
{
    // A 1 x 1 GIF whose one pixel is the first palette entry, white.
    const QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                         ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                         35);
    // readImageData must accept GIF, though GIF is not among the written formats tested above.
    const Image image = readImageData(gif);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.bitmap().toQImage().pixelColor(0, 0), QColor(Qt::white));
}

TEST(ImageFile, JpegTwoThousandKeepsGreyAndCompressesOnRequest)
{
    QImage grey(40, 30, QImage::Format_Grayscale8);
    // The cast wraps values past 255: x = 39, y = 29 gives 263 and stores 7. The ramp therefore
    // has sharp steps that lossless coding must still keep.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            grey.scanLine(y)[x] = uchar(x * 6 + y);
    // With no rate given, the round trip must be exact and keep the Grayscale8 format.
    const QByteArray lossless = encodeJpeg2000(grey);
    const QImage back = decodeJpeg2000(lossless);
    ASSERT_EQ(back.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(back, grey);

    QImage noisy(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            noisy.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) * 4 % 256));
    // A rate of 0.1 must shrink this noisy image to under a quarter of its default encoding.
    EXPECT_LT(encodeJpeg2000(noisy, 0.1f).size(), encodeJpeg2000(noisy).size() / 4);
    // Malformed data of either kind gives a null image.
    EXPECT_TRUE(decodeJpeg2000("\xff\x4f\xff\x51 broken").isNull());
    EXPECT_TRUE(decodeJpeg2000("not jpeg 2000").isNull());
}

TEST(ImageFile, WrittenIconFilesReadBackMemberByMember)
{
    QImage big(256, 256, QImage::Format_ARGB32);
    big.fill(Qt::transparent);
    QImage small(16, 16, QImage::Format_ARGB32);
    small.fill(QColor(200, 0, 0, 255));
    small.setPixelColor(15, 0, QColor(0, 0, 200, 0));   // a transparent top-right pixel
    // Scaling the 16 × 16 image to 32 × 32 turns its one transparent top-right pixel into a 2 × 2
    // block, which the one-bit check below relies on.
    QImage medium = small.scaled(32, 32);
    const BitmapRep s(small), m(medium), b(big);

    // Colour members are paired with masks at 16 and 32 pixels, plus a one-bit icon and a PNG at
    // 256. The file is then read back through readImageData.
    IcnsFile icns;
    icns.addMember("is32", IcnsFile::packedRgbData(s, 16));
    icns.addMember("s8mk", IcnsFile::alphaMaskData(s, 16));
    icns.addMember("il32", IcnsFile::packedRgbData(m, 32));
    icns.addMember("l8mk", IcnsFile::alphaMaskData(m, 32));
    icns.addMember("ICN#", IcnsFile::oneBitIconAndMask(m));
    icns.addMember("ic08", IcnsFile::pngData(b, 256));
    const QByteArray bytes = icns.bytes();

    const Image image = readImageData(bytes);
    ASSERT_TRUE(image.isValid());
    std::vector<int> sides;
    // The read-back representations must include both the 16 and the 256 side.
    for (const ImageRep &rep : image.representations())
        sides.push_back(rep.pixelsWide());
    EXPECT_NE(std::find(sides.begin(), sides.end(), 16), sides.end());
    EXPECT_NE(std::find(sides.begin(), sides.end(), 256), sides.end());
    for (const ImageRep &rep : image.representations()) {
        if (rep.pixelsWide() != 16)
            continue;
        const QImage px = rep.toQImage();
        EXPECT_EQ(px.pixelColor(0, 0), QColor(200, 0, 0));
        EXPECT_EQ(px.pixelColor(15, 0).alpha(), 0) << "the mask applies, top row first";
    }

    // The 16-pixel rep asked for at 32 gives empty data.
    EXPECT_TRUE(IcnsFile::packedRgbData(s, 32).isEmpty()) << "a member must have its exact size";
    // At 32 × 32 and one bit per pixel, icon and mask take 128 bytes each. Byte 0 holds the top
    // row's first 8 pixels, all set, and byte 3 its last 8, where 0xfc leaves pixels 30 and 31
    // clear. The icon half must equal the mask half.
    const QByteArray bits = IcnsFile::oneBitIconAndMask(m);
    ASSERT_EQ(bits.size(), 256);
    EXPECT_EQ(uchar(bits[0]), 0xffu);
    EXPECT_EQ(uchar(bits[3]), 0xfcu) << "the two transparent top-right pixels are clear";
    EXPECT_EQ(bits.left(128), bits.mid(128));
}

TEST(ImageFile, PackedRgbRunsDecodeToThePixels)
{
    // A run of 20 equal bytes then 3 different ones, per channel.
    QImage image(23, 1, QImage::Format_RGB32);
    // Only the top row differs: 20 nines, then 1, 2 and 3. It is copied into a 23 × 23 square
    // because a member must match its side exactly.
    image.fill(qRgb(9, 9, 9));
    image.setPixel(20, 0, qRgb(1, 1, 1));
    image.setPixel(21, 0, qRgb(2, 2, 2));
    image.setPixel(22, 0, qRgb(3, 3, 3));
    QImage square(23, 23, QImage::Format_RGB32);
    square.fill(qRgb(9, 9, 9));
    for (int x = 20; x < 23; ++x)
        square.setPixel(x, 0, image.pixel(x, 0));
    const QByteArray packed = IcnsFile::packedRgbData(BitmapRep(square), 23, true);
    // Four zero bytes come before the runs.
    EXPECT_EQ(packed.left(4), QByteArray(4, '\0'));
    // First channel: the first 20 nines... the run of 20 repeats (0x80 + 17), then literals.
    EXPECT_EQ(uchar(packed[4]), 0x80u + 17);
    EXPECT_EQ(uchar(packed[5]), 9u);
    EXPECT_EQ(uchar(packed[6]), 2u);   // three literals follow
    EXPECT_EQ(packed.mid(7, 3), QByteArray("\x01\x02\x03", 3));
}

TEST(ImageFile, ReadsThePdfFirstPageAsVectorRepresentation)
{
    // A PDF gives one representation holding a PDF document, which reports the first page's
    // 200-pixel width.
    const Image image = readImageData(handMadeTextPdf());
    ASSERT_EQ(image.representations().size(), 1u);
    EXPECT_TRUE(image.representations()[0].pdfDocument());
    EXPECT_EQ(image.representations()[0].pixelsWide(), 200);
    QString error;
    // A PDF header with no usable body fails with an error message. Data that is neither image nor
    // PDF, and a missing file, also fail.
    EXPECT_FALSE(readImageData("%PDF-1.4 nothing", &error).isValid());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(readImageData("neither image nor pdf", &error).isValid());
    EXPECT_FALSE(readImageFile(QStringLiteral("/nonexistent/x.png")).isValid());
}

TEST(ImageFile, WritingReplacesAFileOnlyWithACompleteNewOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.png");
    // A valid file is written first and its bytes kept, so the failed write can be checked to
    // leave it untouched.
    ASSERT_TRUE(writeBitmapFile(BitmapRep(patternImage(true)), path, BitmapCodec::Png));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    // A null rep cannot be encoded, so the write fails and the old file must remain byte for byte.
    EXPECT_FALSE(writeBitmapFile(BitmapRep(), path, BitmapCodec::Png));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // A path in a missing directory also fails, and the original file still reads back with its
    // red top-left pixel.
    EXPECT_FALSE(writeBitmapFile(BitmapRep(patternImage(true)), dir.filePath("missing/x.png"), BitmapCodec::Png));
    EXPECT_EQ(readImageFile(path).bitmap().toQImage().pixelColor(0, 0), QColor(Qt::red));
}
