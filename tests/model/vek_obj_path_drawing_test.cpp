// Tests of the path object's drawing on the recording device: every line pattern, arrows,
// line width 0, the stroke image cache and the area to redraw.
#include "model/vek_obj_path.h"

#include "fakes.h"

#include "platform/graphics/graphics_context.h"
#include "platform/graphics/recording_paint_device.h"

#include "tests/support/path_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// Three elements: a move-to, one cubic curve whose control points swing above and below y = 100,
// then a straight line, so each pattern is tested on a curved segment and a straight one.
BezierPath wave()
{
    BezierPath path;
    path.moveToPoint({50, 100});
    path.curveToPoint({150, 100}, {80, 40}, {120, 160});
    path.lineToPoint({200, 140});
    return path;
}

// Members are built in declaration order: device, then context on that device, then scope on that
// context. Reordering the fields would hand the context or scope an unbuilt member. Each test
// draws after creating a Recording, and checks only draws recorded while that Recording exists.
class Recording {
public:
    explicit Recording(GraphicsContext::Output output = GraphicsContext::Output::Bitmap)
        : device(QSize(600, 800)), context(&device, output), scope(context)
    {
    }
    // Keeps the recorded draws for which the member predicate (isStroke, isFill) holds, in
    // recording order. Tests that index strokes[0] and strokes[1] rely on that order.
    std::vector<RecordedDraw> of(bool (RecordedDraw::*is)() const) const
    {
        std::vector<RecordedDraw> out;
        for (const RecordedDraw &d : device.draws())
            if ((d.*is)())
                out.push_back(d);
        return out;
    }
    // Only the draws of Kind::Image, which is how a composed stroke image shows up in the
    // recording.
    std::vector<RecordedDraw> images() const
    {
        std::vector<RecordedDraw> out;
        for (const RecordedDraw &d : device.draws())
            if (d.kind == RecordedDraw::Kind::Image)
                out.push_back(d);
        return out;
    }

    RecordingPaintDevice device;
    GraphicsContext context;
    GraphicsContext::Scope scope;
};

class PathDrawingTest : public ::testing::Test {
protected:
    // The pattern index is cast straight to LineDrawPattern, so the cases can use plain numbers.
    // Closing the event group after adopting keeps the setup out of the undo step of whatever the
    // test does next.
    std::shared_ptr<VekObjPath> adopted(const BezierPath &path, float width = 1, int pattern = 0,
                                        float intensity = 0.5f)
    {
        auto object = VekObjPath::create();
        object->setBezierPath(path);
        object->setLineWidth(width);
        object->setLineDrawPattern(LineDrawPattern(pattern), false);
        object->setLineDrawIntensity(intensity, false);
        doc.adopt(object);
        doc.undo.closeEventGroup();
        return object;
    }

    FakeDocument doc;
};

// Rect keeps an origin and a size, so width() and height() complete the QRectF used to compare
// with recorded Qt geometry.
QRectF toQRectF(const Rect &r)
{
    return {r.origin.x, r.origin.y, r.width(), r.height()};
}

// An image's painted pixels' bounding box, in the image's pixels.
QRect paintedArea(const QImage &image)
{
    // Starts as a null rect and grows by uniting 1 x 1 rects. An image with no pixel of alpha
    // above 0 gives back a null rect.
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                area |= QRect(x, y, 1, 1);
    return area;
}

}   // namespace

TEST_F(PathDrawingTest, EveryLinePatternDraws)
{
    // Patterns 0 and 9 record one stroke, pattern 3 records five parallel strokes at width 20 and
    // intensity 0.5, and patterns 1, 2, 4 and 5 record no stroke. Instead they leave a cached
    // stroke image that is composed once.
    struct Case {
        int pattern;
        int strokes;   // plain or parallel strokes recorded
        bool image;    // rendered into the stroke image and composed
    };
    const Case cases[] = {
        {0, 1, false}, {1, 0, true}, {2, 0, true}, {3, 5, false}, {4, 0, true}, {5, 0, true}, {9, 1, false},
    };
    for (const Case &c : cases) {
        // Reseeds the C random generator before each case. Any pattern that draws with random()
        // then records the same thing on every run.
        srandom(1);
        auto object = adopted(wave(), 20, c.pattern);
        Recording rec;
        object->drawInViewIsSelected(&doc.canvas, false);
        EXPECT_EQ(int(rec.of(&RecordedDraw::isStroke).size()), c.strokes) << c.pattern;
        EXPECT_EQ(rec.images().size(), c.image ? 1u : 0u) << c.pattern;
        EXPECT_EQ(!object->pathStrokeImage().isNull(), c.image) << c.pattern;
        if (c.image) {
            // The composed stroke lies over the path, not beside it.
            const QRectF target = rec.images()[0].target;
            const QRect painted = paintedArea(rec.images()[0].image);
            // The painted box is in image pixels. Shifting it by the target's top-left puts it in
            // canvas units, which treats the image as drawn unscaled.
            const QRectF onCanvas = painted.toRectF().translated(target.topLeft());
            const QRectF path = toQRectF(object->bezierPath().bounds());
            // Centres within 6 units on both axes and an overlap with the path bounds catch an
            // image composed at an offset from the path.
            EXPECT_LT(std::fabs(onCanvas.center().x() - path.center().x()), 6) << c.pattern;
            EXPECT_LT(std::fabs(onCanvas.center().y() - path.center().y()), 6) << c.pattern;
            EXPECT_TRUE(onCanvas.intersects(path)) << c.pattern;
        }
    }
}

TEST_F(PathDrawingTest, ParallelLinesByWidthAndIntensity)
{
    struct Case {
        float width;
        float intensity;
        int strokes;
        qreal strokeWidth;
    };
    // With pattern 3 the number of copies n follows from the intensity. A copy is w / n wide, and
    // when w / n < 1 the line is drawn plain. For example, width 20 at 0.5 gives n = 10, so each
    // copy is 2 wide, and five of them are drawn.
    const Case cases[] = {
        {4, 0.1f, 1, 4},    // n = 2: plain
        {4, 0.5f, 1, 4},    // n = 10, w / n < 1: plain
        {20, 0.5f, 5, 2},   // five of ten copies, each w / 10 wide
        {0, 0.5f, 1, 0},    // no 0 / 0: plain, the thinnest line
    };
    for (const Case &c : cases) {
        auto object = adopted(polyline({{100, 100}, {300, 100}}), c.width, 3, c.intensity);
        Recording rec;
        object->drawInViewIsSelected(&doc.canvas, false);
        const auto strokes = rec.of(&RecordedDraw::isStroke);
        // ASSERT rather than EXPECT, because strokes[0] is read next and would be out of range on
        // an empty list.
        ASSERT_EQ(int(strokes.size()), c.strokes) << c.width << "/" << c.intensity;
        // The first stroke's pen is 4 wide for the plain cases, 2 wide for the parallel copies and
        // 0 wide for line width 0.
        EXPECT_FLOAT_EQ(float(strokes[0].pen.widthF()), float(c.strokeWidth));
        if (c.strokes == 5) {
            // Offsets -8, -4, 0, 4, 8 across the line.
            for (int i = 0; i < 5; ++i)
                EXPECT_NEAR(strokes[size_t(i)].devicePath.boundingRect().center().y(), 100 - 8 + 4 * i, 1e-3);
        }
    }
}

TEST_F(PathDrawingTest, BrushStampsTheSoftSpotAlongThePath)
{
    // Pattern 5 is the brush: a 200-unit horizontal line at width 10 and full intensity.
    auto object = adopted(polyline({{100, 100}, {300, 100}}), 10, 5, 1.0f);
    Recording rec;
    object->drawInViewIsSelected(&doc.canvas, false);
    ASSERT_FALSE(object->pathStrokeImage().isNull());
    EXPECT_TRUE(rec.of(&RecordedDraw::isStroke).empty());
    // Stamps every 2 points cover the whole line with a soft edge.
    const QImage &image = object->pathStrokeImage();
    // 2 * d is about 14.14, so midY is int(14.64) = 14. The x samples are 24, 114 and 204, near
    // the start, middle and end of the line in the image.
    const float d = std::sqrt(50.0f);
    const int midY = int(2 * d + 0.5f);
    for (int x : {int(2 * d) + 10, int(2 * d) + 100, int(2 * d) + 190})
        EXPECT_GT(qAlpha(image.pixel(x, midY)), 100) << x;
    // Row 0 lies 14 pixels above the sampled middle row, which must be beyond the soft edge of a
    // 10-wide line.
    EXPECT_EQ(qAlpha(image.pixel(int(2 * d) + 100, 0)), 0);
}

TEST_F(PathDrawingTest, StrokeImageIsReusedUntilTheObjectChanges)
{
    // Patterns 1, 4 and 5 are the ones that render into the stroke image.
    for (int pattern : {1, 4, 5}) {
        auto object = adopted(wave(), 6, pattern);
        {
            Recording rec;
            object->drawInViewIsSelected(&doc.canvas, false);
        }
        // The same cacheKey after the second draw shows that the image was reused, not rebuilt.
        const qint64 first = object->pathStrokeImage().cacheKey();
        {
            Recording rec;
            object->drawInViewIsSelected(&doc.canvas, false);
            // The second draw still composes the cached image, exactly once.
            EXPECT_EQ(rec.images().size(), 1u);
        }
        EXPECT_EQ(object->pathStrokeImage().cacheKey(), first) << pattern;
        // A changed line width drops the cached image at once, before any further draw.
        object->setLineWidth(8);
        EXPECT_TRUE(object->pathStrokeImage().isNull()) << pattern;
        {
            Recording rec;
            object->drawInViewIsSelected(&doc.canvas, false);
        }
        // Resizing in a drag changes nothing else until the drag ends.
        object->startBoundsManipulation();
        object->setBounds(insetRect(object->bounds(), -10, -10));
        // setBounds drops the image even while a bounds manipulation is in progress.
        EXPECT_TRUE(object->pathStrokeImage().isNull()) << pattern;
        object->stopBoundsManipulation();
        Recording rec;
        object->drawInViewIsSelected(&doc.canvas, false);
        // Once the manipulation stops, the next draw builds the image again.
        EXPECT_FALSE(object->pathStrokeImage().isNull()) << pattern;
    }
}

TEST_F(PathDrawingTest, LineWidthZeroIsThinnestOnScreenAndPointOneInPDF)
{
    // Line width 0 is the case that depends on the output kind.
    auto object = adopted(polyline({{10, 10}, {100, 10}}), 0);
    {
        Recording rec;
        object->drawInViewIsSelected(&doc.canvas, false);
        ASSERT_EQ(rec.of(&RecordedDraw::isStroke).size(), 1u);
        EXPECT_TRUE(rec.of(&RecordedDraw::isStroke)[0].pen.isCosmetic());
    }
    Recording rec;
    // The same bitmap context now acts as PDF output, where width 0 is drawn 0.1 wide instead of
    // as a cosmetic pen.
    rec.context.standFor(GraphicsContext::Output::PDF);
    object->drawInViewIsSelected(&doc.canvas, false);
    ASSERT_EQ(rec.of(&RecordedDraw::isStroke).size(), 1u);
    EXPECT_FLOAT_EQ(float(rec.of(&RecordedDraw::isStroke)[0].pen.widthF()), 0.1f);
}

TEST_F(PathDrawingTest, ArrowHeadsAndTheirClip)
{
    struct Case {
        int type;
        int fills;
        bool clipped;
    };
    // Only arrow type 1 adds a fill, and only types 1 and 2 clip the line under the head.
    const Case cases[] = {{1, 1, true}, {2, 0, true}, {3, 0, false}, {4, 0, false}};
    for (const Case &c : cases) {
        auto object = adopted(polyline({{100, 100}, {300, 100}}), 2);
        object->setEndArrow(c.type);
        Recording rec;
        object->drawInViewIsSelected(&doc.canvas, false);
        const auto strokes = rec.of(&RecordedDraw::isStroke);
        ASSERT_EQ(strokes.size(), 2u) << c.type;   // the head, then the line
        EXPECT_EQ(int(rec.of(&RecordedDraw::isFill).size()), c.fills) << c.type;
        // The head sits at the end of the line.
        EXPECT_NEAR(strokes[0].devicePath.boundingRect().right(), 300, 2) << c.type;
        EXPECT_EQ(strokes[1].clipped, c.clipped) << c.type;
        if (c.clipped) {
            // (298, 100) lies 2 units before the tip, inside the head, so the clip must leave it
            // out. (200, 100) is mid-line and must stay in.
            EXPECT_FALSE(strokes[1].clip.contains(QPointF(298, 100))) << c.type;
            EXPECT_TRUE(strokes[1].clip.contains(QPointF(200, 100))) << c.type;
        }
    }
}

TEST_F(PathDrawingTest, RedrawAreaCoversArrowsAndTheStrokeImage)
{
    auto object = adopted(polyline({{100, 100}, {300, 100}}), 1);
    const Rect plain = object->boundsToRedraw();
    object->setEndArrow(1);
    const Rect withArrow = object->boundsToRedraw();
    // 5 and 22.5 match the default arrow length of 5 and half the default angle of 45 that
    // NewPathObjectHasTheDefaults checks. 5 / sin(22.5°) = 5 / 0.38268 gives about 13.07.
    const float grow = 5.0f / std::sin(22.5f * float(M_PI) / 180);
    EXPECT_NEAR(grow, 13.07f, 0.01f);
    // The redraw area grows by grow to the left and by 2 * grow in height, although the arrow is
    // at the right end.
    EXPECT_NEAR(plain.origin.x - withArrow.origin.x, grow, 1e-3);
    EXPECT_NEAR(withArrow.height() - plain.height(), 2 * grow, 1e-3);

    // Pattern 4 at width 12 composes its stroke image. The rectangle it is drawn into must lie
    // inside the area reported for redrawing.
    auto blurred = adopted(wave(), 12, 4, 1.0f);
    Recording rec;
    blurred->drawInViewIsSelected(&doc.canvas, false);
    ASSERT_EQ(rec.images().size(), 1u);
    const QRectF drawn = rec.images()[0].target;
    const Rect area = blurred->boundsToRedraw();
    EXPECT_TRUE(toQRectF(area).contains(drawn));
}

TEST_F(PathDrawingTest, RepeatedPageCopyAndTransformsDrawTheMovedPath)
{
    auto object = adopted(polyline({{100, 100}, {300, 100}}), 2);
    {
        Recording rec;
        // A zero-height rect at y = 900 moves the horizontal line at y = 100 onto y = 900.
        object->drawInViewInRect(&doc.canvas, Rect(100, 900, 200, 0));
        ASSERT_EQ(rec.of(&RecordedDraw::isStroke).size(), 1u);
        EXPECT_NEAR(rec.of(&RecordedDraw::isStroke)[0].devicePath.boundingRect().center().y(), 900, 1e-3);
    }
    // Turning the line from x 100 to 300 by 90 degrees about its middle (200, 100) makes it
    // vertical at x = 200 and 200 long.
    object->setRotation(90, {200, 100}, true);
    Recording rec;
    object->drawInViewIsSelected(&doc.canvas, false);
    const QRectF drawn = rec.of(&RecordedDraw::isStroke)[0].devicePath.boundingRect();
    EXPECT_NEAR(drawn.height(), 200, 1e-2);
    EXPECT_NEAR(drawn.center().x(), 200, 1e-2);
}
