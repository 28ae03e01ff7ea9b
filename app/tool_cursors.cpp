// The tool cursors and the pictures they are made of.
#include "app/tool_cursors.h"

#include "platform/graphics/color_conversion.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Every picture drawn in this file starts on a square of this side, so the coordinates below run
// from 0 to 16.
constexpr int CursorSide = 16;
// Only the format cursor is sized to its text; a picture larger than this on either side is scaled
// to fit within it, keeping its aspect ratio.
constexpr int MaxFormatCursorSide = 64;

// Pixels that are never painted stay fully transparent.
QPixmap blankPicture()
{
    QPixmap pixmap(CursorSide, CursorSide);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The pictures of the image cursors, drawn in black with a white outline so that they show
// on any background.
QPixmap pictureFor(ToolCursors::Kind kind)
{
    QPixmap pixmap = blankPicture();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    switch (kind) {
    case ToolCursors::Kind::Curve:
        shape.moveTo(2, 13);
        shape.cubicTo(4, 2, 12, 2, 14, 13);
        break;
    case ToolCursors::Kind::Line:
        shape.moveTo(2, 13);
        shape.lineTo(14, 3);
        break;
    case ToolCursors::Kind::Move:
        shape.moveTo(8, 1);
        shape.lineTo(8, 15);
        shape.moveTo(1, 8);
        shape.lineTo(15, 8);
        break;
    case ToolCursors::Kind::SelectColumn:
        shape.moveTo(8, 1);
        shape.lineTo(8, 15);
        shape.moveTo(4, 11);
        shape.lineTo(8, 15);
        shape.lineTo(12, 11);
        break;
    case ToolCursors::Kind::SelectRow:
        shape.moveTo(1, 8);
        shape.lineTo(15, 8);
        shape.moveTo(11, 4);
        shape.lineTo(15, 8);
        shape.lineTo(11, 12);
        break;
    case ToolCursors::Kind::ResizeCornerLR:
        shape.moveTo(2, 2);
        shape.lineTo(14, 14);
        break;
    case ToolCursors::Kind::ResizeCornerRL:
        shape.moveTo(14, 2);
        shape.lineTo(2, 14);
        break;
    // The tip at (1, 14) is where `cursor` puts this cursor's hot spot.
    case ToolCursors::Kind::Pen:
        shape.moveTo(1, 14);
        shape.lineTo(12, 3);
        shape.lineTo(14, 5);
        shape.lineTo(3, 16);
        shape.closeSubpath();
        break;
    }
    // The wide white stroke goes first and the narrow black one over it, which leaves a white rim
    // of (3.5 − 1.5) / 2 = 1 pixel on each side of the black line.
    p.setPen(QPen(Qt::white, 3.5));
    p.drawPath(shape);
    p.setPen(QPen(Qt::black, 1.5));
    p.drawPath(shape);
    return pixmap;
}

// The marker: a broad tip whose opaque pixels take the marker colour.
QPixmap markerPicture()
{
    QPixmap pixmap = blankPicture();
    QPainter p(&pixmap);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    QPolygonF tip;
    // Black only marks which pixels are opaque, because `updateMarkCursor` repaints them in the
    // marker colour.
    tip << QPointF(1, 14) << QPointF(3, 9) << QPointF(10, 2) << QPointF(14, 6) << QPointF(7, 13);
    p.drawPolygon(tip);
    return pixmap;
}

QPixmap formatPicture()
{
    QPixmap pixmap = blankPicture();
    QPainter p(&pixmap);
    QFont font;
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    // This is the fallback that `formatCursor` uses when the example text is empty.
    p.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("#"));
    return pixmap;
}

QCursor centredCursor(const QPixmap &pixmap)
{
    // The hot spot is at the middle, for example (8, 8) for a 16×16 picture.
    return QCursor(pixmap, pixmap.width() / 2, pixmap.height() / 2);
}

}   // namespace

const QCursor &ToolCursors::cursor(Kind kind)
{
    // Each kind is built on its first request and kept in `m_images`, so later calls return the
    // stored cursor.
    auto found = m_images.find(kind);
    if (found == m_images.end()) {
        const QPixmap picture = pictureFor(kind);
        const QCursor made = kind == Kind::Pen ? QCursor(picture, 1, 14) : centredCursor(picture);
        found = m_images.emplace(kind, made).first;
    }
    return found->second;
}

QString ToolCursors::markerLabel(float thickness)
{
    // The cast truncates, so 2.7 gives "2" and 0.5 gives "0".
    return QString::number(int(thickness));
}

const QCursor &ToolCursors::markCursor(const Color &markerColor, float thickness)
{
    // Only the first call builds the cursor. After that the arguments are ignored, so a new colour
    // or thickness takes effect only through `updateMarkCursor`.
    if (!m_mark)
        updateMarkCursor(markerColor, thickness);
    return *m_mark;
}

void ToolCursors::updateMarkCursor(const Color &markerColor, float thickness)
{
    QPixmap pixmap = markerPicture();
    QPainter p(&pixmap);
    // SourceAtop paints the colour only where the tip is already opaque and keeps its alpha, so
    // the transparent corners stay clear.
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    p.fillRect(pixmap.rect(), toQColor(markerColor));
    // The mode goes back to SourceOver so that the label also draws on transparent pixels.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QFont font;
    font.setPixelSize(7);
    p.setFont(font);
    p.setPen(Qt::darkGray);
    const QString label = markerLabel(thickness);
    const QFontMetricsF metrics(font);
    // The label sits in the bottom-right corner: x is 16 minus its advance, and the baseline is
    // raised by the descent so descenders stay inside.
    p.drawText(QPointF(pixmap.width() - metrics.horizontalAdvance(label), pixmap.height() - metrics.descent()), label);
    p.end();
    // The hot spot is at the tip's first polygon point.
    m_mark = QCursor(pixmap, 1, 14);
}

const QCursor &ToolCursors::formatCursor(bool rebuild, const AttributedString &example)
{
    // A cached cursor is returned unless `rebuild` is set.
    if (m_format && !rebuild)
        return *m_format;
    const QString text = example.string();
    if (text.isEmpty()) {
        m_format = centredCursor(formatPicture());
        return *m_format;
    }
    QFont font;
    font.setPixelSize(12);
    const QFontMetricsF metrics(font);
    // The width is the text's advance plus 2 pixels and the height is one line; an advance of 39.3
    // gives 41.3, which `toSize` rounds to 41.
    const QSizeF size(metrics.horizontalAdvance(text) + 2, metrics.height());
    QPixmap pixmap(size.toSize());
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(pixmap.rect(), Qt::AlignCenter, text);
    }
    // For example, a 128×32 picture becomes 64×16.
    if (pixmap.width() > MaxFormatCursorSide || pixmap.height() > MaxFormatCursorSide)
        pixmap = pixmap.scaled(MaxFormatCursorSide, MaxFormatCursorSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_format = centredCursor(pixmap);
    return *m_format;
}

const QCursor &ToolCursors::pointCursor(const Color &selectedPointColor)
{
    // The cursor is built only once, so a later `selectedPointColor` has no effect.
    if (!m_point) {
        QPixmap pixmap = blankPicture();
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(toQColor(selectedPointColor));
        p.setBrush(toQColor(selectedPointColor));
        // The filled dot covers x 0–3 and y 13–16, and the grey line runs from it towards the
        // top-right corner.
        p.drawEllipse(QRectF(0, 13, 3, 3));
        p.setPen(Qt::gray);
        p.drawLine(QPointF(1, 15), QPointF(14, 2));
        p.end();
        // The hot spot (2, 12) lies just above the dot.
        m_point = QCursor(pixmap, 2, 12);
    }
    return *m_point;
}
