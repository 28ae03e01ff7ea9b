// Long paths stroked in stretches draw what the whole path's outline draws: every join at a cut,
// the caps at the true ends (none at the cuts), closed loops joined where they close, and with a
// dashed pen every dash where the whole path's pattern puts it.
#include "platform/graphics/coverage_fill.h"
#include "platform/graphics/path_dasher.h"
#include "platform/graphics/stroke_stretches.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

constexpr int Side = 300;

// A spiral of `points` steps from the middle out, zigzagging across its own line at every
// step: sharp corners all along, its turns apart, so that a join lost at a cut or a cap left
// at one shows.
QPainterPath spiral(int points, bool curves)
{
    const auto at = [points](int k) {
        const double turns = 22, angle = 2 * M_PI * turns * k / points;
        const double r = 12 + 125.0 * k / points + (k % 2 ? 2.5 : -2.5);
        return QPointF(Side / 2 + r * std::cos(angle), Side / 2 + r * std::sin(angle));
    };
    QPainterPath path;
    path.moveTo(at(0));
    for (int k = 1; k <= points; ++k) {
        const QPointF from = at(k - 1), to = at(k), across(to.y() - from.y(), from.x() - to.x());
        if (curves)
            path.cubicTo(from + (to - from) / 3 + across * 0.4, from + (to - from) * 2 / 3 - across * 0.4, to);
        else
            path.lineTo(to);
    }
    return path;
}

QImage stroked(const QPainterPath &path, const QPen &pen)
{
    QImage image(Side, Side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    strokePathByRows(painter, path, pen);
    return image;
}

// Pixels whose largest channel difference passes `threshold`.
int differing(const QImage &a, const QImage &b, int threshold)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            count += std::max(
                         {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))})
                     > threshold;
        }
    return count;
}

}   // namespace

TEST(StrokeStretches, StretchesDrawWhatTheWholeStrokeDraws)
{
    struct Case {
        const char *name;
        std::function<QPainterPath()> path;
        qreal width;
        Qt::PenCapStyle cap;
        Qt::PenJoinStyle join;
        QList<qreal> dashes = {};   // in units of the width; none: a solid line
        qreal dashOffset = 0;
    } cases[] = {
        {"open lines, square caps, miters", [] { return spiral(9000, false); }, 1.2, Qt::SquareCap, Qt::MiterJoin},
        {"short steps under a wide pen, round caps, bevels", [] { return spiral(20000, false); }, 4, Qt::RoundCap,
         Qt::BevelJoin},
        {"curves, flat caps", [] { return spiral(3000, true); }, 1, Qt::FlatCap, Qt::SvgMiterJoin},
        {"closed loop",
         [] {
             QPainterPath loop = spiral(6000, false);
             loop.closeSubpath();
             return loop;
         },
         1.5, Qt::SquareCap, Qt::MiterJoin},
        {"many short subpaths",
         [] {
             QPainterPath marks;
             for (int k = 0; k < 3000; ++k) {
                 marks.moveTo(10 + k % 56 * 5, 10 + k / 56 * 5);
                 marks.lineTo(12 + k % 56 * 5, 13 + k / 56 * 5);
                 marks.lineTo(14 + k % 56 * 5, 10 + k / 56 * 5);
             }
             return marks;
         },
         1.5, Qt::RoundCap, Qt::MiterJoin},
        // Dashes made a stretch at a time, the pattern's phase carried from one to the next:
        // dashes across corners, dashes ending on corners (whole steps), dots of round caps.
        {"dashes across corners, square caps",
         [] { return spiral(9000, false); },
         1.2,
         Qt::SquareCap,
         Qt::MiterJoin,
         {7, 3},
         2.5},
        {"dots and dashes, round caps",
         [] { return spiral(20000, false); },
         2,
         Qt::RoundCap,
         Qt::RoundJoin,
         {0, 3, 4, 2}},
        {"dashed curves, flat caps", [] { return spiral(3000, true); }, 1, Qt::FlatCap, Qt::SvgMiterJoin, {5, 4}},
        {"dashed short subpaths, each begun anew",
         [] {
             QPainterPath marks;
             for (int k = 0; k < 3000; ++k) {
                 marks.moveTo(10 + k % 56 * 5, 10 + k / 56 * 5);
                 marks.lineTo(12 + k % 56 * 5, 13 + k / 56 * 5);
                 marks.lineTo(14 + k % 56 * 5, 10 + k / 56 * 5);
             }
             return marks;
         },
         1,
         Qt::FlatCap,
         Qt::MiterJoin,
         {2, 1},
         1},
    };
    for (const Case &c : cases) {
        const QPainterPath path = c.path();
        QPen pen(QColor(20, 40, 160), c.width, Qt::SolidLine, c.cap, c.join);
        if (!c.dashes.isEmpty()) {
            pen.setDashPattern(c.dashes);
            pen.setDashOffset(c.dashOffset);
        }
        ASSERT_TRUE(strokedInStretches(path, pen)) << c.name;
        // The whole path's outline filled by rows too: the filler samples rows at quarter
        // pixels, where Qt's rasterizer does not, so the stretches are held to its pixels.
        QImage whole(Side, Side, QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::white);
        QPainter painter(&whole);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath outline = QPainterPathStroker(pen).createStroke(path);
        ASSERT_TRUE(fillsByCoverage(painter, outline)) << c.name;
        fillPathByRows(painter, outline, pen.brush());
        EXPECT_EQ(differing(stroked(path, pen), whole, 2), 0) << c.name;
    }
}

// However long the path, Qt's stroker is handed stretches of bounded length, each starting and
// ending where the path's segments do or in the middle of one.
TEST(StrokeStretches, StretchesAreBoundedAndCoverEverySegmentOnce)
{
    const QPainterPath path = spiral(50000, false);
    const QPen pen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    int elements = 0;
    for (const StrokeStretch &stretch : strokeStretches(path, pen)) {
        const QPainterPath own = stretchPath(path, stretch);
        EXPECT_LE(own.elementCount(), 2 * StrokeStretchElements);
        elements += own.elementCount() - 1 - (stretch.startCut ? 1 : 0);
    }
    // Each stretch repeats half of the segment it starts with.
    EXPECT_EQ(elements, path.elementCount() - 1);
}

// However long a dashed path, its dashes come in stretches of bounded length that, one after
// another, are the dashes made all at once: the pattern's phase goes on from each stretch to
// the next.
TEST(StrokeStretches, DashStretchesAreBoundedAndCarryThePatternOn)
{
    const QPainterPath path = spiral(50000, false);
    QPen pen(Qt::black, 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setDashPattern({3, 2.5, 0.5, 2});
    pen.setDashOffset(1.7);
    const PathDasher dasher(path, pen);
    DashPlace start;
    const QPainterPath all = dasher.nextStretch(start, std::numeric_limits<int>::max());
    QPainterPath joined;
    int stretches = 0;
    for (DashPlace place; !dasher.atEnd(place); ++stretches) {
        const QPainterPath dashes = dasher.nextStretch(place, StrokeStretchElements);
        EXPECT_LE(dashes.elementCount(), StrokeStretchElements + 16);
        joined.addPath(dashes);
    }
    EXPECT_GT(stretches, 10);
    ASSERT_EQ(joined.elementCount(), all.elementCount());
    for (int i = 0; i < all.elementCount(); ++i) {
        ASSERT_EQ(joined.elementAt(i).type, all.elementAt(i).type) << i;
        ASSERT_EQ(QPointF(joined.elementAt(i)), QPointF(all.elementAt(i))) << i;
    }
}
