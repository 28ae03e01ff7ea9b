// Images drawn through a graphics context, and as the tiles of pattern colours.
#include "platform/graphics/graphics_context.h"
#include "platform/image/image.h"
#include "platform/image/image_file.h"
#include "platform/image/image_pattern.h"
#include "tests/platform/pdf/pdf_fixtures.h"

#include <gtest/gtest.h>

namespace {

// 4 x 2 pixels: red on the left column pair of the top row, blue elsewhere.
Image markedImage()
{
    QImage image(4, 2, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    image.setPixelColor(0, 0, Qt::red);
    image.setPixelColor(1, 0, Qt::red);
    return Image(image);
}

}   // namespace

TEST(ImageDrawing, ThroughAContextUprightUnderItsTransform)
{
    QImage canvas(16, 8, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        // The block closes so the context is destroyed before the canvas pixels are checked.
        GraphicsContext context(canvas);
        AffineTransform scale;
        // Scaled by 2, the 8 × 4 rect covers the whole 16 × 8 canvas, and each image pixel covers
        // a 4 × 4 block.
        scale.scaleBy(2);
        context.concat(scale);
        markedImage().drawInRect(context, Rect(0, 0, 8, 4));
    }
    // Canvas (1, 1) and (5, 1) fall in image pixels (0, 0) and (1, 0), both red, so the top row
    // lands at the top. (14, 1) is image pixel (3, 0), blue, so the row is not mirrored.
    EXPECT_EQ(canvas.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(5, 1), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(1, 6), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(14, 1), QColor(Qt::blue));
}

TEST(ImageDrawing, APartWithAnOperationAndFraction)
{
    QImage canvas(4, 4, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        GraphicsContext context(canvas);
        // The bottom-right point of the image, blue, at half strength.
        markedImage().drawInRect(context, Rect(0, 0, 4, 4), Rect(3, 1, 1, 1), CompositingOperation::SourceOver, 0.5f);
    }
    // Blue at 0.5 over white keeps blue at 255 and halves red: 255 × 0.5 ≈ 128.
    EXPECT_NEAR(canvas.pixelColor(2, 2).red(), 128, 2);
    EXPECT_EQ(canvas.pixelColor(2, 2).blue(), 255);
}

TEST(ImageDrawing, PdfPagesAreRasterisedForTheTarget)
{
    const Image page = readImageData(handMadeTextPdf());
    QImage canvas(400, 400, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        GraphicsContext context(canvas);
        page.drawInRect(context, Rect(0, 0, 400, 400));
    }
    // The red square (10..60 up from the bottom) at twice the size.
    EXPECT_EQ(canvas.pixelColor(70, 330), QColor(Qt::red));
    // A point away from the square stays white.
    EXPECT_EQ(canvas.pixelColor(300, 200), QColor(Qt::white));
}

TEST(ImageDrawing, ImagesTileAsPatternColours)
{
    // The tile image keeps the source's 4 × 2 pixels with the red corner at the top left.
    auto tile = std::make_shared<ImagePatternTile>(markedImage());
    const QImage pixels = tile->tileImage();
    ASSERT_EQ(pixels.size(), QSize(4, 2));
    EXPECT_EQ(pixels.pixelColor(0, 0), QColor(Qt::red));

    // An 8 × 4 fill holds the tile twice each way: (4, 2) maps to tile pixel (0, 0), red, and (6,
    // 3) maps to (2, 1), blue.
    QImage canvas(8, 4, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        GraphicsContext context(canvas);
        context.setFillColor(Color::colorWithPatternImage(tile));
        context.fillRect(Rect(0, 0, 8, 4));
    }
    EXPECT_EQ(canvas.pixelColor(4, 2), QColor(Qt::red)) << "the tile repeats from the origin";
    EXPECT_EQ(canvas.pixelColor(6, 3), QColor(Qt::blue));
}
