// Pictures in PDF output: lossless pictures keep every pixel, JPEG files keep their bytes,
// read back with Poppler's pdfimages and drawn with Poppler.
#include "platform/pdf/pdf_output.h"

#include "platform/graphics/graphics_context.h"
#include "platform/graphics/pdf_picture_stand_ins.h"
#include "platform/image/cmyk_files.h"
#include "platform/image/image.h"
#include "platform/image/image_file.h"
#include "platform/pdf/pdf_document.h"
#include "tests/platform/pdf/pdf_fixtures.h"
#include "tests/support/gui_app.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Saves through QImage::save into a buffer over the returned array; a quality of -1 leaves the
// choice to the format's writer, and the bool that save returns is not checked.
QByteArray encoded(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// A picture with detail everywhere (a JPEG of it would change many pixels).
QImage busyPicture(QImage::Format format)
{
    // Red, green, blue and alpha each follow their own formula in x and y, so neighbouring pixels
    // seldom share a value; at (1, 1), for example, the pixel is (64, 7, 0, 90).
    QImage image(37, 23, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(
                x, y, qRgba((x * 53 + y * 11) % 256, (x * y * 7) % 256, (x ^ y) * 9 % 256, (x * 29 + y * 61) % 256));
    // For 1 bit the ARGB pattern is not converted: each pixel gets an index of its own, 1 (white)
    // where (3x + 5y) mod 7 < 3, so (0, 0) is white and (1, 0) black.
    if (format == QImage::Format_Mono) {
        QImage mono(image.size(), QImage::Format_Mono);
        mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                mono.setPixel(x, y, ((x * 3 + y * 5) % 7) < 3 ? 1 : 0);
        return mono;
    }
    // Formats without alpha, such as RGB32 or Grayscale8, lose the alpha here, and grey ones the
    // colour too.
    return image.convertToFormat(format);
}

// The images of the PDF's first page in the order pdfimages finds them (a soft mask right
// after its image), as ARGB32.
std::vector<QImage> extractedImages(const QByteArray &pdf)
{
    // The PDF goes to a temporary directory that is removed when dir goes out of scope; pdfimages
    // writes img-000.png, img-001.png and so on, and name order keeps its extraction order. If
    // pdfimages fails, the vector is empty and the callers' size assertions catch it.
    QTemporaryDir dir;
    QFile in(dir.filePath("in.pdf"));
    in.open(QIODevice::WriteOnly);
    in.write(pdf);
    in.close();
    QProcess process;
    process.start("pdfimages", {"-png", in.fileName(), dir.filePath("img")});
    process.waitForFinished();
    std::vector<QImage> images;
    for (const QString &name : QDir(dir.path()).entryList({"img-*.png"}, QDir::Files, QDir::Name))
        images.push_back(QImage(dir.filePath(name)).convertToFormat(QImage::Format_ARGB32));
    return images;
}

QByteArray pdfShowing(const std::vector<std::pair<Image, Rect>> &pictures)
{
    // The braces end the GraphicsContext scope before finish() produces the bytes.
    PdfOutput output(Size(300, 300));
    {
        GraphicsContext::Scope scope(output.context());
        for (const auto &[picture, target] : pictures)
            picture.drawInRect(output.context(), target);
    }
    return output.finish();
}

class PdfOutputImagesTest : public ::testing::Test {
protected:
    void SetUp() override { ensureGuiApp(); }
};

}   // namespace

// The expected pixels come from decoding the same file with Qt, not from busyPicture, so they are
// what the PNG or TIFF holds after its own conversion.
TEST_F(PdfOutputImagesTest, LosslessPicturesKeepEveryPixel)
{
    struct Case {
        const char *name;
        QImage::Format format;
        bool alpha;
        // PNG by default; only the TIFF cases name a file type.
        const char *file = "png";
    };
    for (const Case &c : {Case{"1-bit", QImage::Format_Mono, false}, Case{"grey", QImage::Format_Grayscale8, false},
                          Case{"RGB", QImage::Format_RGB32, false}, Case{"RGBA", QImage::Format_ARGB32, true},
                          Case{"RGBA TIFF", QImage::Format_ARGB32, true, "tiff"},
                          Case{"16-bit premultiplied RGBA TIFF", QImage::Format_RGBA64_Premultiplied, true, "tiff"}}) {
        SCOPED_TRACE(c.name);
        const QByteArray file = encoded(busyPicture(c.format), c.file);
        const Image picture = readImageData(file);
        ASSERT_TRUE(picture.isValid());
        const QImage expected = QImage::fromData(file).convertToFormat(QImage::Format_ARGB32);

        const QByteArray pdf = pdfShowing({{picture, Rect(20, 20, 111, 69)}});
        // pdfimages -list prints one line per image with columns for colour, components, bits and
        // encoding, which the patterns below match.
        const QString list = QString::fromLatin1(pdfToolOutput("pdfimages", {"-list"}, pdf));
        EXPECT_FALSE(list.contains("jpeg")) << list.toStdString();
        if (c.format == QImage::Format_Mono) {   // kept at one bit a pixel
            // Colour gray, 1 component, 1 bit per component.
            EXPECT_TRUE(list.contains(QRegularExpression(" gray +1 +1 "))) << list.toStdString();
        }
        const std::vector<QImage> images = extractedImages(pdf);
        // With alpha the soft mask comes right after its picture, so there are two images.
        ASSERT_EQ(images.size(), c.alpha ? 2u : 1u);
        ASSERT_EQ(images[0].size(), expected.size());
        int differing = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) {
                const QRgb want = expected.pixel(x, y);
                const QRgb colour = images[0].pixel(x, y);
                // The mask's red equals its grey level; without a mask 255 is compared with the
                // expected alpha, which these opaque formats give as 255.
                const int alpha = c.alpha ? qRed(images[1].pixel(x, y)) : 255;
                // A pixel counts once if any of its four channels differs, so a count of zero
                // means every value is exact.
                differing += qRed(colour) != qRed(want) || qGreen(colour) != qGreen(want)
                             || qBlue(colour) != qBlue(want) || alpha != qAlpha(want);
            }
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(PdfOutputImagesTest, PicturesKeepTheirColourSpaceAndDepth)
{
    struct Case {
        const char *name;
        QImage::Format format;
        const char *listed;   // pdfimages -list: the picture's colour, components and bits, and its mask's
    };
    for (const Case &c :
         {Case{"grey", QImage::Format_Grayscale8, " gray +1 +8 +image "},
          Case{"16-bit grey", QImage::Format_Grayscale16, " gray +1 +16 +image "},
          Case{"16-bit RGB", QImage::Format_RGBX64, " rgb +3 +16 +image "},
          Case{"16-bit RGBA", QImage::Format_RGBA64, " rgb +3 +16 +image .*\n.* smask +\\d+ +\\d+ +gray +1 +16 "}}) {
        SCOPED_TRACE(c.name);
        const QByteArray png = encoded(busyPicture(c.format), "png");
        const Image picture = readImageData(png);
        ASSERT_TRUE(picture.isValid());
        const QByteArray pdf = pdfShowing({{picture, Rect(20, 20, 111, 69)}});
        const QString list = QString::fromLatin1(pdfToolOutput("pdfimages", {"-list"}, pdf));
        EXPECT_TRUE(list.contains(QRegularExpression(c.listed))) << list.toStdString();
        // The samples as the file has them, compared at 8 bits (16-bit samples may round
        // either way there).
        const QImage expected = QImage::fromData(png).convertToFormat(QImage::Format_ARGB32);
        const std::vector<QImage> images = extractedImages(pdf);
        ASSERT_FALSE(images.empty());
        ASSERT_EQ(images[0].size(), expected.size());
        int differing = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) {
                const QRgb got = images[0].pixel(x, y), want = expected.pixel(x, y);
                // A pixel counts only if some channel is off by more than 1, which allows the
                // rounding of 16-bit samples to 8.
                differing += std::max({std::abs(qRed(got) - qRed(want)), std::abs(qGreen(got) - qGreen(want)),
                                       std::abs(qBlue(got) - qBlue(want))})
                             > 1;
            }
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(PdfOutputImagesTest, JpegFilesKeepTheirBytesOnceAndShowAtTheirPlace)
{
    // A 40 x 20 red picture with white pixels at x = 0, 4, …, 36 on row 10, saved at quality 80.
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(qRgb(220, 20, 30));
    for (int x = 0; x < 40; x += 4)
        red.setPixel(x, 10, qRgb(255, 255, 255));
    const QByteArray jpeg = encoded(red, "jpg", 80);
    const QByteArray greyJpeg = encoded(busyPicture(QImage::Format_Grayscale8), "jpg", 60);
    const Image photo = readImageData(jpeg);
    const Image greyPhoto = readImageData(greyJpeg);
    ASSERT_TRUE(photo.isValid() && greyPhoto.isValid());

    // The photo twice (once turned), the grey one once.
    PdfOutput output(Size(300, 300));
    {
        GraphicsContext::Scope scope(output.context());
        photo.drawInRect(output.context(), Rect(50, 50, 100, 50));
        greyPhoto.drawInRect(output.context(), Rect(200, 200, 37, 23));
        // The saver is declared after the scope, so it is destroyed first and the turn applies
        // only to the last drawing.
        GraphicsStateSaver saver(output.context());
        AffineTransform turn;
        // Translating, turning and translating back turns about (150, 150): the corner (50, 50)
        // goes to (250, 50) and (150, 100) to (200, 150), hence (200, 50)-(250, 150).
        turn.translateXBy(150, 150);
        turn.rotateByDegrees(90);
        turn.translateXBy(-150, -150);
        output.context().concat(turn);
        photo.drawInRect(output.context(), Rect(50, 50, 100, 50));
    }
    const QByteArray pdf = output.finish();
    ASSERT_FALSE(pdf.isEmpty());
    // The photo is drawn twice, but its file's bytes appear once in the output.
    EXPECT_EQ(pdf.count(jpeg), 1);
    EXPECT_EQ(pdf.count(greyJpeg), 1);
    const QString list = QString::fromLatin1(pdfToolOutput("pdfimages", {"-list"}, pdf));
    // There are three jpeg lines for two embedded files, because pdfimages lists every placement.
    EXPECT_EQ(list.count(" jpeg "), 3) << list.toStdString();   // each placement lists its image
    EXPECT_TRUE(list.contains(QRegularExpression(" 40 +20 +rgb +3 +8 +jpeg "))) << list.toStdString();
    EXPECT_TRUE(list.contains(QRegularExpression(" 37 +23 +gray +1 +8 +jpeg "))) << list.toStdString();

    auto result = PdfDocument::openData(pdf);
    ASSERT_TRUE(result);
    const QImage shown = result->renderPage(0, 72).convertToFormat(QImage::Format_ARGB32);
    auto isRed = [](QRgb c) { return qRed(c) > 180 && qGreen(c) < 80 && qBlue(c) < 80 && qAlpha(c) > 200; };
    // (50, 50)-(150, 100) upright; turned a quarter clockwise about (150, 150) it covers
    // (200, 50)-(250, 150).
    EXPECT_TRUE(isRed(shown.pixel(60, 55)));
    EXPECT_TRUE(isRed(shown.pixel(140, 95)));
    // Just below the upright photo, which ends at y 100.
    EXPECT_FALSE(isRed(shown.pixel(60, 105)));
    EXPECT_TRUE(isRed(shown.pixel(205, 60)));
    EXPECT_TRUE(isRed(shown.pixel(245, 140)));
    EXPECT_FALSE(isRed(shown.pixel(195, 60)));
    // Between the two placements of the photo, left of the turned one's edge at x 200.
    EXPECT_FALSE(isRed(shown.pixel(160, 60)));
}

TEST_F(PdfOutputImagesTest, CmykJpegKeepsItsInksStoredInverted)
{
    // A 16 x 8 CMYK bitmap with full cyan and no magenta, yellow or black in every pixel.
    BitmapRep cyan = BitmapRep::cmykBitmap(16, 8, false);
    const unsigned int ink[] = {255, 0, 0, 0};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            cyan.setPixel(ink, x, y);
    const QByteArray jpeg = encodeCmykJpeg(cyan);
    const auto layout = readJpegLayout(jpeg);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->components, 4);
    // The encoder stores the inks inverted, and the layout reports it; the rendered colour below
    // shows that the PDF keeps that reading.
    EXPECT_TRUE(layout->invertedCmyk);
    const Image picture = readImageData(jpeg);
    ASSERT_TRUE(picture.isValid());

    const QByteArray pdf = pdfShowing({{picture, Rect(10, 10, 160, 80)}});
    EXPECT_EQ(pdf.count(jpeg), 1);
    const QString list = QString::fromLatin1(pdfToolOutput("pdfimages", {"-list"}, pdf));
    EXPECT_TRUE(list.contains(QRegularExpression(" 16 +8 +cmyk +4 +8 +jpeg "))) << list.toStdString();
    auto result = PdfDocument::openData(pdf);
    ASSERT_TRUE(result);
    // (90, 50) is the centre of the target (10, 10)-(170, 90).
    const QRgb shown = result->renderPage(0, 72).pixel(90, 50);
    EXPECT_LT(qRed(shown), 100);   // cyan, not its inverse
    EXPECT_GT(qGreen(shown), 120);
    EXPECT_GT(qBlue(shown), 180);
}

TEST_F(PdfOutputImagesTest, JpegLayoutReadsWhatAPdfCanHoldAsItIs)
{
    QImage colour(9, 7, QImage::Format_RGB32);
    colour.fill(Qt::blue);
    const QByteArray rgb = encoded(colour, "jpg");
    // The width, height and component count are read from the JPEG's frame header.
    const auto layout = readJpegLayout(rgb);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->width, 9);
    EXPECT_EQ(layout->height, 7);
    EXPECT_EQ(layout->components, 3);
    EXPECT_FALSE(layout->invertedCmyk);
    // A grey JPEG has a single component.
    EXPECT_EQ(readJpegLayout(encoded(colour.convertToFormat(QImage::Format_Grayscale8), "jpg"))->components, 1);

    // Not a JPEG, cut short before its frame header, or arithmetic-coded (SOF9).
    EXPECT_FALSE(readJpegLayout(encoded(colour, "png")));
    // Twenty bytes end before the frame header.
    EXPECT_FALSE(readJpegLayout(rgb.left(20)));
    QByteArray arithmetic = rgb;
    // The first FF C0 is the baseline frame marker; it lies past offset 0, where the file's start
    // marker is.
    const qsizetype frame = arithmetic.indexOf("\xFF\xC0");
    ASSERT_GT(frame, 0);
    // Changing the marker to FF C9 turns the frame into an arithmetic-coded one, which the layout
    // reader rejects.
    arithmetic[frame + 1] = char(0xC9);
    EXPECT_FALSE(readJpegLayout(arithmetic));
}
