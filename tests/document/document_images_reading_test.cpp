// Documents whose image objects share one picture: its data is decoded once for all of them,
// and the reading budget counts decoded pixels, each picture once.
#include "document/vek_document.h"

#include "model/object_drawing.h"
#include "model/vek_obj_image.h"
#include "platform/graphics/graphics_context.h"
#include "platform/image/image_file.h"
#include "tests/support/gui_app.h"
#include "tests/support/machine_load.h"

#include <gtest/gtest.h>

#include <iostream>

#include <QFile>

#include <sys/resource.h>
#include <unistd.h>

namespace {

QByteArray pngOf(int side, QRgb color)
{
    QImage pixels(side, side, QImage::Format_RGB32);
    pixels.fill(color);
    return encodeBitmap(BitmapRep(pixels), BitmapCodec::Png);
}

// A picture that does not compress: its data outweighs the rest of a document.
QByteArray noisePng(int side)
{
    QImage pixels(side, side, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            state = state * 1664525u + 1013904223u;
            pixels.setPixel(x, y, state >> 8);
        }
    return encodeBitmap(BitmapRep(pixels), BitmapCodec::Png);
}

// The process's resident memory now.
qint64 residentMemory()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

qint64 processorMs()
{
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    return qint64(self.ru_utime.tv_sec + self.ru_stime.tv_sec) * 1000
           + (self.ru_utime.tv_usec + self.ru_stime.tv_usec) / 1000;
}

// A document of `count` image objects showing the pictures in turn.
QByteArray documentOfImages(int count, const std::vector<QByteArray> &pngs)
{
    VekDocument document;
    std::vector<Image> images;
    for (const QByteArray &png : pngs)
        images.push_back(readImageData(png));
    for (int i = 0; i < count; ++i) {
        auto object = VekObjImage::create();
        object->setImage(images[size_t(i) % images.size()]);
        object->setBounds(Rect(float(10 * i), 10, 100, 100));
        document.insertObject(object, i, false);
    }
    return document.dataOfDocument(false);
}

qint64 pixelKey(const VekObject &object)
{
    return static_cast<const VekObjImage &>(object).image().bitmap().toQImage().cacheKey();
}

TEST(DocumentImages, ObjectsSharingAPictureHoldOneDecodedCopy)
{
    ensureGuiApp();
    const QByteArray png = noisePng(128);
    const QByteArray data = documentOfImages(40, {png});
    EXPECT_LT(data.size(), 2 * png.size()) << "the picture is stored once";
    VekDocument document;
    ASSERT_TRUE(document.readFromData(data, nullptr));
    ASSERT_EQ(document.objects().size(), 40u);
    const qint64 first = pixelKey(*document.objects().front());
    for (const auto &object : document.objects())
        EXPECT_EQ(pixelKey(*object), first);
    EXPECT_TRUE(document.readingNotes().isEmpty());
}

// Three pictures of a million pixels shown by six objects: a budget of three million takes
// them all (each picture counts once), one of two and a half stops at the third with a note.
TEST(DocumentImages, DecodedPixelsCountOncePerPictureInTheBudget)
{
    ensureGuiApp();
    const QByteArray data = documentOfImages(
        6, {pngOf(1000, qRgb(255, 0, 0)), pngOf(1000, qRgb(0, 255, 0)), pngOf(1000, qRgb(0, 0, 255))});
    const PropertyList dictionary = VekDocument::vekDocumentDictionaryFromData(data, nullptr);
    const struct {
        qint64 pixels;
        size_t objects;
    } cases[] = {
        {3000000, 6},
        {2500000, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pixels);
        DocumentReadingLimits limits;
        limits.imagePixels = c.pixels;
        QStringList notes;
        EXPECT_EQ(VekDocument::objectsFromVekDocumentDictionary(dictionary, &notes, limits).size(), c.objects);
        EXPECT_EQ(notes, c.objects == 6 ? QStringList()
                                        : QStringList{QStringLiteral("The document's images hold more pixels than can "
                                                                     "be opened (at most 2 megapixels). 4 of its 6 "
                                                                     "objects were left out.")});
    }
}

// Forty objects over one 8192 x 8192 picture (a document of a few hundred kilobytes) open
// and save again in a few seconds and about one picture's memory (256 MB); decoding the
// picture for each object would take 10 GB.
TEST(DocumentImages, FortyObjectsOverOnePosterSizedPictureOpenAndSaveWithinBounds)
{
    ensureGuiApp();
    const QByteArray data = documentOfImages(40, {pngOf(8192, qRgb(40, 90, 160))});
    ASSERT_LT(data.size(), 1024 * 1024);
    const qint64 residentBefore = residentMemory();
    const qint64 start = processorMs();
    VekDocument document;
    ASSERT_TRUE(document.readFromData(data, nullptr));
    EXPECT_EQ(document.objects().size(), 40u);
    EXPECT_TRUE(document.readingNotes().isEmpty());
    const qint64 savedBytes = document.dataOfDocument(false).size();
    const qint64 spent = processorMs() - start;
    const qint64 grown = residentMemory() - residentBefore;
    EXPECT_LT(spent, boundInThisBuildOnThisMachine(8000)) << "opening and saving, ms";
    EXPECT_LT(savedBytes, 2 * data.size()) << "saved bytes";
    EXPECT_LT(grown, qint64(600) << 20) << grown / (1 << 20) << " MB more held";
    std::cout << "open and save " << spent << " ms, " << grown / (1 << 20) << " MB more held\n";
}

// Fifteen hundred objects over one picture of four megabytes open and draw in a fraction of a
// second: the picture's data is found again by where it is held, not compared or hashed
// whole for each object (6 GB of hashing).
TEST(DocumentImages, ManyObjectsOverOnePictureOpenAndDrawQuickly)
{
    ensureGuiApp();
    const QByteArray png = noisePng(1200);
    ASSERT_GT(png.size(), 4 * 1000 * 1000);
    const QByteArray data = documentOfImages(1500, {png});
    const qint64 start = processorMs();
    VekDocument document;
    ASSERT_TRUE(document.readFromData(data, nullptr));
    ASSERT_EQ(document.objects().size(), 1500u);
    QImage pixels(400, 200, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::white);
    {
        GraphicsContext context(pixels);
        GraphicsContext::Scope scope(context);
        for (const auto &object : document.objects())
            drawObject(*object, nullptr, false);
    }
    const qint64 spent = processorMs() - start;
    EXPECT_NE(pixels.pixel(50, 50), qRgb(255, 255, 255)) << "the picture is drawn";
    EXPECT_LT(spent, boundInThisBuildOnThisMachine(300)) << "opening and drawing, ms";
    std::cout << "open and draw " << spent << " ms\n";
}

}   // namespace
