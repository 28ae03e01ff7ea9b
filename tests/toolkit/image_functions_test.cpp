// Image functions: orientation of rotations, shears and flips; resizing,
// tinting; CMYK versions; scans and trimming; icons; PDF output; screen resolution.
#include "toolkit/image_functions.h"

#include "platform/pdf/pdf_document.h"
#include "tests/support/gui_app.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>

namespace {

// w x h, blue, with a red 10 x 10 block in the top-left corner: mirroring and turning
// move the block to a place the tests can name.
Image markedImage(int w = 30, int h = 20)
{
    // ARGB32 with opaque fills gives every pixel alpha 255, so the alpha checks in isRed and
    // isBlue pass everywhere except on padding added by a transform.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            image.setPixelColor(x, y, Qt::red);
    return Image(image);
}

// Reads through the image's bitmap rather than its size in points, so coordinates are pixel
// positions with y growing downwards.
QColor at(const Image &image, int x, int y)
{
    return image.bitmap().toQImage().pixelColor(x, y);
}

// Loose thresholds let resampled pixels near the block's edges still count, and the alpha test
// makes transparent padding fail both checks.
bool isRed(const QColor &c)
{
    return c.red() > 200 && c.blue() < 60 && c.alpha() > 200;
}
bool isBlue(const QColor &c)
{
    return c.blue() > 200 && c.red() < 60 && c.alpha() > 200;
}

// One row, one pixel per listed colour from left to right, keeping each colour's alpha.
Image rgbaImage(std::initializer_list<QColor> pixels)
{
    QImage image(int(pixels.size()), 1, QImage::Format_ARGB32);
    int x = 0;
    for (const QColor &c : pixels)
        image.setPixelColor(x++, 0, c);
    return Image(image);
}

// Sized by samplesPerPixel, so a CMYK bitmap gives four values and one with alpha gives five, with
// alpha last as the CMYKA checks read it.
std::vector<unsigned> samples(const BitmapRep &rep, int x, int y)
{
    std::vector<unsigned> s(size_t(rep.samplesPerPixel()));
    rep.getPixel(s.data(), x, y);
    return s;
}

}   // namespace

TEST(ImageTransforms, RotationTurnsCounterClockwiseAsSeenOnScreen)
{
    // A 90-degree turn swaps 30 x 20 to 20 x 30; with y pointing down, the top-left block landing
    // at the bottom left means a counter-clockwise turn.
    const Image turned = rotateSkewXSkewY(markedImage(), 90, 0, 0);
    EXPECT_NEAR(turned.size().width, 20, 0.01);
    EXPECT_NEAR(turned.size().height, 30, 0.01);
    EXPECT_TRUE(isRed(at(turned, 5, 25))) << "the top-left block goes to the bottom left";
    EXPECT_TRUE(isBlue(at(turned, 5, 5)));
    EXPECT_TRUE(isBlue(at(turned, 15, 25)));
}

TEST(ImageTransforms, NegativeWholeDegreesAreLeftUnappliedAndZeroIsACopy)
{
    const Image original = markedImage();
    // The -30 result keeps the original size and block position, and a zero angle with no shear
    // gives the same pixel data.
    const Image unrotated = rotateSkewXSkewY(original, -30, 0, 0);
    EXPECT_EQ(unrotated.size(), original.size());
    EXPECT_TRUE(isRed(at(unrotated, 5, 5)));
    EXPECT_TRUE(isBlue(at(unrotated, 25, 15)));
    EXPECT_EQ(rotateSkewXSkewY(original, 0, 0, 0).bitmap().image(), original.bitmap().image());
}

TEST(ImageTransforms, ShearLeansTheTopToTheRight)
{
    // 40 x 20 with a red top band: skew x 0.5 moves the top right by half the height.
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixelColor(x, y, Qt::red);
    // The width grows by skew x times height, 40 + 0.5 × 20 = 50, leaving empty triangles at the
    // top-left and bottom-right corners of the result.
    const Image sheared = rotateSkewXSkewY(Image(image), 0, 0.5f, 0);
    EXPECT_NEAR(sheared.size().width, 50, 0.01);
    EXPECT_NEAR(sheared.size().height, 20, 0.01);
    EXPECT_EQ(at(sheared, 2, 2).alpha(), 0);
    EXPECT_TRUE(isRed(at(sheared, 47, 2)));
    EXPECT_TRUE(isBlue(at(sheared, 2, 18)));
    EXPECT_EQ(at(sheared, 48, 18).alpha(), 0);
}

TEST(ImageTransforms, ResizeKeepsProportionsAndOnlyShrinks)
{
    struct Case {
        int w, h;
        float side;
        Size expected;
    };
    // The longer side shrinks to side and the other keeps the ratio, so 100 x 200 at 50 gives 25 x
    // 50; 30 x 20 is not enlarged and 50 x 20 already fits.
    for (const Case &c : {Case{100, 200, 50, {25, 50}}, Case{200, 100, 50, {50, 25}}, Case{80, 80, 40, {40, 40}},
                          Case{30, 20, 50, {30, 20}}, Case{50, 20, 50, {50, 20}}}) {
        const Image resized = resizeProportionallyTo(markedImage(c.w, c.h), c.side);
        EXPECT_EQ(resized.size(), c.expected) << c.w << "x" << c.h;
        // The bitmap's pixel width is the point width rounded up.
        EXPECT_EQ(resized.bitmap().pixelsWide(), int(std::ceil(c.expected.width)));
    }
}

TEST(ImageTransforms, DefaultResolutionCopyReportsTheDotsPerInch)
{
    Image image = markedImage(100, 50);
    image.setSize(Size{50, 25});
    float dpi = 0;
    // 100 pixels across 50 points is 2 pixels per point, reported as 2 × 72 = 144 dpi, and the
    // copy's size in points becomes its pixel size.
    const Image copy = createDefaultResolutionImage(image, &dpi);
    EXPECT_FLOAT_EQ(dpi, 144);
    EXPECT_EQ(copy.size(), (Size{100, 50}));
    EXPECT_TRUE(isRed(at(copy, 5, 5)));
    EXPECT_FALSE(createDefaultResolutionImage(Image(), &dpi).isValid());
}

TEST(ImageTransforms, LargestRepresentationRules)
{
    Image image(QImage(16, 16, QImage::Format_RGB32));
    image.addRepresentation(ImageRep(BitmapRep(QImage(64, 32, QImage::Format_RGB32))));
    image.addRepresentation(ImageRep(BitmapRep(QImage(32, 64, QImage::Format_RGB32))));
    QImage tie(64, 32, QImage::Format_RGB32);
    tie.fill(Qt::green);
    BitmapRep tieRep(tie);
    tieRep.setSize(Size{32, 16});
    image.addRepresentation(ImageRep(tieRep));

    // The three added reps hold 64 x 32 or 32 x 64 pixels; the green one, added last and marked as
    // 32 x 16 points, wins over the earlier 64 x 32 one, and its size is reported in pixels.
    const std::optional<ImageRep> largest = getLargestRep(image);
    ASSERT_TRUE(largest);
    EXPECT_EQ(largest->pixelsWide(), 64);
    EXPECT_EQ(largest->toQImage().pixelColor(0, 0), QColor(Qt::green)) << "a later one wins a tie";
    EXPECT_EQ(largest->size(), (Size{64, 32})) << "the size in points becomes the pixel size";
    EXPECT_FALSE(getLargestRep(Image()));
}

TEST(ImageTint, MapsGreyLevelsThroughTheColour)
{
    const Image source = rgbaImage({Qt::black, QColor(128, 128, 128), Qt::white, QColor(255, 0, 0, 128)});
    const Color blue = Color::colorWithCalibratedRed(0, 0, 1);

    // With no modifier the grey level picks the shade: black and white stay as they are, mid grey
    // becomes nearly pure blue, and the half-transparent pixel keeps alpha 128.
    const Image tinted = colorWith(source, blue, 0);
    EXPECT_EQ(at(tinted, 0, 0), QColor(0, 0, 0));
    const QColor mid = at(tinted, 1, 0);
    EXPECT_LE(mid.red(), 3);
    EXPECT_GE(mid.blue(), 250);
    EXPECT_EQ(at(tinted, 2, 0), QColor(255, 255, 255));
    EXPECT_EQ(at(tinted, 3, 0).alpha(), 128) << "alpha stays";

    // AlternateKeyMask paints every opaque pixel, black, grey and white alike, in the pure colour.
    const Image all = colorWith(source, blue, AlternateKeyMask);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(at(all, x, 0), QColor(0, 0, 255)) << x;

    // With ShiftKeyMask | 0x2, grey pixels are left unchanged and only coloured ones are tinted.
    const Image colouredOnly = colorWith(source, blue, ShiftKeyMask | 0x2);
    EXPECT_EQ(at(colouredOnly, 1, 0), QColor(128, 128, 128)) << "grey pixels stay";
    EXPECT_NE(at(colouredOnly, 3, 0).red(), 255) << "coloured pixels are tinted";

    // A colour with no usable RGB value yields an invalid image that still reports the source's
    // size.
    const Image none = colorWith(source, Color::colorWithPatternImage(nullptr), 0);
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(none.size(), source.size());
}

TEST(ImageCMYK, ChoosesTheVersionByAlpha)
{
    const Image withAlpha = rgbaImage({QColor(255, 0, 0, 255), QColor(0, 0, 0, 0)});
    // Passing true gives an opaque four-sample CMYK bitmap even for a source with alpha; false
    // keeps alpha per pixel.
    const BitmapRep opaque = imageInCMYKColorSpace(withAlpha, true).bitmap();
    EXPECT_TRUE(opaque.isCMYK());
    EXPECT_FALSE(opaque.hasAlpha());
    const BitmapRep perPixel = imageInCMYKColorSpace(withAlpha, false).bitmap();
    EXPECT_TRUE(perPixel.isCMYK());
    EXPECT_TRUE(perPixel.hasAlpha());

    // A bitmap already in CMYK keeps its four samples, and a null image gives an invalid result.
    Image already(BitmapRep::cmykBitmap(2, 2, false));
    EXPECT_EQ(imageInCMYKColorSpace(already, false).bitmap().samplesPerPixel(), 4);
    EXPECT_FALSE(imageInCMYKColorSpace(Image(), true).isValid());

    QImage rgb(2, 2, QImage::Format_RGB32);
    rgb.fill(Qt::white);
    // A source without alpha has no per-pixel version, and asking for one with false still gives a
    // bitmap without alpha.
    EXPECT_FALSE(imageInCMYKA(Image(rgb)).isValid()) << "no alpha, no per-pixel version";
    EXPECT_FALSE(imageInCMYKColorSpace(Image(rgb), false).bitmap().hasAlpha());
}

TEST(ImageCMYK, PerPixelVersionFollowsTheColourRules)
{
    // Each pixel tests one colour rule on eight-bit samples: black becomes 255 in every ink, white
    // keeps alpha 100 with no ink, red at alpha 13 (13/255 ≈ 0.05, under 0.09) empties, and grey
    // 128 becomes black ink only, (1 − 128/255) × 255 ≈ 127.
    const Image source = rgbaImage(
        {Qt::black, QColor(255, 255, 255, 100), QColor(255, 0, 0, 13), QColor(128, 128, 128)});
    const BitmapRep cmyk = imageInCMYKA(source).bitmap();
    ASSERT_EQ(cmyk.samplesPerPixel(), 5);
    EXPECT_EQ(samples(cmyk, 0, 0), (std::vector<unsigned>{255, 255, 255, 255, 255})) << "rich black";
    EXPECT_EQ(samples(cmyk, 1, 0), (std::vector<unsigned>{0, 0, 0, 0, 100})) << "white keeps its alpha";
    EXPECT_EQ(samples(cmyk, 2, 0), (std::vector<unsigned>{0, 0, 0, 0, 0})) << "alpha below 0.09 is empty";
    const std::vector<unsigned> grey = samples(cmyk, 3, 0);
    EXPECT_EQ(grey[0] + grey[1] + grey[2], 0u) << "grey is black ink only";
    EXPECT_NEAR(int(grey[3]), 127, 1);
}

TEST(ImageScans, BlackOnlyIgnoresTransparentPixels)
{
    // A fully transparent red pixel does not count against black-only, but red at alpha 1 does.
    EXPECT_TRUE(isBlackOnly(rgbaImage({Qt::black, QColor(255, 0, 0, 0)}).bitmap()));
    EXPECT_FALSE(isBlackOnly(rgbaImage({Qt::black, QColor(1, 0, 0, 1)}).bitmap()));
    QImage rgb(2, 2, QImage::Format_RGB888);
    rgb.fill(Qt::black);
    // RGB888 has no alpha channel, so its pixels are read as opaque and a dark grey one breaks
    // black-only.
    EXPECT_TRUE(isBlackOnly(BitmapRep(rgb))) << "24-bit bitmaps are read as opaque";
    rgb.setPixelColor(1, 1, Qt::darkGray);
    EXPECT_FALSE(isBlackOnly(BitmapRep(rgb)));
}

TEST(ImageScans, TrimmingKeepsTheVisiblePixels)
{
    // 10 x 8, visible pixels in columns 3..5 and rows 2..4.
    QImage image(10, 8, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 2; y <= 4; ++y)
        for (int x = 3; x <= 5; ++x)
            image.setPixelColor(x, y, Qt::red);
    image.setPixelColor(9, 7, QColor(0, 0, 0, 2));   // below the trimming threshold
    const BitmapRep rep(image);

    // Size zero asks for the tightest crop: 3 columns, and rows 2 to 4 plus one row on each side
    // make 5, so the first red pixel sits at row 1; the alpha-2 pixel in the corner does not widen
    // the crop.
    const BitmapRep trimmed = trimToSize(rep, Size{0, 0});
    EXPECT_EQ(trimmed.pixelsWide(), 3);
    EXPECT_EQ(trimmed.pixelsHigh(), 5) << "one transparent row kept above and below";
    EXPECT_EQ(trimmed.toQImage().pixelColor(0, 1), QColor(Qt::red));

    // Growing towards 9 x 9: d = 3 columns each side only where more than 3 are free.
    const BitmapRep grown = trimToSize(rep, Size{9, 1});
    EXPECT_EQ(grown.pixelsWide(), 6) << "3 free columns on the left are not more than 3, 4 on the right are";

    QImage clear(6, 4, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    // A fully transparent bitmap has nothing to crop to and comes back at its full 6 x 4.
    const BitmapRep untouched = trimToSize(BitmapRep(clear), Size{0, 0});
    EXPECT_EQ(untouched.pixelsWide(), 6);
    EXPECT_EQ(untouched.pixelsHigh(), 4);
}

TEST(ImageIcons, SquareImagesAndExtraSizes)
{
    Image image = markedImage(1000, 500);
    image.addRepresentation(ImageRep(BitmapRep(QImage(40, 40, QImage::Format_RGB32))));
    image.addRepresentation(ImageRep(BitmapRep(QImage(300, 100, QImage::Format_RGB32))));

    // Exclusive mode keeps a single 512 x 512 rep; the 1000 x 500 picture fits as 512 x 256 and is
    // centred with (512 − 256) / 2 = 128 empty rows above, so the red block starts at row 128.
    const Image exclusive = squareImageInSize(image, 512, true);
    ASSERT_EQ(exclusive.representations().size(), 1u);
    EXPECT_EQ(exclusive.size(), (Size{512, 512}));
    const Image square = exclusive;
    EXPECT_TRUE(isRed(at(square, 2, 130))) << "fitted and centred: the picture starts 128 pixels down";
    EXPECT_EQ(at(square, 2, 2).alpha(), 0);

    // Without exclusive mode every rep is made square, giving sides 512, 32 and 256 in the order
    // the list holds them.
    const Image all = squareImageInSize(image, 512, false);
    std::vector<int> sides;
    for (const ImageRep &rep : all.representations()) {
        EXPECT_EQ(rep.pixelsWide(), rep.pixelsHigh());
        sides.push_back(rep.pixelsWide());
    }
    EXPECT_EQ(sides, (std::vector<int>{512, 32, 256}));

    const Image ready = markedImage(64, 64);
    // A square source already at the requested side comes back with the same pixel data.
    EXPECT_EQ(squareImageInSize(ready, 64, true).bitmap().image(), ready.bitmap().image());
}

TEST(ImagePdf, SaveImageAsPDFWritesAnUprightPageOfTheImageSize)
{
    ensureGuiApp();
    QTemporaryDir dir;
    const QString path = dir.filePath("image.pdf");
    // The page is 60 x 40 points and rendering at 72 dpi maps one point to one pixel, so (3, 3)
    // lies in the red block and (3, 36) in the blue near the bottom, showing the page is not
    // flipped.
    ASSERT_TRUE(SaveImageAsPDF(markedImage(60, 40), path));
    auto pdf = PdfDocument::open(path);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->pageCount(), 1);
    EXPECT_EQ(pdf->pageSize(0), (Size{60, 40}));
    const QImage page = pdf->renderPage(0, 72);
    EXPECT_TRUE(isRed(page.pixelColor(3, 3))) << "the top-left block stays at the top left";
    EXPECT_TRUE(isBlue(page.pixelColor(3, 36)));
}

TEST(ImagePdf, SaveImageAsPDFFailuresKeepTheOldFile)
{
    ensureGuiApp();
    QTemporaryDir dir;
    const QString path = dir.filePath("old.pdf");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("previous contents");
    }
    // A null image, an empty path and a path inside a missing folder each fail, and the file
    // written above must still hold its old bytes afterwards.
    EXPECT_FALSE(SaveImageAsPDF(Image(), path));
    EXPECT_FALSE(SaveImageAsPDF(markedImage(), QString()));
    EXPECT_FALSE(SaveImageAsPDF(markedImage(), dir.filePath("missing/x.pdf")));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("previous contents"));
}

TEST(ScreenResolution, DividesPixelsByInchesAndFallsBackTo72)
{
    // The expected value fits a width in millimetres: 338.7 mm is 13.335 inches, and 1920 / 13.335
    // ≈ 144.
    EXPECT_NEAR(screenResolution(1920, 338.7f), 144, 0.1);
    // A zero or NaN width and zero pixels all fall back to 72.
    EXPECT_EQ(screenResolution(1920, 0), 72);
    EXPECT_EQ(screenResolution(1920, NAN), 72);
    EXPECT_EQ(screenResolution(0, 300), 72);
    ensureGuiApp();
    // The live screen value is only required to be finite and positive.
    const float dpi = GetCurrentScreenResolution();
    EXPECT_TRUE(std::isfinite(dpi));
    EXPECT_GT(dpi, 0);
}
