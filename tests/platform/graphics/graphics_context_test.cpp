// Tests of the graphics context: state stack, clipping, transforms, colours, shadows, layers, output.
#include "platform/graphics/graphics_context.h"

#include "platform/graphics/cmyk_stand_ins.h"
#include "platform/graphics/pattern_tile.h"
#include "platform/graphics/recording_paint_device.h"
#include "tests/support/gui_app.h"
#include "tests/support/machine_load.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// A transparent premultiplied canvas, so alpha 0 marks every pixel no draw reached.
QImage clearImage(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

TEST(GraphicsContext, FillsAndStrokesWithTheCurrentColoursAndThePathsAttributes)
{
    // The recording device keeps each draw it receives, with its brush, pen, device path, hints
    // and clip state, so tests can check what reached the device.
    RecordingPaintDevice device(QSize(100, 100));
    {
        GraphicsContext context(&device, GraphicsContext::Output::Bitmap);
        context.setFillColor(Color::colorWithDeviceRed(1, 0, 0));
        // Calibrated white 0 at alpha 0.5 reaches the pen as alpha 128.
        context.setStrokeColor(Color::colorWithCalibratedWhite(0, 0.5f));
        BezierPath path = BezierPath::bezierPathWithRect(Rect(10, 10, 20, 20));
        path.setLineWidth(4);
        const float dash[] = {8, 4};
        // A dash of {8, 4} on a width-4 line is recorded as {2, 1}, because a Qt pen measures dash
        // lengths in units of its width.
        path.setLineDash(dash, 2, 0);
        context.fillPath(path);
        context.strokePath(path);
    }
    // The draws are read after the context's block has closed. The fill comes first, then the
    // stroke.
    const auto &draws = device.draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_TRUE(draws[0].isFill());
    EXPECT_FALSE(draws[0].isStroke());
    EXPECT_EQ(draws[0].brush.color(), QColor(255, 0, 0));
    EXPECT_EQ(draws[0].devicePath.boundingRect(), QRectF(10, 10, 20, 20));
    EXPECT_TRUE(draws[1].isStroke());
    EXPECT_EQ(draws[1].pen.widthF(), 4.0);
    EXPECT_EQ(draws[1].pen.dashPattern(), (QList<qreal>{2, 1}));
    // The path's cap style, left unset here, reaches the pen as FlatCap.
    EXPECT_EQ(draws[1].pen.capStyle(), Qt::FlatCap);
    EXPECT_EQ(draws[1].pen.color().alpha(), 128);
}

TEST(GraphicsContext, ColourSetAppliesToTheCurrentContextOnly)
{
    QImage image = clearImage(4, 4);
    GraphicsContext outer(image);
    QImage other = clearImage(4, 4);
    GraphicsContext inner(other);
    // Constructing a context does not make it current; only a Scope does.
    EXPECT_EQ(GraphicsContext::current(), nullptr);
    {
        GraphicsContext::Scope a(outer);
        // Color::set changes both fill and stroke of whichever context is current. Nested Scopes
        // restore the previous current context when they end.
        Color::redColor().set();
        {
            GraphicsContext::Scope b(inner);
            EXPECT_EQ(GraphicsContext::current(), &inner);
            Color::blueColor().set();
        }
        EXPECT_EQ(GraphicsContext::current(), &outer);
        EXPECT_EQ(outer.fillColor(), Color::redColor());
        Color::greenColor().set();
    }
    EXPECT_EQ(GraphicsContext::current(), nullptr);
    EXPECT_EQ(outer.fillColor(), Color::greenColor());
    EXPECT_EQ(outer.strokeColor(), Color::greenColor());
    EXPECT_EQ(inner.fillColor(), Color::blueColor());
    EXPECT_EQ(inner.strokeColor(), Color::blueColor());
}

TEST(GraphicsContext, SaveAndRestoreCoverColoursClipTransformAndFlags)
{
    RecordingPaintDevice device(QSize(100, 100));
    GraphicsContext context(&device, GraphicsContext::Output::Window);
    context.setFillColor(Color::redColor());
    context.saveGraphicsState();
    context.setFillColor(Color::blueColor());
    // Everything changed between save and restore must come back: fill colour, clip, transform,
    // antialiasing and shadow.
    context.clipRect(Rect(0, 0, 50, 50));
    AffineTransform t;
    t.translateXBy(5, 7);
    context.concat(t);
    context.setShouldAntialias(false);
    context.setShadow(Shadow{});
    context.fillRect(Rect(0, 0, 10, 10));
    context.restoreGraphicsState();
    context.restoreGraphicsState();   // unbalanced: ignored
    context.fillRect(Rect(0, 0, 10, 10));

    EXPECT_EQ(context.fillColor(), Color::redColor());
    EXPECT_TRUE(context.shouldAntialias());
    EXPECT_FALSE(context.shadow());
    const auto &draws = device.draws();
    ASSERT_GE(draws.size(), 2u);
    const RecordedDraw &inside = draws[draws.size() - 2], &after = draws.back();
    EXPECT_TRUE(inside.clipped);
    // The translation by (5, 7) moves the 10 by 10 square to (5, 7) in device space.
    EXPECT_EQ(inside.devicePath.boundingRect(), QRectF(5, 7, 10, 10));
    EXPECT_FALSE(inside.hints.testFlag(QPainter::Antialiasing));
    EXPECT_FALSE(after.clipped);
    // After the restore the clip and translation are gone and the fill is red again.
    EXPECT_EQ(after.devicePath.boundingRect(), QRectF(0, 0, 10, 10));
    EXPECT_EQ(after.brush.color(), QColor(255, 0, 0));
    EXPECT_TRUE(after.hints.testFlag(QPainter::Antialiasing));
}

TEST(GraphicsContext, ClipsFollowTheWindingRuleAndIntersect)
{
    BezierPath rings = BezierPath::bezierPathWithRect(Rect(0, 0, 30, 30));
    rings.appendBezierPathWithRect(Rect(10, 10, 10, 10));
    for (WindingRule rule : {NonZeroWindingRule, EvenOddWindingRule}) {
        rings.setWindingRule(rule);
        QImage image = clearImage(40, 40);
        {
            GraphicsContext context(image);
            // (15, 15) lies in both squares. The non-zero rule keeps it inside the clip, the
            // even-odd rule makes it a hole; (5, 5) lies only in the outer square and (35, 35)
            // outside both.
            context.addClip(rings);
            context.fillRect(Rect(0, 0, 40, 40));
        }
        EXPECT_EQ(qAlpha(image.pixel(15, 15)), rule == NonZeroWindingRule ? 255 : 0);
        EXPECT_EQ(qAlpha(image.pixel(5, 5)), 255);
        EXPECT_EQ(qAlpha(image.pixel(35, 35)), 0);
    }

    QImage image = clearImage(40, 40);
    {
        GraphicsContext context(image);
        context.addClip(BezierPath::bezierPathWithRect(Rect(0, 0, 20, 40)));
        // Each addClip intersects with the clip already in place rather than replacing it.
        context.addClip(BezierPath::bezierPathWithRect(Rect(10, 0, 30, 40)));
        context.fillRect(Rect(0, 0, 40, 20));   // only x 10..20 survives both clips
    }
    EXPECT_EQ(qAlpha(image.pixel(5, 5)), 0);
    EXPECT_EQ(qAlpha(image.pixel(15, 5)), 255);
    EXPECT_EQ(qAlpha(image.pixel(25, 5)), 0);
}

// Dashes far finer than a pixel draw as a line evenly half covered, at once, on a picture
// of 8 pixels a unit; a vector device receives that line too.
TEST(GraphicsContext, DashesFinerThanTheDeviceDrawTheirAverageCoverage)
{
    BezierPath line;
    line.moveToPoint({0, 1.5f});
    line.lineToPoint({500, 1.5f});
    // A single dash length of 0.0001 unit repeats on and off far below a pixel, so the stroke's
    // coverage averages out to one half.
    const float dash[] = {0.0001f};
    line.setLineDash(dash, 1, 0);

    // 500 units by 3, at 8 pixels a unit, gives 4000 by 24 pixels.
    QImage image = clearImage(4000, 24);
    QElapsedTimer timer;
    timer.start();
    {
        GraphicsContext context(image);
        AffineTransform scale;
        // Scaled by 8, the line at y 1.5 sits at device row 12 and covers rows 8 to 15, which the
        // loop below checks.
        scale.scaleBy(8);
        context.concat(scale);
        context.strokePath(line);
    }
    // The time bound is scaled for this build and machine by the test support helper; it fails if
    // the dashes are drawn one by one.
    EXPECT_LT(timer.elapsed(), boundInThisBuildOnThisMachine(200));
    int least = 255, most = 0;
    for (int y = 8; y < 16; ++y)
        for (int x = 0; x < image.width(); ++x) {
            least = std::min(least, qAlpha(image.pixel(x, y)));
            most = std::max(most, qAlpha(image.pixel(x, y)));
        }
    // Every pixel of the band has alpha between 126 and 129, an even half coverage, while rows 7
    // and 16 stay clear.
    EXPECT_GE(least, 126);
    EXPECT_LE(most, 129);
    EXPECT_EQ(qAlpha(image.pixel(10, 7)), 0);
    EXPECT_EQ(qAlpha(image.pixel(10, 16)), 0);

    RecordingPaintDevice device(QSize(500, 10));
    {
        // On PDF output the same line is recorded as one solid stroke at half alpha instead of as
        // dashes.
        GraphicsContext context(&device, GraphicsContext::Output::PDF);
        context.strokePath(line);
    }
    ASSERT_EQ(device.draws().size(), 1u);
    EXPECT_EQ(device.draws()[0].pen.style(), Qt::SolidLine);
    EXPECT_NEAR(device.draws()[0].pen.color().alpha(), 128, 1);
}

// A line far wider than the device covers what a line as wide as the device's reach does:
// it is drawn at that width, quickly, and the band between its butt caps is covered while
// the corners beyond them stay clear, under a clip as large as its own redraw area too.
// Vector output writes that width, not 1e30.
TEST(GraphicsContext, LinesWiderThanTheDeviceDrawAtTheWidestItShows)
{
    BezierPath line;
    line.moveToPoint({100, 100});
    line.lineToPoint({300, 300});
    line.setLineWidth(1e30f);
    line.setLineCapStyle(ButtLineCapStyle);

    QImage image = clearImage(400, 400);
    QElapsedTimer timer;
    timer.start();
    {
        GraphicsContext context(image);
        context.setKeepsStrokeOutlines(false);
        // A clip as large as the line's own reach, centred on the origin, must not slow the stroke
        // or change what it covers.
        context.clipRect(Rect(-5e29f, -5e29f, 1e30f, 1e30f));
        // Twenty strokes must fit within the time bound together.
        for (int k = 0; k < 20; ++k)
            context.strokePath(line);
    }
    EXPECT_LT(timer.elapsed(), boundInThisBuildOnThisMachine(1000));
    // The butt caps run across the 45-degree line at x + y = 200 and x + y = 600. (399, 0), (0,
    // 399) and (150, 60) have sums 399, 399 and 210 and lie between them; (10, 10) sums to 20 and
    // (390, 390) to 780, beyond them.
    for (const QPoint covered : {QPoint(200, 200), QPoint(399, 0), QPoint(0, 399), QPoint(150, 60)})
        EXPECT_EQ(qAlpha(image.pixel(covered)), 255) << covered.x() << ", " << covered.y();
    for (const QPoint beyondCaps : {QPoint(10, 10), QPoint(390, 390)})
        EXPECT_EQ(qAlpha(image.pixel(beyondCaps)), 0) << beyondCaps.x() << ", " << beyondCaps.y();

    RecordingPaintDevice device(QSize(400, 400));
    {
        GraphicsContext context(&device, GraphicsContext::Output::PDF);
        context.strokePath(line);
    }
    ASSERT_EQ(device.draws().size(), 1u);
    // The written width exceeds twice the 400 by 400 device's diagonal, about 1131, and stays
    // below 1e5.
    EXPECT_GT(device.draws()[0].pen.widthF(), 2 * std::hypot(400, 400));
    EXPECT_LT(device.draws()[0].pen.widthF(), 1e5);
}

TEST(GraphicsContext, ConcatAppliesBeforeTheCurrentTransform)
{
    RecordingPaintDevice device(QSize(40, 40));
    GraphicsContext context(&device, GraphicsContext::Output::Window);
    AffineTransform move;
    move.translateXBy(10, 0);
    AffineTransform scale;
    scale.scaleBy(2);
    // Concatenating the scale after the move applies the scale first. (1, 1, 1, 1) becomes (2, 2,
    // 2, 2), then the move shifts it by 10 to (12, 2, 2, 2).
    context.concat(move);
    context.concat(scale);
    context.fillRect(Rect(1, 1, 1, 1));
    ASSERT_FALSE(device.draws().empty());
    EXPECT_EQ(device.draws().back().devicePath.boundingRect(), QRectF(12, 2, 2, 2));
}

TEST(GraphicsContext, ShadowIsDrawnBelowTheShapeOffsetAndBlurred)
{
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        GraphicsContext context(image);
        // Shadow fields are x offset, y offset, blur and colour, as the tests below bear out. The
        // shadow of 10..30 lands at 20..40 on both axes.
        context.setShadow(Shadow{10, -10, 4, Color::blackColor()});
        context.setFillColor(Color::redColor());
        context.fillRect(Rect(10, 10, 20, 20));
    }
    // The shape itself is unchanged on top.
    EXPECT_EQ(image.pixel(20, 20), qRgb(255, 0, 0));
    // Offset height -10 moves the shadow down (and width 10 to the right).
    EXPECT_LT(qGray(image.pixel(35, 35)), 40);
    // (5, 5) is outside both the shape and its shadow, so it stays white.
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
    // Blurred: the shadow's edge at x = 40 fades instead of stopping.
    const int inside = qGray(image.pixel(38, 30)), edge = qGray(image.pixel(40, 30)),
              outside = qGray(image.pixel(42, 30));
    // Across the shadow's right edge at x 40, brightness rises from 38 to 40 to 42.
    EXPECT_LT(inside, edge);
    EXPECT_LT(edge, outside);
    EXPECT_GT(edge, 60);
    EXPECT_LT(edge, 200);
}

TEST(GraphicsContext, ShadowIsOneImageDrawnBeforeTheShapeWhereItLands)
{
    RecordingPaintDevice device(QSize(100, 100));
    {
        GraphicsContext context(&device, GraphicsContext::Output::Window);
        context.setShadow(Shadow{5, 5, 0, Color::blackColor()});
        // A y offset of 5 moves the shadow up, so the 10..30 square's shadow is an image at (15,
        // 5, 20, 20), recorded before the fill.
        context.fillRect(Rect(10, 10, 20, 20));
        context.setShadow(Shadow{5, 5, 2, Color::clearColor()});
        // A clear shadow colour records only the fill, and so does a shadow that lands off the
        // device.
        context.fillRect(Rect(40, 40, 10, 10));
        context.setShadow(Shadow{0, 500, 2, Color::blackColor()});
        context.fillRect(Rect(60, 60, 10, 10));   // the shadow lands off the device
        // A faint shadow falls, though a fill of its colour would not show.
        context.setShadow(Shadow{5, 5, 0, Color::blackColor().colorWithAlphaComponent(0.05f)});
        context.fillRect(Rect(70, 10, 10, 10));
    }
    const auto &draws = device.draws();
    // Six draws: two for the first fill, one each for the next two, and two for the faint-shadow
    // fill.
    ASSERT_EQ(draws.size(), 6u);
    EXPECT_EQ(draws[0].kind, RecordedDraw::Kind::Image);
    EXPECT_EQ(draws[0].target, QRectF(15, 5, 20, 20));
    EXPECT_TRUE(draws[1].isFill());
    EXPECT_TRUE(draws[2].isFill());   // clear shadow colour: no shadow drawn
    EXPECT_TRUE(draws[3].isFill());
    EXPECT_EQ(draws[4].kind, RecordedDraw::Kind::Image);
    // The faint shadow of (70, 10, 10, 10) is still recorded, at (75, 5).
    EXPECT_EQ(draws[4].target, QRectF(75, 5, 10, 10));
    EXPECT_TRUE(draws[5].isFill());
}

TEST(GraphicsContext, TransparencyLayerCastsOneShadowForItsWholeContent)
{
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        GraphicsContext context(image);
        context.setShadow(Shadow{0, -20, 0, Color::blackColor().colorWithAlphaComponent(0.5f)});
        context.beginTransparencyLayer();
        // Inside the layer the shadow is switched off, so the fills cast none of their own; it
        // comes back at endTransparencyLayer.
        EXPECT_FALSE(context.shadow());
        context.setFillColor(Color::blueColor());
        context.fillRect(Rect(10, 0, 20, 10));
        context.fillRect(Rect(20, 0, 20, 10));   // overlaps the first
        context.endTransparencyLayer();
        EXPECT_TRUE(context.shadow());
    }
    // Where the shapes overlap the shadow is no darker than where they do not.
    EXPECT_EQ(image.pixel(25, 25), image.pixel(15, 25));
    // The layer's shadow falls 20 down, at y 20..30, as half-alpha black over white, about 128,
    // where the fills overlap and where they do not.
    EXPECT_NEAR(qGray(image.pixel(25, 25)), 128, 3);
    // The blue fills still show at full strength at y 5.
    EXPECT_EQ(image.pixel(25, 5), qRgb(0, 0, 255));
}

TEST(GraphicsContext, CompositingInsideALayerActsOnTheLayerOnly)
{
    QImage image(30, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    {
        GraphicsContext context(image);
        context.beginTransparencyLayer();
        context.setFillColor(Color::blueColor());
        context.fillRect(Rect(0, 0, 20, 10));
        // Clears the layer's blue from 10 on; the red below is not touched.
        context.setFillColor(Color::blackColor());
        context.fillRectUsingOperation(Rect(10, 0, 20, 10), CompositingOperation::DestinationOut);
        context.endTransparencyLayer();
    }
    // (5, 5) keeps the layer's blue; at (15, 5) the blue was cleared inside the layer, so the red
    // below shows; (25, 5) was never painted in the layer.
    EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(15, 5), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(25, 5), qRgb(255, 0, 0));
}

TEST(GraphicsContext, LayerComposesOnlyTheAreaItsDrawingCovers)
{
    RecordingPaintDevice device(QSize(1000, 1000));
    {
        // Fills inside a layer do not reach the device; each layer composes as one image, and the
        // inner layer's image folds into the outer one.
        GraphicsContext context(&device, GraphicsContext::Output::Bitmap);
        context.beginTransparencyLayer();
        context.fillRect(Rect(100, 200, 10, 20));
        context.beginTransparencyLayer();
        context.fillRect(Rect(300, 300, 5, 5));
        context.endTransparencyLayer();
        context.endTransparencyLayer();
        context.beginTransparencyLayer();   // empty: draws nothing
        context.endTransparencyLayer();
        context.endTransparencyLayer();   // unbalanced: ignored
    }
    const auto &draws = device.draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].kind, RecordedDraw::Kind::Image);
    // The layer's image covers the union of (100, 200, 10, 20) and (300, 300, 5, 5): x 100 to 305
    // and y 200 to 305.
    EXPECT_EQ(draws[0].target, QRectF(100, 200, 205, 105));
}

TEST(GraphicsContext, CompositingOperationsAndImageFraction)
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    QImage blue(10, 10, QImage::Format_ARGB32_Premultiplied);
    blue.fill(Qt::blue);
    {
        GraphicsContext context(image);
        context.setFillColor(Color::clearColor());
        // Copy with a clear colour empties the left half. The operation applies to this fill only;
        // the context's own operation stays SourceOver.
        context.fillRectUsingOperation(Rect(0, 0, 5, 10), CompositingOperation::Copy);
        EXPECT_EQ(context.compositingOperation(), CompositingOperation::SourceOver);
        // The blue image at fraction 0.5 over red mixes to about 128 red and 128 blue.
        context.drawImage(blue, Rect(5, 0, 5, 10), Rect(), CompositingOperation::SourceOver, 0.5f);
        // DestinationOver draws under what is there; the left half was just cleared, so the blue
        // shows in full.
        context.drawImage(blue, Rect(0, 5, 5, 5), Rect(), CompositingOperation::DestinationOver, 1.0f);
    }
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0);
    const QRgb mixed = image.pixel(7, 2);
    EXPECT_NEAR(qRed(mixed), 128, 2);
    EXPECT_NEAR(qBlue(mixed), 128, 2);
    EXPECT_EQ(image.pixel(2, 7), qRgb(0, 0, 255));   // behind nothing: the image shows
    // 13 maps to PlusLighter, and a number out of range falls back to SourceOver.
    EXPECT_EQ(compositingOperationFromNumber(13), CompositingOperation::PlusLighter);
    EXPECT_EQ(compositingOperationFromNumber(99), CompositingOperation::SourceOver);
}

TEST(GraphicsContext, CmykColoursPaintAsRecordedStandIns)
{
    RecordingPaintDevice device(QSize(10, 10));
    auto table = std::make_shared<CmykStandIns>();
    {
        GraphicsContext context(&device, GraphicsContext::Output::PDF);
        context.setCMYKStandIns(table);
        // The fifth argument is alpha: K only at 0.5 gives brush alpha 128.
        context.setFillColor(Color::colorWithDeviceCyan(0, 0, 0, 1, 0.5f));
        context.fillRect(Rect(0, 0, 1, 1));
        context.setFillColor(Color::colorWithDeviceCyan(1, 1, 1, 1));
        context.fillRect(Rect(0, 0, 1, 1));
        context.setFillColor(
            *Color::colorWithDeviceCyan(0.2f, 0.4f, 0, 0, 1).colorUsingColorSpace(ColorSpace::genericCMYKColorSpace()));
        context.fillRect(Rect(0, 0, 1, 1));
        context.setFillColor(Color::colorWithDeviceCyan(0, 0, 0, 1));
        context.fillRect(Rect(0, 0, 1, 1));
        EXPECT_EQ(context.fillColor(), Color::colorWithDeviceCyan(0, 0, 0, 1));
    }
    const auto &draws = device.draws();
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(table->mapping().size(), 3u);
    const QColor kOnly = draws[0].brush.color(), rich = draws[1].brush.color();
    EXPECT_EQ(kOnly.alpha(), 128);
    EXPECT_NE(kOnly.rgb(), rich.rgb());
    EXPECT_EQ(draws[3].brush.color().rgb(), kOnly.rgb());
    EXPECT_EQ(table->cmykFor(kOnly.rgb()), (CmykValue{0, 0, 0, 1}));
    EXPECT_EQ(table->cmykFor(rich.rgb()), (CmykValue{1, 1, 1, 1}));
    EXPECT_EQ(table->cmykFor(draws[2].brush.color().rgb()), (CmykValue{0.2f, 0.4f, 0, 0}));
    // An RGB value that no fill used has no CMYK value.
    EXPECT_FALSE(table->cmykFor(qRgb(1, 2, 3)));
}

TEST(GraphicsContext, PatternColoursFillWithTheirTile)
{
    QImage tile(2, 2, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::green);
    // The 2 by 2 tile repeats from the origin, so (2, 2) takes the red of (0, 0) and (1, 0) stays
    // green.
    tile.setPixel(0, 0, qRgb(255, 0, 0));
    QImage image = clearImage(4, 4);
    {
        GraphicsContext context(image);
        context.setFillColor(Color::colorWithPatternImage(std::make_shared<QImagePatternTile>(tile)));
        context.fillRect(Rect(0, 0, 4, 4));
    }
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 255, 0));
}

TEST(GraphicsContext, OutputKindAndPdfPages)
{
    ensureGuiApp();
    QTemporaryDir dir;
    const QString file = dir.filePath("out.pdf");
    {
        QPdfWriter writer(file);
        // At 72 dots an inch one unit is one point, so the 200 by 100 point page matches the
        // context's coordinates.
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(200, 100), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        GraphicsContext context(&writer, GraphicsContext::Output::PDF);
        context.setShadow(Shadow{3, -3, 2, Color::blackColor()});
        context.fillRect(Rect(10, 10, 50, 50));
        context.beginTransparencyLayer();
        context.fillRect(Rect(100, 10, 50, 50));
        context.endTransparencyLayer();
        // newPage succeeds on a PDF writer, so the file holds two pages, each with the full media
        // box.
        EXPECT_TRUE(context.newPage());
        context.fillRect(Rect(10, 10, 50, 50));
    }
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.contains("/Count 2"));
    EXPECT_EQ(bytes.count("/MediaBox [0 0 200.000000 100.000000]"), 2);

    QImage image = clearImage(2, 2);
    // A context on an image has no pages to add, so newPage fails.
    EXPECT_FALSE(GraphicsContext(image).newPage());
}

// A drawing standing for another output draws as that one does, but keeps what its own
// device keeps: a bitmap standing for a PDF page keeps no text and prints line widths.
TEST(GraphicsContext, ADrawingStandingForAnotherOutputKeepsWhatItsDeviceKeeps)
{
    using enum OutputFeature;
    using Output = GraphicsContext::Output;
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    GraphicsContext bitmap(image);
    // Standing for a PDF does not give a bitmap the text and vectors only its own device keeps; it
    // does take the PDF's printed line widths.
    bitmap.standFor(Output::PDF);
    EXPECT_FALSE(bitmap.hasFeature(KeepsText));
    EXPECT_FALSE(bitmap.hasFeature(KeepsVectors));
    EXPECT_TRUE(bitmap.hasFeature(PrintedLineWidths));
    RecordingPaintDevice device(QSize(10, 10));
    GraphicsContext pdf(&device, Output::PDF);
    // Standing for a window, the PDF device still keeps text and is not limited to SourceOver.
    pdf.standFor(Output::Window);
    EXPECT_TRUE(pdf.hasFeature(KeepsText));
    EXPECT_FALSE(pdf.hasFeature(SourceOverOnly));

    // With no current context, selection is not shown. A window context, once current, shows
    // selection until setShowsSelection(false).
    EXPECT_FALSE(GraphicsContext::currentShowsSelection());
    GraphicsContext window(&device, Output::Window);
    GraphicsContext::Scope scope(window);
    EXPECT_TRUE(GraphicsContext::currentShowsSelection());
    window.setShowsSelection(false);
    EXPECT_FALSE(GraphicsContext::currentShowsSelection());
}

TEST(GraphicsContext, DeviceThatCannotBePaintedOnDrawsNothing)
{
    QImage null;
    // A null image cannot be painted on. Shadows, compositing, layers, fills and strokes all do
    // nothing, and the image stays null.
    GraphicsContext context(null);
    context.setShadow(Shadow{1, 1, 1, Color::blackColor()});
    context.setCompositingOperation(CompositingOperation::Copy);
    context.beginTransparencyLayer();
    context.fillRect(Rect(0, 0, 5, 5));
    context.endTransparencyLayer();
    context.strokePath(BezierPath::bezierPathWithRect(Rect(0, 0, 5, 5)));
    EXPECT_TRUE(null.isNull());
}

}   // namespace
