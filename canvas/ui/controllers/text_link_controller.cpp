#include "canvas/ui/controllers/text_link_controller.h"

#include "canvas/text_chains.h"
#include "document/vek_document.h"
#include "model/services/shell_services.h"
#include "model/vek_obj_text.h"
#include "panels/text_link_question.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// The links' colour: a blue that reads over white pages and most fills.
const QColor LinkColor(30, 90, 220);
// A mark's side in canvas points.
constexpr float MarkSide = 9;

// A small square with two chain links across it, centred on `at`.
void drawLinkMark(QPainter &painter, QPointF at)
{
    const QRectF square(at.x() - MarkSide / 2, at.y() - MarkSide / 2, MarkSide, MarkSide);
    painter.setPen(QPen(LinkColor, 0.8));
    painter.setBrush(Qt::white);
    painter.drawRect(square);
    painter.setBrush(Qt::NoBrush);
    const QSizeF link(MarkSide * 0.45, MarkSide * 0.3);
    painter.drawRoundedRect(QRectF(square.center() - QPointF(link.width() * 0.85, link.height() / 2), link), 1.5, 1.5);
    painter.drawRoundedRect(QRectF(square.center() - QPointF(link.width() * 0.15, link.height() / 2), link), 1.5, 1.5);
}

// The mark of a box that cannot show all the text flowed into it: a link mark's square with
// a plus in it, centred on `at`.
void drawOverflowMark(QPainter &painter, QPointF at)
{
    const QRectF square(at.x() - MarkSide / 2, at.y() - MarkSide / 2, MarkSide, MarkSide);
    painter.setPen(QPen(LinkColor, 0.8));
    painter.setBrush(Qt::white);
    painter.drawRect(square);
    const double arm = MarkSide * 0.3;
    painter.setPen(QPen(LinkColor, 1.2));
    painter.drawLine(square.center() - QPointF(arm, 0), square.center() + QPointF(arm, 0));
    painter.drawLine(square.center() - QPointF(0, arm), square.center() + QPointF(0, arm));
}

// A dashed line from `from` to `to` with an arrowhead at `to`.
void drawLinkArrow(QPainter &painter, QPointF from, QPointF to)
{
    QPen pen(LinkColor, 0.8, Qt::DashLine);
    painter.setPen(pen);
    painter.drawLine(from, to);
    const double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
    constexpr double Head = 6, Spread = 0.45;
    QPainterPath head(to);
    head.lineTo(to - QPointF(Head * std::cos(angle - Spread), Head * std::sin(angle - Spread)));
    head.lineTo(to - QPointF(Head * std::cos(angle + Spread), Head * std::sin(angle + Spread)));
    head.closeSubpath();
    painter.fillPath(head, LinkColor);
}

// What the marks and the arrow of a link from the box at `from` to the box at `to` cover: the
// rectangle between the corners they join, widened by a mark's side (half a mark on each
// corner, the arrowhead and the pen's width).
Rect linkArea(const Rect &from, const Rect &to)
{
    const Point out{from.maxX(), from.maxY()}, in{to.minX(), to.minY()};
    const Rect between(std::min(out.x, in.x), std::min(out.y, in.y), std::abs(in.x - out.x), std::abs(in.y - out.y));
    return insetRect(between, -MarkSide, -MarkSide);
}

// The front-most text box whose bounds hold the point: an empty box has no glyphs to hit.
std::shared_ptr<VekObjText> textBoxAt(const VekDocument &document, Point p)
{
    for (const auto &object : document.objects())
        if (auto box = std::dynamic_pointer_cast<VekObjText>(object); box && pointInRect(p, box->bounds()))
            return box;
    return nullptr;
}

}   // namespace

void TextLinkController::draw(QPainter &painter, const Rect &dirty) const
{
    const std::vector<TextLink> links = textLinksOf(m_canvas.document());
    if (links.empty())
        return;
    const std::shared_ptr<VekObject> editing = m_canvas.editingObject();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(0.8);
    for (const TextLink &link : links) {
        const Rect from = link.from->bounds(), to = link.to->bounds();
        if (!intersectsRect(linkArea(from, to), dirty))
            continue;
        const QPointF out(from.maxX(), from.maxY()), in(to.minX(), to.minY());
        drawLinkArrow(painter, out, in);
        drawLinkMark(painter, out);
        drawLinkMark(painter, in);
        // The last box of the chain, at its bottom right corner, where a link would leave it.
        const auto &last = link.to;
        const Rect end = last->bounds();
        if (!last->groupWithNext() && last != editing && intersectsRect(insetRect(end, -MarkSide, -MarkSide), dirty)
            && !last->showsAllItsText())
            drawOverflowMark(painter, QPointF(end.maxX(), end.maxY()));
    }
    painter.restore();
}

void TextLinkController::invalidateLinksOf(const VekObjText &box)
{
    if (const auto next = box.connectedTextObject())
        m_canvas.setNeedsDisplayInRect(linkArea(box.bounds(), next->bounds()));
    if (const auto previous = box.preceedingConnectedTextObject())
        m_canvas.setNeedsDisplayInRect(linkArea(previous->bounds(), box.bounds()));
}

void TextLinkController::startLinking(const std::shared_ptr<VekObjText> &source)
{
    if (!source || m_canvas.document().indexOfObject(source.get()) < 0)
        return;
    m_source = source;
    m_canvas.refreshCursor();
}

void TextLinkController::cancelLinking()
{
    m_source.reset();
    m_canvas.refreshCursor();
}

void TextLinkController::linkTo(Point p)
{
    const auto source = m_source.lock();
    cancelLinking();
    VekDocument &document = m_canvas.document();
    std::shared_ptr<VekObject> target = textBoxAt(document, p);
    if (!target)
        target = m_canvas.objectUnderPoint(p, false);
    if (!source || !target) {
        shellServices().beep();
        return;
    }
    if (m_canvas.editingObject())
        m_canvas.endEditing();
    reportLinkOutcome(&m_widget, linkTextBoxTo(document, source, target, askToJoinTextIn(&m_widget)));
    m_widget.viewport()->update();
}
