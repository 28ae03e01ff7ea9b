// Bitmap and icon exports through the dispatch, read back by Qt's readers and OpenJPEG.
#include "export/export_dispatch.h"
#include "platform/image/image_file.h"
#include "tests/export/export_fixture.h"

#include <gtest/gtest.h>

#include <QImageReader>
#include <QtEndian>

#include <algorithm>

using namespace exportfixture;

namespace {

ExportRequest request(const QString &path, const QString &format)
{
    ExportRequest r;
    r.path = path;
    r.format = *fileFormatNamed(format);
    r.displayName = "plan.vek";
    return r;
}

// The member types of icns data, in file order: "icns", the total length, then members,
// each a four-letter type and its length (header included), numbers big-endian.
QStringList icnsMemberTypes(const QByteArray &data)
{
    QStringList types;
    // Data without the magic, or shorter than the 8-byte header, gives an empty list, which fails
    // the test's comparison.
    if (!data.startsWith("icns") || data.size() < 8)
        return types;
    // The declared total is capped at the bytes read: a header claiming 1000 bytes on 600 bytes of
    // data walks only 600.
    const qint64 total = std::min<qint64>(qFromBigEndian<quint32>(data.constData() + 4), data.size());
    for (qint64 at = 8; at + 8 <= total;) {
        const qint64 length = qFromBigEndian<quint32>(data.constData() + at + 4);
        // A length under 8, which never gets past its own header, or one past the total stops the
        // walk.
        if (length < 8 || at + length > total)
            break;
        types << QString::fromLatin1(data.mid(at, 4));
        // The length includes the 8-byte header, so this lands on the next member's type.
        at += length;
    }
    return types;
}

}   // namespace

TEST(ImageExport, EachFormatReadsBackAtTheCanvasSizeAndTheDocumentResolution)
{
    struct Case {
        const char *format;
        int resolution;
        bool opaque;
    };
    for (const Case &c : {Case{"png", 72, false}, Case{"png", 144, false}, Case{"jpg", 72, true}, Case{"jp2", 72, true},
                          Case{"tiff", 144, false}}) {
        SCOPED_TRACE(c.format);
        Document fixture;
        fixture.doc.setResolution(c.resolution);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.") + c.format);
        QString error;
        ASSERT_TRUE(saveArea(fixture.doc, request(path, c.format), &error)) << error.toStdString();
        QString why;
        const Image image = readImageFile(path, &why);
        ASSERT_TRUE(image.isValid()) << why.toStdString();
        const BitmapRep bitmap = image.bitmap();
        EXPECT_EQ(bitmap.pixelsWide(), 300);   // the whole canvas, one pixel a point
        EXPECT_EQ(bitmap.pixelsHigh(), 400);
        if (c.resolution != 72 && QByteArray(c.format) != "jp2") {
            // The size is in points, pixels times 72 over the resolution: 400 pixels at 144 dpi
            // give the 200 checked below.
            EXPECT_NEAR(image.size().width, 150, 0.5);   // 300 pixels at 144 dpi
            EXPECT_NEAR(image.size().height, 200, 0.5);
        }
        // ARGB32 makes qAlpha read real alpha; (50, 50) lies inside the fixture's red rectangle at
        // (20, 20)-(100, 80).
        const QImage pixels = bitmap.toQImage().convertToFormat(QImage::Format_ARGB32);
        const QRgb inside = pixels.pixel(50, 50);
        EXPECT_GT(qRed(inside), 200);
        EXPECT_LT(qGreen(inside), 60);
        if (c.opaque) {
            // A pixel near the top right corner must be fully opaque in the flagged formats; the
            // others are not checked.
            EXPECT_EQ(qAlpha(pixels.pixel(290, 5)), 255);
        }
    }
}

TEST(ImageExport, CmykDocumentWritesACmykTiff)
{
    Document fixture;
    fixture.doc.setUseCMYK(1);
    QTemporaryDir dir;
    const QString path = dir.filePath("out.tiff");
    ASSERT_TRUE(saveArea(fixture.doc, request(path, "tiff")));
    const Image image = readImageFile(path);
    ASSERT_TRUE(image.isValid());
    EXPECT_TRUE(image.bitmap().isCMYK());
}

TEST(ImageExport, SelectionAloneIsTrimmedToItsPixels)
{
    Document fixture;
    std::shared_ptr<VekObject> red;
    // The red rectangle is found by its bounds; if several match, the last wins, and none fails
    // the assertion below.
    for (const auto &object : fixture.doc.objects())
        if (object->bounds() == Rect(20, 20, 80, 60))
            red = object;
    ASSERT_TRUE(red);
    QTemporaryDir dir;
    ExportRequest r = request(dir.filePath("out.png"), "png");
    // The redraw bounds, not the plain bounds, so the stroke and shadow past the 80-point width
    // fit in the picture.
    r.area = red->boundsToRedraw();
    r.objects = {red};
    r.clip = true;
    ASSERT_TRUE(saveArea(fixture.doc, r));
    const QImage pixels = QImage(r.path);
    ASSERT_FALSE(pixels.isNull());
    // The rectangle with its stroke and shadow, nothing of the image object near it.
    EXPECT_LT(pixels.width(), 100);
    // At least the rectangle's own 80 points, and fewer than 100, so the trim left out the wider
    // area.
    EXPECT_GE(pixels.width(), 80);
    const QImage argb = pixels.convertToFormat(QImage::Format_ARGB32);
    int magenta = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            magenta += argb.pixel(x, y) == qRgb(255, 0, 255);
    EXPECT_EQ(magenta, 0);
}

TEST(ImageExport, IconFileHoldsEveryMemberAndReadsBack)
{
    Document fixture;
    QTemporaryDir dir;
    const QString path = dir.filePath("out.icns");
    ASSERT_TRUE(saveArea(fixture.doc, request(path, "icns")));
    // A 300 x 400 picture is made a 512 square first, so all nine members are there.
    EXPECT_EQ(icnsMemberTypes(readAll(path)),
              QStringList({"ic09", "ic08", "it32", "t8mk", "il32", "l8mk", "ICN#", "is32", "s8mk"}));
    QImageReader reader(path);
    QImage largest;
    // The reader already stands on the first member, so it is read before the first jump; the loop
    // ends when no member is left.
    do {
        const QImage member = reader.read();
        if (member.width() > largest.width())
            largest = member;
    } while (reader.jumpToNextImage());
    EXPECT_EQ(largest.size(), QSize(512, 512));
}
