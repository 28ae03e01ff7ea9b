// Image: representations, the best one, bitmaps of PDF pages, upright drawing, bitmaps drawn
// on first use.
#include "platform/image/image.h"

#include "platform/image/image_file.h"
#include "tests/platform/pdf/pdf_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// 3 x 2 pixels, red in the top-left corner, blue elsewhere: any mirroring moves the red.
QImage markedImage()
{
    // Format_RGB32 has no alpha, so every pixel is opaque and the tests can compare whole QColors
    // with Qt::red and Qt::blue.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    image.setPixelColor(0, 0, Qt::red);
    return image;
}

}   // namespace

TEST(Image, TakesTheSizeOfItsFirstBitmapAndPicksTheLargestRepresentation)
{
    Image image(QImage(16, 16, QImage::Format_RGB32));
    EXPECT_TRUE(image.isValid());
    EXPECT_EQ(image.size(), (Size{16, 16}));
    // Both later bitmaps hold 2048 pixels, eight times the first one's 256, so the best
    // representation is chosen between them by the order they were added.
    image.addRepresentation(ImageRep(BitmapRep(QImage(64, 32, QImage::Format_RGB32))));
    image.addRepresentation(ImageRep(BitmapRep(QImage(32, 64, QImage::Format_RGB32))));
    ASSERT_TRUE(image.bestRepresentation());
    EXPECT_EQ(image.bestRepresentation()->pixelsWide(), 64) << "the first of equal pixel counts wins";
    EXPECT_EQ(image.bitmap().pixelsWide(), 16) << "bitmap() is the first bitmap";

    // A default-constructed image has no representation, yet asking it for validity, a best
    // representation or a bitmap gives false, nullptr and a null bitmap rather than failing.
    EXPECT_FALSE(Image().isValid());
    EXPECT_EQ(Image().bestRepresentation(), nullptr);
    EXPECT_TRUE(Image().bitmap().isNull());
}

TEST(Image, APdfPageIsRasterisedAtTheImageSizeForItsBitmap)
{
    // Read through readImageData, the hand-made PDF gives an image whose best representation is
    // the PDF document itself rather than a bitmap.
    const Image image = readImageData(handMadeTextPdf());
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.size(), (Size{200, 200}));
    ASSERT_TRUE(image.bestRepresentation()->pdfDocument());
    // bitmap() rasterises the page at the image size, one pixel per unit, so a 200-wide image
    // gives a bitmap 200 pixels wide.
    const BitmapRep bitmap = image.bitmap();
    ASSERT_EQ(bitmap.pixelsWide(), 200);
    // The red square is at the bottom left of the page (PDF y up).
    EXPECT_EQ(bitmap.toQImage().pixelColor(35, 165).red(), 255);
    // Where the page draws nothing, the bitmap is expected to stay transparent rather than be
    // filled white.
    EXPECT_EQ(bitmap.toQImage().pixelColor(150, 100).alpha(), 0);
}

TEST(Image, DrawsUprightAndScaledIntoTheTarget)
{
    const Image image(markedImage());
    QImage canvas(6, 4, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    // The 3 x 2 image is stretched to 6 x 4, twice each way, so the red source pixel covers canvas
    // pixels (0,0) to (1,1); drawn flipped, the red would land in the bottom rows, which (0,3)
    // rules out.
    image.drawInRect(painter, QRectF(0, 0, 6, 4));
    painter.end();
    EXPECT_EQ(canvas.pixelColor(0, 0), QColor(Qt::red)) << "the top row stays at the top";
    EXPECT_EQ(canvas.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(5, 3), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(0, 3), QColor(Qt::blue));
}

TEST(Image, DrawsAPartWithAFractionAndAnOperation)
{
    const Image image(markedImage());
    QImage canvas(2, 2, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    // The top-left pixel alone fills the whole target.
    image.drawInRect(painter, QRectF(0, 0, 2, 2), QRectF(0, 0, 1, 1));
    painter.end();
    EXPECT_EQ(canvas.pixelColor(1, 1), QColor(Qt::red));

    canvas.fill(Qt::white);
    painter.begin(&canvas);
    // Source rect (2,1,1,1) is the bottom-right pixel, blue; at fraction 0.5 over white, red
    // becomes 0.5 x 0 + 0.5 x 255, about 128, and blue 0.5 x 255 + 0.5 x 255 = 255.
    image.drawInRect(painter, QRectF(0, 0, 2, 2), QRectF(2, 1, 1, 1), QPainter::CompositionMode_SourceOver, 0.5f);
    painter.end();
    const QColor half = canvas.pixelColor(0, 0);
    EXPECT_NEAR(half.red(), 128, 2);
    EXPECT_NEAR(half.blue(), 255, 2);

    canvas.fill(Qt::white);
    painter.begin(&canvas);
    // With {} as the source rect and CompositionMode_Clear, the covered target ends fully
    // transparent whatever the image holds.
    image.drawInRect(painter, QRectF(0, 0, 2, 2), {}, QPainter::CompositionMode_Clear);
    painter.end();
    EXPECT_EQ(canvas.pixelColor(0, 0).alpha(), 0);
}

TEST(Image, ImageByDrawingWorksYDownFromTheTopLeft)
{
    // A width of 4.5 gives a bitmap 5 pixels wide, the fraction rounded up, while size() keeps
    // 4.5.
    const Image image = Image::imageByDrawing(Size{4.5f, 3},
                                              [](QPainter &p) { p.fillRect(QRectF(0, 0, 1, 1), Qt::green); });
    EXPECT_EQ(image.size(), (Size{4.5f, 3}));
    const QImage pixels = image.bitmap().toQImage();
    ASSERT_EQ(pixels.size(), QSize(5, 3));
    EXPECT_EQ(pixels.pixelColor(0, 0), QColor(Qt::green));
    // The 1 x 1 fill lands in row 0, and the bottom row stays transparent, so the drawing starts
    // on a transparent canvas.
    EXPECT_EQ(pixels.pixelColor(0, 2).alpha(), 0);
}

// Copies share the one bitmap, made once when first asked for however many threads ask,
// and a bitmap added later joins it.
TEST(Image, AnImageDrawnOnFirstUseDrawsOnceWhenFirstAskedFor)
{
    std::atomic<int> draws{0};
    // The closure counts its calls in an atomic because eight threads may reach it at once;
    // setSize gives the bitmap the same 3 x 2 size as the image.
    const Image image = Image::imageDrawnOnFirstUse(Size{3, 2}, [&draws] {
        ++draws;
        BitmapRep bitmap(markedImage());
        bitmap.setSize(Size{3, 2});
        return bitmap;
    });
    // The copy is taken before anything is drawn, so for image.isDrawn() to turn true after only
    // the copy is asked, the two must share the pending drawing.
    const Image copy = image;
    EXPECT_TRUE(copy.isValid());
    EXPECT_EQ(copy.size(), (Size{3, 2}));
    EXPECT_TRUE(copy.isSameImage(image));
    EXPECT_FALSE(image.isDrawn());
    EXPECT_EQ(draws, 0) << "asking its size, validity or sameness draws nothing";

    std::vector<std::thread> threads;
    // Eight threads ask the copy for its bitmap at the same time; a draw count of 1 afterwards
    // shows the racing first requests make one bitmap between them.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&copy] { EXPECT_EQ(copy.bitmap().toQImage().pixelColor(0, 0), QColor(Qt::red)); });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(draws, 1);
    EXPECT_TRUE(image.isDrawn());
    EXPECT_EQ(image.representations().size(), 1u);

    Image grown = image;
    // Adding to grown gives it a second representation while image keeps its one, and the draw
    // count stays at 1, so the closure is not run again.
    grown.addRepresentation(ImageRep(BitmapRep(QImage(6, 4, QImage::Format_RGB32))));
    EXPECT_EQ(grown.representations().size(), 2u);
    EXPECT_EQ(image.representations().size(), 1u) << "the copies keep theirs";
    EXPECT_EQ(draws, 1);
}
