// The plain PNG reader against Qt's: for every kind of file it takes, the same image (format,
// pixels, resolution, no colour space or text); every other kind, and damaged data, it
// leaves to Qt. The header's size is the one Qt's reader states, damaged or not.
#include "platform/image/png_decoder.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QImageReader>

#include <png.h>

#include <csetjmp>
#include <functional>
#include <string>
#include <vector>

namespace {

// Each channel, alpha included, is a different function of x and y, so a swapped channel, lost
// alpha or misplaced row changes pixels; converting from ARGB32 gives every format the same source
// picture.
QImage pattern(QImage::Format format, int width = 37, int height = 23)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba((x * 37) % 256, (y * 11) % 256, (x * y) % 256, (x * 7 + y) % 256));
    return image.convertToFormat(format);
}

// EXPECT_TRUE is used because ASSERT cannot return a value; a failed save leaves an empty array,
// which the cases' isEmpty assertion then catches.
QByteArray qtPng(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return bytes;
}

// libpng write callback: the io pointer is the QByteArray passed to png_set_write_fn, and each
// piece of output is appended to it.
void appendBytes(png_structp png, png_bytep data, size_t length)
{
    static_cast<QByteArray *>(png_get_io_ptr(png))->append(reinterpret_cast<const char *>(data), qsizetype(length));
}

// A PNG written by libpng: 8-bit RGBA of `pattern` (or RGB, or grey), with `before` setting
// chunks ahead of the pixels and `after` behind them.
QByteArray libpngPng(int colorType, bool interlaced, const std::function<void(png_structp, png_infop)> &before,
                     const std::function<void(png_structp, png_infop)> &after = {})
{
    const QImage rgba = pattern(QImage::Format_RGBA8888);
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here; the structs are freed and an empty array
    // returned, which the cases reject through isEmpty.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &bytes, appendBytes, nullptr);
    png_set_IHDR(png, info, png_uint_32(rgba.width()), png_uint_32(rgba.height()), 8, colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // before runs after IHDR is set but ahead of png_write_info, so any chunk it sets is written
    // before the pixel data.
    if (before)
        before(png, info);
    png_write_info(png, info);
    // The first bytes of each RGBA8888 pixel are kept: 4 for RGBA, 3 for RGB and 1 otherwise, so a
    // grey file takes the red byte, (x * 37) % 256.
    const int channels = colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : colorType == PNG_COLOR_TYPE_RGB ? 3 : 1;
    std::vector<QByteArray> rows;
    std::vector<png_bytep> rowPointers;
    for (int y = 0; y < rgba.height(); ++y) {
        QByteArray row;
        for (int x = 0; x < rgba.width(); ++x)
            row.append(reinterpret_cast<const char *>(rgba.constScanLine(y)) + x * 4, channels);
        rows.push_back(row);
    }
    // Pointers are taken only after every row is built, since pushing into rows could move earlier
    // rows' data and leave stale pointers.
    for (QByteArray &row : rows)
        rowPointers.push_back(reinterpret_cast<png_bytep>(row.data()));
    png_write_image(png, rowPointers.data());
    // after runs once the pixels are written, so its chunks land behind the image data, before
    // png_write_end closes the file.
    if (after)
        after(png, info);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

void addText(png_structp png, png_infop info)
{
    png_text text{};
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = const_cast<char *>("Comment");
    text.text = const_cast<char *>("made for a test");
    png_set_text(png, info, &text, 1);
}

QImage qtRead(const QByteArray &data)
{
    // Qt's own PNG handler is the reference every case is compared with.
    return QImage::fromData(data, "PNG");
}

// The size QImageReader states without decoding, which pngPixelSize must match, on damaged data
// too.
QSize qtStatedSize(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

}   // namespace

TEST(PngDecoder, PlainFilesReadAsQtReadsThemOthersAreLeftToQt)
{
    QImage withResolution = pattern(QImage::Format_ARGB32);
    withResolution.setDotsPerMeterX(5669);
    withResolution.setDotsPerMeterY(2835);
    QImage withText = pattern(QImage::Format_RGB32);
    withText.setText(QStringLiteral("Title"), QStringLiteral("a picture"));
    QImage withColourSpace = pattern(QImage::Format_RGB32);
    withColourSpace.setColorSpace(QColorSpace::DisplayP3);
    struct Case {
        const char *name;
        QByteArray png;
        bool plain;
    };
    // plain marks the files decodePlainPng should take: 8-bit grey, RGB or RGBA, interlaced or
    // not, with or without a resolution; palette, 1-bit and 16-bit files and those with text,
    // colour space, gamma, transparency or offset chunks must give a null image.
    const Case cases[] = {
        {"grey", qtPng(pattern(QImage::Format_Grayscale8)), true},
        {"RGB", qtPng(pattern(QImage::Format_RGB32)), true},
        {"RGBA", qtPng(pattern(QImage::Format_ARGB32)), true},
        {"one pixel", qtPng(pattern(QImage::Format_ARGB32, 1, 1)), true},
        {"resolution", qtPng(withResolution), true},
        {"interlaced RGBA", libpngPng(PNG_COLOR_TYPE_RGB_ALPHA, true, {}), true},
        {"interlaced grey", libpngPng(PNG_COLOR_TYPE_GRAY, true, {}), true},
        {"resolution of unknown unit",
         libpngPng(PNG_COLOR_TYPE_RGB, false,
                   [](png_structp png, png_infop info) { png_set_pHYs(png, info, 3, 2, PNG_RESOLUTION_UNKNOWN); }),
         true},
        {"palette", qtPng(pattern(QImage::Format_Indexed8)), false},
        {"one bit", qtPng(pattern(QImage::Format_Mono)), false},
        {"16-bit grey", qtPng(pattern(QImage::Format_Grayscale16)), false},
        {"16-bit RGBA", qtPng(pattern(QImage::Format_RGBA64)), false},
        {"text", qtPng(withText), false},
        {"text after the pixels", libpngPng(PNG_COLOR_TYPE_RGB_ALPHA, false, {}, addText), false},
        {"colour space", qtPng(withColourSpace), false},
        {"gamma",
         libpngPng(PNG_COLOR_TYPE_RGB, false, [](png_structp png, png_infop info) { png_set_gAMA(png, info, 0.5); }),
         false},
        {"transparent grey",
         libpngPng(PNG_COLOR_TYPE_GRAY, false,
                   [](png_structp png, png_infop info) {
                       png_color_16 grey{};
                       grey.gray = 40;
                       png_set_tRNS(png, info, nullptr, 0, &grey);
                   }),
         false},
        {"offset",
         libpngPng(PNG_COLOR_TYPE_RGB, false,
                   [](png_structp png, png_infop info) { png_set_oFFs(png, info, 4, 5, PNG_OFFSET_PIXEL); }),
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty array means the writer failed and the case would test nothing.
        ASSERT_FALSE(c.png.isEmpty());
        ASSERT_TRUE(isPngData(c.png));
        const QImage qt = qtRead(c.png);
        ASSERT_FALSE(qt.isNull());
        EXPECT_EQ(pngPixelSize(c.png), qtStatedSize(c.png));
        const QImage ours = decodePlainPng(c.png);
        // A null image is how the decoder leaves a file to Qt, so being null must match not being
        // plain exactly, both ways.
        EXPECT_EQ(!ours.isNull(), c.plain);
        if (ours.isNull())
            continue;
        // For a taken file all that Qt's reader keeps must agree: the chosen format, every pixel,
        // the resolution, and having no colour space or text.
        EXPECT_EQ(ours.format(), qt.format());
        EXPECT_EQ(ours, qt);
        EXPECT_EQ(ours.dotsPerMeterX(), qt.dotsPerMeterX());
        EXPECT_EQ(ours.dotsPerMeterY(), qt.dotsPerMeterY());
        EXPECT_EQ(ours.colorSpace(), qt.colorSpace());
        EXPECT_EQ(ours.textKeys(), qt.textKeys());
    }
}

TEST(PngDecoder, DamagedAndOtherDataGiveNothing)
{
    const QByteArray png = qtPng(pattern(QImage::Format_ARGB32));
    QByteArray badPixels = png;
    // One byte in the middle of the file is changed, away from the header, so the size stays
    // readable while the image data is damaged.
    badPixels[badPixels.size() / 2] = char(badPixels[badPixels.size() / 2] ^ 0x55);
    QByteArray badHeader = png;
    badHeader[17] = char(badHeader[17] ^ 0x01);   // the width, under the header's checksum
    const QByteArray inputs[] = {
        {}, png.left(8), png.left(40), png.left(png.size() - 20), badPixels, badHeader, QByteArray("GIF89a....")};
    for (const QByteArray &data : inputs) {
        SCOPED_TRACE(data.size());
        EXPECT_TRUE(decodePlainPng(data).isNull());
        // For data with a PNG signature pngPixelSize gives what Qt's reader states, damaged or
        // not; for anything else an invalid size.
        EXPECT_EQ(pngPixelSize(data), isPngData(data) ? qtStatedSize(data) : QSize());
    }
    // Cutting 20 bytes off the end leaves the header whole, so the pattern's default 37 x 23 is
    // still read.
    EXPECT_EQ(pngPixelSize(png.left(png.size() - 20)), QSize(37, 23));
}
