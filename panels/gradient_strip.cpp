// VekGradientStrip: painting, clicks, drags, keys, the colour panel and colour drops.
#include "panels/gradient_strip.h"

#include "model/services/event_source.h"
#include "model/services/shell_services.h"
#include "model/vek_object.h"
#include "platform/graphics/color_conversion.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr char16_t deleteCharacter = 0x7F;

}   // namespace

// The strip keeps the size of its hint and takes focus only by click. It watches every window's
// closing notification, so that it can let go of the colour panel when that panel closes.
VekGradientStrip::VekGradientStrip(QWidget *parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::ClickFocus);
    setAcceptDrops(true);
    NotificationCenter::defaultCenter().addObserver(this, WindowWillCloseNotification, nullptr,
                                                    [this](const Notification &n) { windowWillClose(n); });
}

// The model's change handler captures this widget, so it is cleared here to keep the model from
// repainting a strip that no longer exists.
VekGradientStrip::~VekGradientStrip()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_model)
        m_model->setChangeHandler(nullptr);
}

QSize VekGradientStrip::sizeHint() const
{
    return QSize(int(gGradViewSize.width), int(gGradViewSize.height));
}

// The old model loses its handler before the new one gets it, so only the model shown can repaint
// the strip. A null model leaves the strip blank, since paintEvent then draws nothing.
void VekGradientStrip::setGradientModel(const std::shared_ptr<VekGradientView> &model)
{
    if (m_model)
        m_model->setChangeHandler(nullptr);
    m_model = model;
    if (m_model)
        m_model->setChangeHandler([this] { update(); });
    update();
}

// Model coordinates count up from the bottom edge and widget coordinates count down from the top,
// so y is flipped. In a strip 20 high, widget y 5 becomes strip y 15.
Point VekGradientStrip::stripPoint(QPointF position) const
{
    return Point(float(position.x()), float(height() - position.y()));
}

// Flips a model rectangle into widget coordinates, so its model bottom edge becomes its widget
// top. With height 20, origin y 2 and rect height 6, the widget top is 20 - 2 - 6 = 12.
Rect VekGradientStrip::widgetRect(const Rect &r) const
{
    return Rect(r.origin.x, float(height()) - r.origin.y - r.height(), r.width(), r.height());
}

void VekGradientStrip::paintEvent(QPaintEvent *)
{
    if (!m_model)
        return;
    const QImage image = m_model->sampleImage();
    const auto &colors = m_model->colors();
    const auto &rects = m_model->stopRects();
    if (image.isNull() || colors.empty() || rects.empty())
        return;
    QPainter painter(this);
    // Colours and stop squares are paired by index, up to the shorter list. Each square is filled
    // with its colour and framed, red for the selected stop. The sampled gradient image is drawn
    // last, over the gradient area.
    for (size_t i = 0; i < colors.size() && i < rects.size(); ++i) {
        const Rect r = widgetRect(rects[i]);
        const QRectF square(r.origin.x, r.origin.y, r.width(), r.height());
        painter.fillRect(square, toQColor(colors[i]));
        const bool selected = int(i) == m_model->selectedCRIndex();
        QPen pen(selected ? Qt::red : Qt::gray, selected ? 1.5 : 0);
        painter.setPen(pen);
        painter.drawRect(square);
    }
    const Rect area = widgetRect(VekGradientView::gradientArea());
    painter.drawImage(QRectF(area.origin.x, area.origin.y, area.width(), area.height()), image);
}

void VekGradientStrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        mouseDown(event->position(), 1);
}

void VekGradientStrip::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        mouseDown(event->position(), 2);
}

void VekGradientStrip::mouseDown(QPointF position, int clickCount)
{
    m_tracking = false;
    setFocus(Qt::MouseFocusReason);
    if (!m_model || !m_model->vekObject())
        return;
    const Point p = stripPoint(position);
    // The selection before the press is kept, so that connectColourPanel can tell whether the
    // click changed it.
    m_selectionAtPress = m_model->selectedCRIndex();
    m_model->setSelectedCRIndex(m_model->colorRectUnder(p));
    const int selected = m_model->selectedCRIndex();
    const int stops = int(m_model->stopRects().size());
    // A double click on no stop inserts one there. A press on an interior stop (neither the first
    // index nor the last) may start a drag. Any other press only selects, or deselects with -1.
    if (selected < 0 && clickCount > 1) {
        m_model->insertStopAt(p);
    } else if (selected > 0 && selected + 1 < stops) {
        // An interior stop: it follows the drag; the end stops never move.
        m_dragged = false;
        // With an event source, the drag runs to its end right here. Without one, the widget's
        // move and release events carry it, and the release connects the colour panel only if
        // nothing moved.
        if (m_eventSource) {
            if (trackStop())
                return;
        } else {
            m_tracking = true;
            return;   // the release ends the click
        }
    }
    connectColourPanel(m_selectionAtPress);
}

// Takes drag and release events until a non-drag event arrives, and returns whether any drag moved
// the stop. Window positions are mapped into this widget before the y flip.
bool VekGradientStrip::trackStop()
{
    for (;;) {
        const MouseEvent e = m_eventSource->nextEvent(DragOrUpMask);
        if (e.type != EventType::LeftMouseDragged)
            return m_dragged;
        const QPointF local = mapFrom(window(), QPointF(e.locationInWindow.x, e.locationInWindow.y));
        dragStopTo(stripPoint(local).x);
    }
}

void VekGradientStrip::dragStopTo(float x)
{
    // Only the first move of a drag opens the model's stop move; later moves just reposition the
    // stop. A position the model refuses beeps and changes nothing.
    if (!m_dragged) {
        m_dragged = true;
        m_model->beginStopMove();
    }
    if (!m_model->moveSelectedStopTo(x))
        QApplication::beep();
}

void VekGradientStrip::mouseMoveEvent(QMouseEvent *event)
{
    if (m_tracking && m_model && (event->buttons() & Qt::LeftButton))
        dragStopTo(stripPoint(event->position()).x);
}

void VekGradientStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_tracking || event->button() != Qt::LeftButton)
        return;
    m_tracking = false;
    if (!m_dragged && m_model)
        connectColourPanel(m_selectionAtPress);
}

// The shared colour panel targets this strip whenever a stop is selected. The panel's colour is
// reset to the stop's only when the selection changed, so a second click on the same stop keeps
// the panel's colour.
void VekGradientStrip::connectColourPanel(int previousSelection)
{
    const int selected = m_model->selectedCRIndex();
    if (selected >= 0) {
        ColourPanel &panel = ColourPanel::sharedColorPanel();
        panel.setTarget(this);
        panel.orderFront();
        if (selected != previousSelection) {
            if (selected < int(m_model->colors().size()))
                panel.setColor(m_model->colors()[size_t(selected)]);
            update();
        }
    }
    setFocus(Qt::MouseFocusReason);
}

// The colour panel calls this when its colour changes. Focus comes back to the strip only when the
// model accepted the colour for the selected stop.
void VekGradientStrip::changeColor(const ColourPanel &sender)
{
    if (m_model && m_model->changeSelectedRectColorTo(sender.color()))
        setFocus(Qt::OtherFocusReason);
}

void VekGradientStrip::keyPressEvent(QKeyEvent *event)
{
    char16_t character = 0;
    // Delete and Backspace both reach the model as deleteCharacter; other keys send the first
    // character of their text. Keys with no character, or ones the model does not handle, go on to
    // QWidget.
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
        character = deleteCharacter;
    else if (!event->text().isEmpty())
        character = event->text().at(0).unicode();
    if (m_model && character && m_model->doEventForChar(character, modifierFlagsFromQt(event->modifiers())))
        return;
    QWidget::keyPressEvent(event);
}

void VekGradientStrip::focusOutEvent(QFocusEvent *event)
{
    // Focus that leaves for another window (the colour panel) keeps the selection, so the
    // panel's colour still reaches the stop.
    if (m_model && event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
        m_model->setSelectedCRIndex(-1);
        update();
    }
    QWidget::focusOutEvent(event);
}

void VekGradientStrip::windowWillClose(const Notification &notification)
{
    // Only the shared colour panel's closing matters. The existence check comes first, so that
    // another window closing does not create the panel.
    if (!ColourPanel::sharedColorPanelExists()
        || notification.sender != static_cast<const QWidget *>(&ColourPanel::sharedColorPanel()))
        return;
    ColourPanel::sharedColorPanel().setTarget(nullptr);
    // Clearing focus runs focusOutEvent, which deselects the stop now that no panel targets it.
    if (hasFocus())
        clearFocus();
    if (isVisible())
        update();
}

// Enter, move and drop all call this one test, so a drop lands only on a stop that the drag
// already accepted. It gives -1 without a model, its object, colour data or a stop under the
// point.
int VekGradientStrip::dropTarget(const QMimeData *data, QPointF position) const
{
    if (!m_model || !m_model->vekObject() || !data || !data->hasColor())
        return -1;
    return m_model->colorRectUnder(stripPoint(position));
}

void VekGradientStrip::dragEnterEvent(QDragEnterEvent *event)
{
    if (dropTarget(event->mimeData(), event->position()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void VekGradientStrip::dragMoveEvent(QDragMoveEvent *event)
{
    if (dropTarget(event->mimeData(), event->position()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void VekGradientStrip::dropEvent(QDropEvent *event)
{
    const int stop = dropTarget(event->mimeData(), event->position());
    if (stop < 0) {
        event->ignore();
        return;
    }
    const QColor c = qvariant_cast<QColor>(event->mimeData()->colorData());
    // The model changes only the selected stop's colour, so the drop target is selected first, and
    // it stays selected afterwards.
    m_model->setSelectedCRIndex(stop);
    m_model->changeSelectedRectColorTo(
        Color::colorWithCalibratedRed(float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF())));
    update();
    event->acceptProposedAction();
}
