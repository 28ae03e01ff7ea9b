// Tests of the gradient fill: the model made from stored stops, and the gradient drawn inside a path.
#include "model/gradient/gradient_fill.h"

#include "model/gradient/vek_gradient_view.h"
#include "model/services/shell_services.h"
#include "model/vek_object.h"
#include "platform/foundation/archiving.h"
#include "platform/graphics/graphics_context.h"

#include <gtest/gtest.h>

namespace {

TEST(GradientFillTest, ModelFromStoredStopsDrawsInsideThePathAtTheAlpha)
{
    auto object = VekObject::create();
    PropertyList colors, shares;
    for (const Color &c : {Color::colorWithCalibratedRed(1, 0, 0), Color::colorWithCalibratedRed(0, 0, 1)})
        colors.append(PropertyList::fromData(*archivedDataWithRootObject(c).value));
    shares.append(PropertyList::fromFloat(1));
    const auto model = makeGradientModel(object, shares, colors);
    EXPECT_EQ(model->vekObject(), object);
    ASSERT_EQ(model->colors().size(), 2u);
    EXPECT_EQ(model->colorProportion(), std::vector<float>{1});

    QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        GraphicsContext context(image);
        GraphicsContext::Scope scope(context);
        BezierPath path;
        path.appendBezierPathWithOvalInRect(Rect(10, 10, 20, 10));
        drawGradientFill(*model, path, GradientType::Linear, 0, 0, Point(), false, 0.5f);
    }
    const QColor left = image.pixelColor(12, 15);
    EXPECT_GT(left.redF(), 0.8);
    EXPECT_NEAR(left.alpha(), 128, 3);
    EXPECT_GT(image.pixelColor(28, 15).blueF(), 0.8);
    EXPECT_EQ(image.pixelColor(5, 5).alpha(), 0);
    EXPECT_EQ(image.pixelColor(10, 10).alpha(), 0);   // the oval's corner stays empty

    // One colour renders nothing, so nothing is drawn.
    PropertyList one;
    one.append(colors.at(0));
    model->setGradColors(one);
    QImage untouched(8, 8, QImage::Format_ARGB32_Premultiplied);
    untouched.fill(Qt::transparent);
    {
        GraphicsContext context(untouched);
        GraphicsContext::Scope scope(context);
        BezierPath path;
        path.appendBezierPathWithRect(Rect(0, 0, 8, 8));
        drawGradientFill(*model, path, GradientType::Linear, 0, 0, Point(), false, 1);
    }
    EXPECT_EQ(untouched.pixelColor(4, 4).alpha(), 0);
}

// A fill larger than any image can be is rendered within the longest side allowed and
// stretched over the whole of it (a gradient painted as shapes on vector output and one
// that is always an image).
TEST(GradientFillTest, AFillLargerThanAnyImageIsStretchedOverItsBounds)
{
    auto model = std::make_shared<VekGradientView>(gGradViewSize);
    model->setStops({Color::colorWithCalibratedRed(1, 0, 0), Color::colorWithCalibratedRed(0, 0, 1)},
                    {Rect(2, VekGradientView::stopRowY(), 4, 4), Rect(178, VekGradientView::stopRowY(), 4, 4)});
    const float side = 1e9f;   // a row of its pixels would need more bytes than an image may have
    for (GradientType type : {GradientType::Linear, GradientType::Angular}) {
        SCOPED_TRACE(int(type));
        QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            GraphicsContext context(image);
            GraphicsContext::Scope scope(context);
            AffineTransform shrink;
            shrink.scaleXBy(100 / side, 100 / side);
            context.concat(shrink);
            BezierPath path;
            path.appendBezierPathWithRect(Rect(0, 0, side, side));
            drawGradientFill(*model, path, type, 0, 0, Point(), false, 1);
        }
        for (const QPoint p : {QPoint(1, 1), QPoint(50, 50), QPoint(98, 98)})
            EXPECT_EQ(image.pixelColor(p).alpha(), 255) << p.x() << ", " << p.y();
        if (type == GradientType::Linear) {
            EXPECT_GT(image.pixelColor(1, 50).redF(), 0.9);
            EXPECT_GT(image.pixelColor(98, 50).blueF(), 0.9);
        }
    }
}

}   // namespace
