// Tests of the filler of paths that cross pixel rows very many times: it draws what Qt's
// antialiased fill draws, under both fill rules, brushes, clips and transforms, and it is
// quick where Qt takes minutes.
#include "platform/graphics/coverage_fill.h"

#include "tests/support/machine_load.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A closed star of `vertices` (odd) points about (r, r) whose edges cross nearly all others.
QPainterPath star(int vertices, double r)
{
    QPainterPath path;
    for (int k = 0; k < vertices; ++k) {
        const double angle = k * M_PI * (vertices - 1) / vertices;
        const QPointF p(r + 0.9 * r * std::cos(angle), r + 0.9 * r * std::sin(angle));
        k ? path.lineTo(p) : path.moveTo(p);
    }
    path.closeSubpath();
    return path;
}

QImage blank(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// The mean of the largest channel difference of each pixel, and the share of pixels
// differing by more than 24.
std::pair<double, double> difference(const QImage &a, const QImage &b)
{
    qint64 total = 0, differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            total += d;
            differing += d > 24;
        }
    const double pixels = double(a.width()) * a.height();
    return {double(total) / pixels, double(differing) / pixels};
}

TEST(CoverageFill, DrawsWhatQtDraws)
{
    QLinearGradient gradient(0, 0, 400, 0);
    gradient.setColorAt(0, Qt::red);
    gradient.setColorAt(1, Qt::blue);
    struct Case {
        const char *name;
        Qt::FillRule rule;
        QBrush brush;
        QTransform transform;
        QRect clip;   // none when empty
        qreal opacity;
        bool overTransparent;   // else over white
    } cases[] = {
        {"winding, plain colour", Qt::WindingFill, QColor(200, 0, 0, 180), QTransform(), QRect(), 1, false},
        {"even-odd, plain colour", Qt::OddEvenFill, QColor(0, 0, 200), QTransform(), QRect(), 1, false},
        {"plain colour faded over transparent pixels", Qt::WindingFill, QColor(20, 90, 200, 200), QTransform(), QRect(),
         0.6, true},
        {"gradient, turned and scaled", Qt::WindingFill, QBrush(gradient),
         QTransform().translate(150, -40).rotate(30).scale(0.9, 1.1), QRect(), 1, false},
        {"clipped", Qt::OddEvenFill, QColor(0, 120, 0), QTransform(), QRect(40, 60, 150, 90), 1, false},
    };
    for (const Case &c : cases) {
        QPainterPath path = star(151, 200);
        path.setFillRule(c.rule);
        QImage ours = blank(400), qts = blank(400);
        if (c.overTransparent) {
            ours.fill(Qt::transparent);
            qts.fill(Qt::transparent);
        }
        for (QImage *image : {&ours, &qts}) {
            QPainter painter(image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setOpacity(c.opacity);
            painter.setTransform(c.transform);
            if (!c.clip.isEmpty())
                painter.setClipRect(c.clip);
            ASSERT_TRUE(fillsByCoverage(painter, path)) << c.name;
            if (image == &ours)
                fillPathByRows(painter, path, c.brush);
            else
                painter.fillPath(path, c.brush);
        }
        const auto [mean, share] = difference(ours, qts);
        // Edges may differ by the vertical sampling (a quarter of a pixel); nothing else may.
        EXPECT_LT(share, 0.01) << c.name;
        EXPECT_LT(mean, 1.0) << c.name;
        EXPECT_NE(ours, blank(400)) << c.name;
    }
}

// A thin line across the whole device (a line standing for dashes finer than its pixels),
// which crosses each row only twice, strokes by rows as Qt strokes it.
TEST(CoverageFill, ThinLineAcrossTheDeviceStrokesAsQtStrokes)
{
    QPainterPath triangle;
    triangle.moveTo(0, 0);
    triangle.lineTo(200, 0);
    triangle.lineTo(100, 200);
    triangle.closeSubpath();
    for (const double width : {0.5, 1.0, 2.5}) {
        QPen pen(QColor(0, 0, 120, 128), width);
        pen.setJoinStyle(Qt::SvgMiterJoin);
        QImage ours = blank(400), qts = blank(400);
        for (QImage *image : {&ours, &qts}) {
            QPainter painter(image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setTransform(QTransform::fromScale(1.9, 1.9));
            if (image == &ours)
                strokeOutlineByRows(painter, triangle, pen);
            else
                painter.strokePath(triangle, pen);
        }
        const auto [mean, share] = difference(ours, qts);
        EXPECT_LT(share, 0.005) << width;
        EXPECT_LT(mean, 0.2) << width;
        EXPECT_NE(ours, blank(400)) << width;
    }
}

TEST(CoverageFill, PlainPathsStayWithQt)
{
    QImage image = blank(300);
    QPainter painter(&image);
    QPainterPath circle;
    circle.addEllipse(10, 10, 280, 280);
    EXPECT_FALSE(fillsByCoverage(painter, circle));
    EXPECT_FALSE(fillsByCoverage(painter, star(11, 150)));
}

// A 3,001-point star over 2,000 pixels, filled and stroked: Qt takes minutes over it.
TEST(CoverageFill, ManyCrossingsAreQuick)
{
    QImage image = blank(2000);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path = star(3001, 1000);
    path.setFillRule(Qt::WindingFill);
    QElapsedTimer timer;
    timer.start();
    // The stroke takes the fill's decision, the path flattened once for both.
    const bool byRows = fillPathByRows(painter, path, QColor(Qt::red));
    EXPECT_TRUE(byRows);
    // The centre lies inside 1,500 turns of the winding: filled.
    EXPECT_EQ(image.pixel(1000, 1000), qRgb(255, 0, 0));
    strokePathByRows(painter, path, QPen(Qt::blue, 3), byRows);
    EXPECT_LT(timer.elapsed(), boundInThisBuildOnThisMachine(3000));
    EXPECT_EQ(image.pixel(1000, 1000), qRgb(0, 0, 255));
}

}   // namespace
