// Toolbar pictures on a 32 x 32 grid.
#include "app/document/toolbar_icons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

namespace {

// The pixmap's side; every coordinate in draw assumes a 32-pixel square.
constexpr int Side = 32;

// For horizontal bars each pair is the bar's x and its length. For vertical bars it is the y and
// the length. The cross position starts at 5 and steps by 9 (5, 14, 23), and each bar is 6 thick,
// so the third ends at 29.
void drawBars(QPainter &p, bool vertical, const std::initializer_list<std::pair<int, int>> &bars)
{
    // Each bar: its start along the cross axis and its length; bars lie 9 apart.
    int offset = 5;
    for (const auto &[start, length] : bars) {
        p.drawRect(vertical ? QRect(offset, start, 6, length) : QRect(start, offset, length, 6));
        offset += 9;
    }
}

void draw(QPainter &p, ToolbarIcon icon)
{
    // The colour is read when the picture is drawn, so an icon made earlier keeps the palette of
    // that moment.
    const QColor ink = QApplication::palette().color(QPalette::WindowText);
    p.setPen(QPen(ink, 2));
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case ToolbarIcon::ZoomOut:
    case ToolbarIcon::ZoomIn:
        // The lens is centred at (13, 13), which is where the minus and the plus cross.
        p.drawEllipse(QRectF(4, 4, 18, 18));
        p.drawLine(QPointF(19, 19), QPointF(28, 28));
        p.drawLine(QPointF(8, 13), QPointF(18, 13));
        if (icon == ToolbarIcon::ZoomIn)
            p.drawLine(QPointF(13, 8), QPointF(13, 18));
        return;
    case ToolbarIcon::PreviousPage:
    case ToolbarIcon::NextPage: {
        const bool next = icon == ToolbarIcon::NextPage;
        p.setBrush(ink);
        // Next points right, with its base at x 10 and its tip at 24; previous is mirrored, with
        // its base at 22 and its tip at 8.
        p.drawPolygon(QPolygonF({QPointF(next ? 10 : 22, 6), QPointF(next ? 10 : 22, 26), QPointF(next ? 24 : 8, 16)}));
        return;
    }
    case ToolbarIcon::AddPage:
        p.drawRect(QRectF(6, 3, 16, 24));
        p.drawLine(QPointF(20, 22), QPointF(30, 22));
        p.drawLine(QPointF(25, 17), QPointF(25, 27));
        return;
    case ToolbarIcon::Grid:
        // i takes 4, 12, 20 and 28: four lines each way, making a 3 x 3 grid.
        for (int i = 4; i <= 28; i += 8) {
            p.drawLine(i, 4, i, 28);
            p.drawLine(4, i, 28, i);
        }
        return;
    case ToolbarIcon::ControlPoints:
        p.setBrush(ink);
        // Each filled square is 6 x 6 and centred on its point.
        for (const QPointF &c : {QPointF(6, 26), QPointF(16, 8), QPointF(26, 26)})
            p.drawRect(QRectF(c.x() - 3, c.y() - 3, 6, 6));
        return;
    case ToolbarIcon::ControlLines: {
        QPainterPath curve(QPointF(4, 26));
        // The dashed lines below join each end to its control point.
        curve.cubicTo(QPointF(10, 4), QPointF(22, 4), QPointF(28, 26));
        p.drawPath(curve);
        p.setPen(QPen(ink, 1, Qt::DashLine));
        p.drawLine(QPointF(4, 26), QPointF(10, 4));
        p.drawLine(QPointF(22, 4), QPointF(28, 26));
        return;
    }
    case ToolbarIcon::AlignLeft:
        p.drawLine(4, 2, 4, 30);
        // All bars start at x 6, just right of the guide line at 4.
        drawBars(p, false, {{6, 22}, {6, 12}, {6, 17}});
        return;
    case ToolbarIcon::AlignCenterX:
        p.drawLine(16, 2, 16, 30);
        // Each start plus half its length is 16 (5 + 11, 10 + 6, 7 + 9), so all three bars centre
        // on the guide line.
        drawBars(p, false, {{5, 22}, {10, 12}, {7, 18}});
        return;
    case ToolbarIcon::AlignRight:
        p.drawLine(28, 2, 28, 30);
        // Each start plus length is 26 (4 + 22, 14 + 12, 9 + 17), so all three bars end just left
        // of the line at 28.
        drawBars(p, false, {{4, 22}, {14, 12}, {9, 17}});
        return;
    case ToolbarIcon::AlignTop:
        p.drawLine(2, 4, 30, 4);
        drawBars(p, true, {{6, 22}, {6, 12}, {6, 17}});
        return;
    case ToolbarIcon::AlignCenterY:
        p.drawLine(2, 16, 30, 16);
        drawBars(p, true, {{5, 22}, {10, 12}, {7, 18}});
        return;
    case ToolbarIcon::AlignBottom:
        p.drawLine(2, 28, 30, 28);
        drawBars(p, true, {{4, 22}, {14, 12}, {9, 17}});
        return;
    case ToolbarIcon::SpaceVertically:
        for (int y : {4, 14, 24})
            p.drawRect(QRect(8, y, 16, 4));
        return;
    case ToolbarIcon::SpaceHorizontally:
        for (int x : {4, 14, 24})
            p.drawRect(QRect(x, 8, 4, 16));
        return;
    case ToolbarIcon::ShowColors: {
        const QColor colors[] = {Qt::red, Qt::green, Qt::blue};
        for (int i = 0; i < 3; ++i) {
            p.setBrush(colors[i]);
            // The middle disc is raised to y 4, and each disc is drawn over the one before where
            // they overlap.
            p.drawEllipse(QRectF(3 + 8 * i, i == 1 ? 4 : 12, 14, 14));
        }
        return;
    }
    case ToolbarIcon::Print:
        p.drawRect(QRectF(4, 12, 24, 12));
        p.drawRect(QRectF(9, 4, 14, 8));
        p.drawRect(QRectF(9, 20, 14, 9));
        return;
    case ToolbarIcon::Customize:
        p.drawEllipse(QRectF(8, 8, 16, 16));
        // Eight ticks 45 degrees apart run from radius 8 to 13 around the centre (16, 16). save
        // and restore undo each turn, so the angles do not add up.
        for (int angle = 0; angle < 360; angle += 45) {
            p.save();
            p.translate(16, 16);
            p.rotate(angle);
            p.drawLine(0, 8, 0, 13);
            p.restore();
        }
        return;
    }
}

}   // namespace

QIcon toolbarIcon(ToolbarIcon icon)
{
    QPixmap picture(Side, Side);
    // The pixmap is filled transparent first, since a new QPixmap's contents are not set.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, icon);
    return QIcon(picture);
}
