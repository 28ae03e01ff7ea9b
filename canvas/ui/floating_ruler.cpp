// The floating rulers' windows and their controller.
#include "canvas/ui/floating_ruler.h"

#include "canvas/ui/floating_ruler_geometry.h"
#include "canvas/ui/mini_close_button.h"
#include "document/vek_document.h"
#include "model/services/canvas_services.h"
#include "model/services/shell_services.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/color_conversion.h"
#include "toolkit/image_functions.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace {

// Pixel sizes: the handle's long and short side, and how far the handle and the close button sit
// from the ends of the ruler.
constexpr int HandleLong = 13, HandleShort = 9, HandleInset = 5, ButtonInset = 5;

// The resize handle: an arrow pointing the way the ruler grows.
void drawHandle(QPainter &painter, const QRect &area, bool horizontal, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.5));
    // The rectangle is inset by half of the 1.5 pen width on each side, so the stroke stays inside
    // `area`.
    const QRectF r = QRectF(area).adjusted(1.5, 1.5, -1.5, -1.5);
    // Horizontal draws a ">" pointing right; vertical draws a "v" pointing down. Either way it
    // points toward the end that grows.
    if (horizontal)
        painter.drawPolyline(QPolygonF({r.topLeft(), QPointF(r.right(), r.center().y()), r.bottomLeft()}));
    else
        painter.drawPolyline(QPolygonF({r.topLeft(), QPointF(r.center().x(), r.bottom()), r.topRight()}));
    painter.restore();
}

// The cursor of a ruler at its minimum length: an arrow pointing right (or down) only.
QCursor oneWayResizeCursor(bool horizontal)
{
    QPixmap picture(17, 17);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // A wide white stroke under a thin black one keeps the arrow visible on both light and dark
    // backgrounds.
    painter.setPen(QPen(Qt::white, 3));
    const QPolygonF arrow({{2, 8}, {14, 8}, {10, 4}, {14, 8}, {10, 12}});
    painter.drawPolyline(arrow);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawPolyline(arrow);
    painter.end();
    // The arrow is drawn pointing right and rotated 90° to point down; the hot spot stays at the
    // picture's centre.
    if (!horizontal)
        picture = picture.transformed(QTransform().rotate(90));
    return QCursor(picture, 8, 8);
}

QFont labelFont()
{
    // The 8-pixel size with tighter spacing keeps the labels small enough to sit between the ticks
    // drawn in from both edges.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(8);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    return font;
}

}   // namespace

// ---- FloatingRulerView ----

FloatingRulerView::FloatingRulerView(const QRect &frame, FloatingRulerController &controller)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_controller(controller), m_horizontal(frame.width() > frame.height())
{
    // Together with Qt::WindowDoesNotAcceptFocus, showing the ruler leaves the document window
    // active.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Moves then arrive without a pressed button too; mouseMoveEvent ignores them unless a press
    // started a resize or a move.
    setMouseTracking(true);
    setGeometry(frame);
    auto *button = new MiniCloseButton(this);
    // The button only hides the window; the controller keeps it and toggleRuler shows it again.
    connect(button, &QAbstractButton::clicked, this, [this] { hide(); });
    m_closeButton = button;
    m_closeButton->setGeometry(closeButtonArea());
    // The unit and zoom are read now, so the first paint already uses them.
    updateRuler();
}

void FloatingRulerView::updateRuler()
{
    m_unit = shellServices().selectedUnit();
    m_zoomFactor = m_controller.currentZoomFactor();
    update();
}

QRect FloatingRulerView::resizeArea() const
{
    // The handle sits at the far end and is centred across the thickness. Example: a 600×40
    // horizontal ruler gives x = 600−9−5 = 586, y = (40−13)/2 = 13, size 9×13.
    if (m_horizontal)
        return QRect(width() - HandleShort - HandleInset, (height() - HandleLong) / 2, HandleShort, HandleLong);
    return QRect((width() - HandleLong) / 2, height() - HandleShort - HandleInset, HandleLong, HandleShort);
}

QRect FloatingRulerView::closeButtonArea() const
{
    // The close button sits at the start end, opposite the handle.
    const int side = MiniCloseButton::Side;
    if (m_horizontal)
        return QRect(ButtonInset, (height() - side) / 2, side, side);
    return QRect((width() - side) / 2, ButtonInset, side, side);
}

void FloatingRulerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The colours are read again on every paint, so after a colour change setRulersNeedsDisplay is
    // enough.
    const QColor background = toQColor(shellServices().frBGColor());
    const QColor marks = toQColor(shellServices().frMKColor());
    painter.fillRect(rect(), background);
    // Width 0 is a cosmetic pen: one pixel whatever the transform.
    painter.setPen(QPen(marks, 0));
    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    const double w = width(), h = height();
    // Only the length along the ruler's axis matters to the ticks.
    for (const RulerTick &tick : floatingRulerTicks(m_unit, m_zoomFactor, m_horizontal ? w : h)) {
        // Every tick from both long edges inwards, the label centred on its tick.
        const double p = tick.position, l = tick.length;
        if (m_horizontal) {
            // A tick of length l goes from the top edge down and from the bottom edge up.
            painter.drawLine(QPointF(p, 0), QPointF(p, l));
            painter.drawLine(QPointF(p, h), QPointF(p, h - l));
        } else {
            painter.drawLine(QPointF(0, p), QPointF(l, p));
            painter.drawLine(QPointF(w, p), QPointF(w - l, p));
        }
        if (!tick.labelled)
            continue;
        const QString text = QString::number(tick.label);
        const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
        // The label is centred across the thickness and on its tick.
        const QPointF topLeft = m_horizontal ? QPointF(p - size.width() / 2, h / 2 - size.height() / 2)
                                             : QPointF(w / 2 - size.width() / 2, p - size.height() / 2);
        // drawText places text at its baseline, so the ascent is added to the top-left corner.
        painter.drawText(topLeft + QPointF(0, metrics.ascent()), text);
    }
    drawHandle(painter, resizeArea(), m_horizontal, marks);
}

void FloatingRulerView::setResizeCursor()
{
    if (m_oneDirection)
        setCursor(oneWayResizeCursor(m_horizontal));
    else
        setCursor(m_horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
}

void FloatingRulerView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Drags are measured in global coordinates, because the window moves under the mouse and local
    // positions would shift with it.
    m_initialFrame = geometry();
    m_initialPoint = event->globalPosition().toPoint();
    if (resizeArea().contains(event->position().toPoint())) {
        // A ruler pressed at or below the minimum length can only grow, so it starts with the
        // one-way cursor.
        m_oneDirection = (m_horizontal ? width() : height()) <= FloatingRulerMinimumLength;
        setResizeCursor();
        m_resizing = true;
        return;
    }
    setCursor(Qt::OpenHandCursor);
    // Wayland places windows itself and moves them only through the compositor.
    if (QGuiApplication::platformName() == QLatin1String("wayland") && windowHandle()
        && windowHandle()->startSystemMove())
        return;
    m_moving = true;
}

void FloatingRulerView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint delta = event->globalPosition().toPoint() - m_initialPoint;
    if (m_resizing) {
        bool atMinimum = false;
        const QRect frame = resizedFloatingRulerFrame(m_initialFrame, delta, m_horizontal, &atMinimum);
        // The cursor is replaced only when the ruler reaches or leaves the minimum, not on every
        // move.
        if (atMinimum != m_oneDirection) {
            m_oneDirection = atMinimum;
            setResizeCursor();
        }
        setGeometry(frame);
    } else if (m_moving) {
        // The new place is always the start frame plus the whole offset, so small moves do not add
        // up rounding drift.
        move(m_initialFrame.topLeft() + delta);
    }
}

void FloatingRulerView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_resizing = false;
    m_moving = false;
    setCursor(Qt::ArrowCursor);
    // Every mouse-up keeps the frame, also after a plain click.
    m_controller.storeFrame(*this);
}

void FloatingRulerView::resizeEvent(QResizeEvent *event)
{
    // The constructor sets the geometry before the button exists, so there may be no button to
    // place yet.
    if (m_closeButton)
        m_closeButton->setGeometry(closeButtonArea());
    QWidget::resizeEvent(event);
}

// ---- FloatingRulerController ----

FloatingRulerController &FloatingRulerController::sharedFloatingRulerController()
{
    // The static is set once by the lambda. The controller is never deleted, so only its windows
    // are freed at quit, while Qt still runs.
    static FloatingRulerController *shared = [] {
        auto *controller = new FloatingRulerController(UserDefaults::standardUserDefaults());
        // The windows must go while the application still exists.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, controller, [controller] {
            // Each QPointer turns null when its widget is deleted, so the delete in the destructor
            // then meets null and does nothing.
            delete controller->m_horizontal.data();
            delete controller->m_vertical.data();
        });
        return controller;
    }();
    return *shared;
}

FloatingRulerController::FloatingRulerController(UserDefaults &defaults) : m_defaults(defaults) {}

FloatingRulerController::~FloatingRulerController()
{
    // The observer goes first, so a unit notification cannot reach a controller that is being
    // destroyed.
    NotificationCenter::defaultCenter().removeObserver(this);
    delete m_horizontal.data();
    delete m_vertical.data();
}

void FloatingRulerController::setCurrentDocumentProvider(std::function<VekDocument *()> provider)
{
    m_currentDocument = std::move(provider);
}

VekDocument *FloatingRulerController::currentDocument() const
{
    // Without a provider there is no document, and currentZoomFactor falls back to 100 % at 72.
    return m_currentDocument ? m_currentDocument() : nullptr;
}

double FloatingRulerController::currentZoomFactor() const
{
    VekDocument *document = currentDocument();
    const CanvasServices *canvas = document ? document->vekView() : nullptr;
    const int resolution = document ? document->resolution() : 72;
    // currentZoom is a percentage, scaled by 72/resolution. Example: zoom 200 at resolution 144
    // gives 2 × 72/144 = 1.0. The max guards against a zero resolution.
    const double canvasZoom = canvas ? canvas->currentZoom() * 0.01 * 72.0 / std::max(resolution, 1) : 1.0;
    return rulerZoomFactor(canvasZoom, shellServices().displayOnRealWorldBase(), GetCurrentScreenResolution(),
                           resolution);
}

void FloatingRulerController::createRulers()
{
    if (m_horizontal && m_vertical)
        return;
    // Only the screens' available areas are used, so a stored frame off every screen is brought
    // onto the first.
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    const PropertyList prefs = m_defaults.objectForKey(DefaultsKey::Prefs);
    m_horizontal = new FloatingRulerView(floatingRulerFrame(prefs, true, screens), *this);
    m_vertical = new FloatingRulerView(floatingRulerFrame(prefs, false, screens), *this);
    // Registered only here, so the rulers follow unit changes from their creation on.
    NotificationCenter::defaultCenter().addObserver(this, VekRulerUnitDidChangeNotification, nullptr,
                                                    [this](const Notification &) { updateFloatingRulers(); });
}

void FloatingRulerController::toggleRuler(int which)
{
    FloatingRulerView *ruler = which == 0 ? m_horizontal.data() : m_vertical.data();
    // A visible ruler hides; a hidden or missing one is shown below.
    if (ruler && ruler->isVisible()) {
        ruler->hide();
        return;
    }
    if (ruler) {
        // An existing ruler takes the unit and zoom again, since either may have changed while it
        // was hidden.
        ruler->updateRuler();
    } else {
        // createRulers makes both windows; only the one asked for is shown.
        createRulers();
        ruler = which == 0 ? m_horizontal.data() : m_vertical.data();
    }
    ruler->show();
    ruler->raise();
}

bool FloatingRulerController::horizontalRulerIsVisible() const
{
    return m_horizontal && m_horizontal->isVisible();
}

bool FloatingRulerController::verticalRulerIsVisible() const
{
    return m_vertical && m_vertical->isVisible();
}

void FloatingRulerController::orderOutBoth()
{
    for (FloatingRulerView *ruler : {m_horizontal.data(), m_vertical.data()})
        if (ruler)
            ruler->hide();
}

void FloatingRulerController::mainWindowChanged(bool hasMainWindow)
{
    // Before the rulers exist there is nothing to hide or update.
    if (!m_horizontal)
        return;
    if (!hasMainWindow)
        orderOutBoth();
    updateFloatingRulers();
}

void FloatingRulerController::mainWindowResigned()
{
    if (!m_horizontal)
        return;
    // The rulers hide only when no document is current after the change.
    if (!currentDocument())
        orderOutBoth();
    updateFloatingRulers();
}

void FloatingRulerController::setApplicationActive(bool active)
{
    FloatingRulerView *rulers[2] = {m_horizontal.data(), m_vertical.data()};
    for (int i = 0; i < 2; ++i) {
        if (!rulers[i])
            continue;
        // Index 0 is the horizontal ruler, 1 the vertical. A ruler the user had hidden is not
        // marked, so it stays hidden on reactivation.
        if (!active && rulers[i]->isVisible()) {
            rulers[i]->hide();
            m_hiddenByDeactivation[i] = true;
        } else if (active && m_hiddenByDeactivation[i]) {
            rulers[i]->show();
            m_hiddenByDeactivation[i] = false;
        }
    }
}

void FloatingRulerController::updateFloatingRulers()
{
    for (FloatingRulerView *ruler : {m_horizontal.data(), m_vertical.data()})
        if (ruler)
            ruler->updateRuler();
}

void FloatingRulerController::setRulersNeedsDisplay()
{
    for (FloatingRulerView *ruler : {m_horizontal.data(), m_vertical.data()})
        if (ruler)
            ruler->update();
}

void FloatingRulerController::storeFrame(const FloatingRulerView &ruler)
{
    const QRect f = ruler.geometry();
    // The frame is stored as the text form of a Rect, which floatingRulerFrame reads back with
    // rectFromString.
    const QString text = stringFromRect(Rect(float(f.x()), float(f.y()), float(f.width()), float(f.height())));
    m_defaults.updateObjectForKey(DefaultsKey::Prefs, [&](PropertyList &prefs) {
        // Prefs that are missing or not a dictionary are replaced by an empty one, which drops
        // whatever they held.
        if (!prefs.isDictionary())
            prefs = PropertyList::dictionary();
        prefs.insert(floatingRulerFrameKey(ruler.isHorizontal()), text);
    });
    // The frame is written out at once, not only at quit.
    m_defaults.synchronize();
}
