// JPEG data read by Qt's JPEG plug-in alone gives the size and image Qt's reader gives (pixels,
// format, resolution, comments, colour space), a cut file too; a turned picture and other
// data are left to Qt's reader. The frame header's component count tells CMYK from the rest.
#include "platform/image/jpeg_reading.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>

#include <functional>

namespace {

QImage pattern(QImage::Format format)
{
    QImage image(41, 29, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 37) % 256, (y * 11) % 256, (x * y) % 256));
    return image.convertToFormat(format);
}

QByteArray jpeg(const QImage &image, const std::function<void(QImageWriter &)> &set = {})
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    if (set)
        set(writer);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// What the image files' reader gets from Qt's reader: the picture turned upright.
QImage qtRead(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.read();
}

QSize qtStatedSize(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

// A frame header of `components` after the start of image and a comment.
QByteArray frameHeader(int marker, int components)
{
    QByteArray bytes("\xff\xd8\xff\xfe\x00\x04hi\xff\xff", 10);   // a comment, then a fill byte
    bytes += char(0xff);
    bytes += char(marker);
    bytes += QByteArray("\x00\x11\x08\x00\x10\x00\x10", 7);
    bytes += char(components);
    return bytes + QByteArray(components * 3, '\x01');
}

}   // namespace

TEST(JpegReading, ReadsAsQtsReaderDoes)
{
    QImage withResolution = pattern(QImage::Format_RGB32);
    withResolution.setDotsPerMeterX(5669);
    withResolution.setDotsPerMeterY(2835);
    QImage withComment = pattern(QImage::Format_RGB32);
    withComment.setText(QStringLiteral("Description"), QStringLiteral("a picture"));
    QImage withColourSpace = pattern(QImage::Format_RGB32);
    withColourSpace.setColorSpace(QColorSpace::AdobeRgb);
    struct Case {
        const char *name;
        QByteArray data;
    };
    const Case cases[] = {
        {"colour", jpeg(pattern(QImage::Format_RGB32))},
        {"grey", jpeg(pattern(QImage::Format_Grayscale8))},
        {"low quality", jpeg(pattern(QImage::Format_RGB32), [](QImageWriter &w) { w.setQuality(20); })},
        {"progressive", jpeg(pattern(QImage::Format_RGB32), [](QImageWriter &w) { w.setProgressiveScanWrite(true); })},
        {"resolution", jpeg(withResolution)},
        {"comment", jpeg(withComment)},
        {"colour space", jpeg(withColourSpace)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage qt = qtRead(c.data);
        ASSERT_FALSE(qt.isNull());
        EXPECT_EQ(jpegPixelSizeByItsPlugin(c.data), qtStatedSize(c.data));
        const QImage ours = readJpegWithItsPlugin(c.data);
        ASSERT_FALSE(ours.isNull());
        EXPECT_EQ(ours.format(), qt.format());
        EXPECT_EQ(ours, qt);
        EXPECT_EQ(ours.dotsPerMeterX(), qt.dotsPerMeterX());
        EXPECT_EQ(ours.dotsPerMeterY(), qt.dotsPerMeterY());
        EXPECT_EQ(ours.textKeys(), qt.textKeys());
        EXPECT_EQ(ours.colorSpace(), qt.colorSpace());
    }
}

TEST(JpegReading, TurnedAndOtherDataAreLeftToQtsReaderCutDataReadsAsThere)
{
    // An EXIF orientation of 6 (turned a quarter clockwise) after the start of image.
    const QByteArray exif("\xff\xe1\x00\x22"
                          "Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0",
                          36);
    const QByteArray turned = jpeg(pattern(QImage::Format_RGB32)).insert(2, exif);
    ASSERT_EQ(qtRead(turned).size(), QSize(29, 41));
    for (const QByteArray &data : {turned, QByteArray("\x89PNG\r\n\x1a\n"), QByteArray("\xff\xd8\xff"), QByteArray()})
        EXPECT_TRUE(readJpegWithItsPlugin(data).isNull()) << data.size();
    EXPECT_FALSE(jpegPixelSizeByItsPlugin("\x89PNG\r\n\x1a\n").isValid());
    // A cut file is what Qt's reader makes of it: the rows it has, the rest filled.
    const QByteArray cut = jpeg(pattern(QImage::Format_RGB32)).chopped(300);
    EXPECT_EQ(readJpegWithItsPlugin(cut), qtRead(cut));
}

TEST(JpegReading, TheFrameHeaderGivesTheComponentCount)
{
    struct Case {
        const char *name;
        QByteArray data;
        int components;
    };
    const Case cases[] = {
        {"Qt's colour JPEG", jpeg(pattern(QImage::Format_RGB32)), 3},
        {"Qt's grey JPEG", jpeg(pattern(QImage::Format_Grayscale8)), 1},
        {"Qt's progressive JPEG",
         jpeg(pattern(QImage::Format_RGB32), [](QImageWriter &w) { w.setProgressiveScanWrite(true); }), 3},
        {"CMYK baseline", frameHeader(0xc0, 4), 4},
        {"CMYK progressive", frameHeader(0xc2, 4), 4},
        {"cut inside the frame header", frameHeader(0xc0, 4).left(17), 0},
        {"a scan before any frame header", frameHeader(0xda, 3), 0},
        {"PNG", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 0},
        {"nothing", QByteArray(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(jpegComponentCount(c.data), c.components);
    }
}
