// Stroking through kept outlines paints exactly the pixels of QPainter::strokePath, for
// every pen and transform, the first time and from the cache, and from many threads at once.
#include "platform/graphics/stroke_outline_cache.h"

#include "tests/support/gui_app.h"

#include <gtest/gtest.h>

#include <QImage>

#include <thread>
#include <vector>

namespace {

QPainterPath curvyPath()
{
    QPainterPath path;
    path.moveTo(12, 30);
    path.cubicTo(80, -10, 20, 90, 70, 60);
    path.cubicTo(95, 45, 60, 20, 40, 75);
    path.lineTo(20, 70);
    path.closeSubpath();
    path.moveTo(50, 5);
    path.cubicTo(55, 25, 75, 5, 85, 15);   // an open sub-path, for the caps
    return path;
}

QImage painted(const QTransform &transform, const QPen &pen, bool keepingOutline,
               const QPainterPath &path = curvyPath())
{
    QImage image(180, 180, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setWorldTransform(transform);
    if (keepingOutline)
        strokePathKeepingOutline(painter, path, pen);
    else
        painter.strokePath(path, pen);
    return image;
}

QPen pen(qreal width, Qt::PenCapStyle cap, Qt::PenJoinStyle join, Qt::PenStyle style = Qt::SolidLine)
{
    QPen p(QBrush(QColor(30, 90, 200, 220)), width, style, cap, join);
    p.setMiterLimit(4);
    return p;
}

}   // namespace

TEST(StrokeOutlineCache, PaintsThePixelsOfQtsStrokeForEveryPenAndTransform)
{
    ensureGuiApp();
    const QTransform transforms[] = {QTransform(),
                                     QTransform(1.5, 0, 0, 1.5, 3.25, -2),
                                     QTransform::fromScale(2, 2),
                                     QTransform::fromScale(0.5, 0.5),
                                     QTransform::fromScale(2, 1),
                                     QTransform().rotate(20).scale(1.3, 1.3)};
    const QPen pens[] = {pen(1.5, Qt::FlatCap, Qt::SvgMiterJoin), pen(6, Qt::RoundCap, Qt::RoundJoin),
                         pen(9, Qt::SquareCap, Qt::BevelJoin),    pen(0.8, Qt::FlatCap, Qt::MiterJoin),
                         pen(0, Qt::FlatCap, Qt::MiterJoin),      pen(4, Qt::FlatCap, Qt::MiterJoin, Qt::DashLine)};
    for (size_t t = 0; t < std::size(transforms); ++t)
        for (size_t p = 0; p < std::size(pens); ++p) {
            const QImage expected = painted(transforms[t], pens[p], false);
            // Twice: once building the outline, once from the cache.
            for (int round = 0; round < 2; ++round)
                ASSERT_EQ(painted(transforms[t], pens[p], true), expected)
                    << "transform " << t << ", pen " << p << ", round " << round;
        }
}

TEST(StrokeOutlineCache, ThreadsStrokingTheSamePathAtOnceGetTheSamePixels)
{
    ensureGuiApp();
    const QPen wide = pen(3, Qt::RoundCap, Qt::RoundJoin);
    const QImage expected = painted(QTransform::fromScale(1.25, 1.25), wide, false);
    std::vector<QImage> results(8);
    std::vector<std::thread> threads;
    for (QImage &result : results)
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i)
                result = painted(QTransform::fromScale(1.25, 1.25), wide, true);
        });
    for (std::thread &thread : threads)
        thread.join();
    for (const QImage &result : results)
        EXPECT_EQ(result, expected);
}

// A shape moved (nudged, dragged) strokes its outline once: its pixels at every place are
// Qt's, and what the cache keeps does not grow however often the shapes move.
TEST(StrokeOutlineCache, MovedShapesReuseTheirOutlines)
{
    ensureGuiApp();
    const QPen wide = pen(5, Qt::RoundCap, Qt::MiterJoin);
    const QTransform view(0.75, 0, 0, 0.75, -20, -60);
    // Whole and fractional steps, far from the origin and across it.
    const QPointF moves[] = {{1, 0}, {0, -1}, {10, 10}, {0.5, 0.25}, {-0.1, 0.3}, {37, 120.75}, {-60, -90}};
    for (const QPointF &move : moves) {
        const QPainterPath moved = curvyPath().translated(60.3 + move.x(), 100.7 + move.y());
        ASSERT_EQ(painted(view, wide, true, moved), painted(view, wide, false, moved)) << move.x() << ", " << move.y();
    }

    // A hundred shapes of their own, drawn, then nudged a step at a time (their points
    // multiples of 1/512, as a document's, so each step moves them exactly).
    std::vector<QPainterPath> shapes;
    for (int k = 0; k < 100; ++k)
        shapes.push_back(curvyPath() * QTransform(1 + k / 256.0, 0, 0, 1 - k / 512.0, k * 1.125, (k % 50) * 3.5));
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const QPainterPath &shape : shapes)
        strokePathKeepingOutline(painter, shape, wide);
    const size_t kept = keptStrokeOutlineBytes();
    for (int step = 1; step <= 12; ++step)
        for (QPainterPath &shape : shapes) {
            shape.translate(step % 2 ? 1 : 0, step % 3 ? 0 : -1);
            strokePathKeepingOutline(painter, shape, wide);
        }
    EXPECT_EQ(keptStrokeOutlineBytes(), kept);
}
