// The canvas widget: construction, page geometry, zoom, scrolling and the event source.
#include "canvas/ui/vek_view.h"

#include "canvas/page_geometry.h"
#include "canvas/ui/background_colour_target.h"
#include "canvas/ui/floating_ruler.h"
#include "canvas/ui/widget_event_source.h"
#include "canvas/zoom_commands.h"
#include "document/vek_document.h"
#include "model/services/shell_services.h"
#include "model/vek_object.h"
#include "platform/foundation/localized_strings.h"
#include "platform/foundation/notification_center.h"
#include "toolkit/image_functions.h"
#include "toolkit/path_editing.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

VekView::VekView(VekDocument &document, QWidget *parent) : QAbstractScrollArea(parent), m_document(document)
{
    // The event source listens on the viewport, the widget that actually receives the mouse
    // events.
    m_events = std::make_unique<WidgetEventSource>(viewport());
    // Assistive technology names the drawing area as the user knows it.
    setAccessibleName(tr("Canvas"));
    viewport()->setAccessibleName(tr("Canvas"));
    // Registers the view as the document's canvas; the destructor undoes this and the next two
    // registrations in reverse.
    m_document.setVekView(this);
    m_document.setHiddenBackgroundQuestion([this] {
        QMessageBox box(QMessageBox::Question, tr("Background image is hidden."),
                        localizedString(QStringLiteral("Message for Save w/o Background")), QMessageBox::NoButton,
                        this);
        QPushButton *exclude = box.addButton(tr("Exclude"), QMessageBox::AcceptRole);
        box.addButton(tr("Include"), QMessageBox::RejectRole);
        box.setDefaultButton(exclude);
        box.exec();
        // Any outcome but Exclude returns true, which means the hidden background is included.
        return box.clickedButton() != exclude;
    });
    m_document.setHasWindow(true);
    // The document's remembered page may exceed the page count: a remembered 7 of 5 pages opens on
    // page 5.
    m_currentPage = std::clamp(m_document.lastCurrentPage(), 1, numberOfPages());
    viewport()->setAutoFillBackground(false);
    // Tracking delivers mouse moves with no button held, which the cursor shown over each area
    // needs.
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_unhideKnobsTimer.setSingleShot(true);
    // Single-shot, so each period of hidden knobs ends with one timeout.
    connect(&m_unhideKnobsTimer, &QTimer::timeout, this, [this] { unhideKnobs(); });
    updateScrollBars();
    m_rulers = std::make_unique<RulerHost>(*this);   // hidden until the window shows them
    followSelectedBoundsWithRulers();
    // Parented to the view, so Qt deletes it with the view.
    m_backgroundTarget = new BackgroundColourTarget(m_document, this);
}

VekView::~VekView()
{
    // Removed first, so that bounds notifications arriving during teardown no longer reach the
    // observers, which touch the rulers reset next.
    NotificationCenter::defaultCenter().removeObserver(this);
    m_rulers.reset();
    // Editing ends while the document still knows this view.
    endEditing();
    // Undo steps that select objects or change pages through this view end with it.
    m_document.undoManager()->removeAllActionsWithTarget(this);
    m_document.setHasWindow(false);
    m_document.setVekView(nullptr);
    m_document.setHiddenBackgroundQuestion(nullptr);
}

// The wheel with Control held zooms one step a notch; without it, it scrolls.
void VekView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier))
        return QAbstractScrollArea::wheelEvent(event);
    event->accept();
    // Turns are summed across events. With a notch of 120, two events of 60 make one zoom step,
    // one event of 240 makes two, and any remainder waits for the next event.
    m_wheelZoomDelta += event->angleDelta().y();
    const int notch = QWheelEvent::DefaultDeltasPerStep;
    for (; std::abs(m_wheelZoomDelta) >= notch; m_wheelZoomDelta -= m_wheelZoomDelta > 0 ? notch : -notch) {
        CanvasCommandContext context = commandContext();
        m_wheelZoomDelta > 0 ? zoomIn(context) : zoomOut(context);
    }
}

double VekView::scale() const
{
    // Points are 1/72 inch, so a 144 dpi screen on the real-world base gives a factor of 2.
    const double realWorldFactor = shellServices().displayOnRealWorldBase() ? GetCurrentScreenResolution() / 72.0 : 1.0;
    return zoomScale(m_zoom, m_document.resolution(), realWorldFactor);
}

void VekView::setCurrentZoom(int percent)
{
    // Kept before the zoom changes: the new scroll range can move the scroll bars, and
    // scrollContentsBy would then pick another current page.
    const int page = m_currentPage;
    m_zoom = clampedZoom(percent);
    clearPasteConditions();
    if (m_rulers)
        m_rulers->updateBaseWithZoom();
    FloatingRulerController::sharedFloatingRulerController().updateFloatingRulers();
    updateScrollBars();
    // The user keeps sight of what they work on: the first selected object, else the page.
    const ObjectList selected = selectedObjects();
    if (!selected.empty())
        scrollRectToVisible(selected.front()->bounds());
    else
        setCurrentPageTo(page);
    viewport()->update();
    // Observers of the view's frame learn of the new zoom.
    NotificationCenter::defaultCenter().postNotificationName(VekViewFrameDidChangeNotification, this);
}

// ---- Geometry ----

int VekView::numberOfPages() const
{
    return m_document.numberOfPages();
}

Rect VekView::rectForPage(int page) const
{
    return pageRect(m_document, page);
}

int VekView::pageOfLocation(Point p) const
{
    return ::pageOfLocation(m_document, p.y);
}

int VekView::pageIncludingPoint(Point p) const
{
    return pageHoldingY(m_document, p.y);
}

Point VekView::convertRelativeToPage(Point p) const
{
    return pointRelativeToPage(m_document, p);
}

Rect VekView::bounds() const
{
    return canvasBounds(m_document);
}

QPointF VekView::canvasOrigin() const
{
    const Rect b = bounds();
    const double width = b.width() * scale(), height = b.height() * scale();
    // A canvas narrower than the viewport is centred. For example, 600 pixels wide in an 800-pixel
    // viewport gives x = 100. A wider canvas is shifted by the scroll value.
    const double x = width < viewport()->width() ? std::floor((viewport()->width() - width) / 2)
                                                 : -horizontalScrollBar()->value();
    const double y = height < viewport()->height() ? std::floor((viewport()->height() - height) / 2)
                                                   : -verticalScrollBar()->value();
    return {x, y};
}

Point VekView::convertPointFromWindow(Point p) const
{
    // Maps from window to viewport, moves to the canvas's corner, then divides by the scale to get
    // canvas points.
    const QPointF local = viewport()->mapFrom(window(), QPointF(p.x, p.y)) - canvasOrigin();
    return {float(local.x() / scale()), float(local.y() / scale())};
}

Rect VekView::visibleRect() const
{
    const QPointF origin = canvasOrigin();
    const Rect visible(float(-origin.x() / scale()), float(-origin.y() / scale()), float(viewport()->width() / scale()),
                       float(viewport()->height() / scale()));
    // The intersection drops the grey desk around centred pages, so the result never extends past
    // the canvas.
    return intersectionRect(visible, bounds());
}

void VekView::updateScrollBars()
{
    const Rect b = bounds();
    // Rounding up keeps a fractional last pixel reachable. A canvas 1000 pixels tall in an
    // 800-pixel viewport scrolls from 0 to 200; a smaller canvas gets a range of 0.
    const int width = int(std::ceil(b.width() * scale())), height = int(std::ceil(b.height() * scale()));
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setPageStep(viewport()->height());
}

void VekView::scrollRectToVisible(const Rect &r)
{
    // Puts the rectangle's origin at the viewport's top-left; the scroll bars clamp values beyond
    // their range.
    horizontalScrollBar()->setValue(int(r.origin.x * scale()));
    verticalScrollBar()->setValue(int(r.origin.y * scale()));
}

void VekView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new viewport size changes both the scroll range and the page step.
    updateScrollBars();
}

// The page the user scrolled to becomes the current page: the one holding the middle of the
// visible area (not while the canvas itself scrolls to a page it was asked for).
void VekView::scrollContentsBy(int, int)
{
    viewport()->update();
    if (m_scrollingToPage)
        return;
    const Rect visible = visibleRect();
    // The page holding the middle of the visible rectangle becomes the current page.
    setCurrentPage(pageIncludingPoint({visible.midX(), visible.midY()}));
    if (rulersVisible())
        updateRulers();
}

void VekView::autoscroll(const MouseEvent &event)
{
    const QPoint inViewport = viewport()->mapFrom(
        window(), QPointF(event.locationInWindow.x, event.locationInWindow.y).toPoint());
    const QRect area = viewport()->rect();
    if (area.contains(inViewport))
        return;
    // Scrolls by how far the mouse lies beyond an edge. x = -15 scrolls left by 15; x = 830 with a
    // right edge of 799 scrolls right by 31.
    const int dx = inViewport.x() < 0 ? inViewport.x() : std::max(0, inViewport.x() - area.right());
    const int dy = inViewport.y() < 0 ? inViewport.y() : std::max(0, inViewport.y() - area.bottom());
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
    verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
}

Point VekView::currentGlobalMouseInView() const
{
    const QPointF inViewport = viewport()->mapFromGlobal(QCursor::pos()) - canvasOrigin();
    const Point p{float(inViewport.x() / scale()), float(inViewport.y() / scale())};
    // Returns NoPoint when the mouse lies outside the visible part of the canvas.
    return pointInRect(p, visibleRect()) ? HalfPosition(p) : NoPoint;
}

EventSource &VekView::eventSource()
{
    // A scripted source, when set, takes precedence over the widget's own events.
    return m_scriptedEvents ? *m_scriptedEvents : *m_events;
}

CanvasCommandContext VekView::commandContext()
{
    // The selection is copied as it stands at the time of the call.
    return CanvasCommandContext{m_document, *this, selectedObjects(), m_currentPage, m_zoom, this};
}

void VekView::updateFrame()
{
    // The rulers' scale and the scroll range follow the page size and the resolution.
    if (m_rulers)
        m_rulers->updateBaseWithZoom();
    updateScrollBars();
    // Fewer pages (an undone page, pages that went with their text) take the current page
    // along: the page shown always exists.
    if (m_currentPage > numberOfPages())
        setCurrentPage(numberOfPages());
    display();
    NotificationCenter::defaultCenter().postNotificationName(VekViewFrameDidChangeNotification, this);
}

bool VekView::confirmPageRemoval(int page)
{
    QMessageBox box(QMessageBox::Warning, tr("Delete page %1").arg(page), tr("Are you sure to delete the page?"),
                    QMessageBox::NoButton, this);
    box.addButton(tr("Delete"), QMessageBox::DestructiveRole);
    // Cancel is the default, so pressing Return does not delete. Only the Delete button's role
    // returns true.
    box.setDefaultButton(box.addButton(QMessageBox::Cancel));
    box.exec();
    return box.buttonRole(box.clickedButton()) == QMessageBox::DestructiveRole;
}

void VekView::beep()
{
    QApplication::beep();
}

void VekView::setCurrentPageTo(int page)
{
    // Out-of-range requests are clamped: page 0 becomes 1, and page 9 of 5 becomes 5.
    page = std::clamp(page, 1, numberOfPages());
    setCurrentPage(page);
    // Set around the scroll so that scrollContentsBy keeps the page just chosen. Otherwise the
    // middle of the visible area, for example below a short last page, could name another page.
    m_scrollingToPage = true;
    scrollRectToVisible(rectForPage(page));
    m_scrollingToPage = false;
    viewport()->update();
}

void VekView::updateRulers()
{
    if (m_rulers)
        m_rulers->updateRulers();
}

void VekView::followSelectedBoundsWithRulers()
{
    // Whatever moves a selected object (undo, redo, the inspector, a nudge) posts its own
    // bounds change or, for a batch, the document's; the markers follow once per event
    // instead of once per object.
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, VekObjectBoundsDidChangeNotification, nullptr, [this](const Notification &n) {
        // The sender is the object whose bounds changed. Only selected ones matter, and
        // updateRulersSoon gathers many changes into one update.
        if (rulersVisible() && objectIsSelected(*static_cast<const VekObject *>(n.sender)))
            m_rulers->updateRulersSoon();
    });
    // This observer listens only to notifications posted by this document, seen as its
    // DocumentServices base.
    center.addObserver(this, VekObjectsDidChangeNotification, static_cast<const DocumentServices *>(&m_document),
                       [this](const Notification &) {
                           if (rulersVisible() && !m_selection.empty())
                               m_rulers->updateRulersSoon();
                       });
}

void VekView::updateRulerMarkers()
{
    if (!m_rulers)
        return;
    // Markers are moved simply for this single update, then the setting is restored.
    m_rulers->setSimplyMoveRulerMarkers(true);
    m_rulers->updateRulers();
    m_rulers->setSimplyMoveRulerMarkers(false);
}
