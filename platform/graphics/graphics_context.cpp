// The graphics context: state stack, clipping, transforms, painting, emulated shadows and layers
// (what it hands the PDF passes is in graphics_context_pdf.cpp).
#include "platform/graphics/graphics_context.h"

#include "platform/graphics/cmyk_stand_ins.h"
#include "platform/graphics/color_conversion.h"
#include "platform/graphics/coverage_fill.h"
#include "platform/graphics/image_blur.h"
#include "platform/graphics/path_conversion.h"
#include "platform/graphics/pdf_text_spans.h"
#include "platform/graphics/recording_paint_device.h"
#include "platform/graphics/stroke_outline_cache.h"

#include <QGlyphRun>
#include <QPagedPaintDevice>
#include <QPaintEngine>

#include <algorithm>
#include <cmath>

namespace {

// The length of the path's control polygon, which no curve of it exceeds.
qreal controlPolygonLength(const QPainterPath &path)
{
    qreal length = 0;
    for (int i = 1; i < path.elementCount(); ++i) {
        const QPainterPath::Element &e = path.elementAt(i), &before = path.elementAt(i - 1);
        if (e.type != QPainterPath::MoveToElement)
            length += std::hypot(e.x - before.x, e.y - before.y);
    }
    return std::isfinite(length) ? length : 0;
}

// Dash patterns repeating within less than this many device units are drawn as a solid line
// of their average coverage: a pixel on a raster device, and on a vector device, whose
// output is shown or printed at a resolution of its own, a dot of a fine printer. Nor does
// any output get more than about 200,000 dashes along one path (a pattern of 100,000
// hundredths of a unit along a long path would be a hundred million, gigabytes of outline):
// the finer patterns that would take are drawn averaged too, alike in every output.
qreal minimumDashPeriod(const QPainter &p, const BezierPath &path, const QPainterPath &qpath)
{
    constexpr qreal FinePrinterDotsPerInch = 1200, MostDashes = 200000;
    const qreal finest = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster ? 1.0
                         : p.device() ? p.device()->logicalDpiX() / FinePrinterDotsPerInch
                                      : 0.0;
    if (path.lineDash().empty())
        return finest;
    const qreal deviceLength = controlPolygonLength(qpath) * std::sqrt(std::abs(p.worldTransform().determinant()));
    return std::max(finest, deviceLength * qreal(path.lineDash().size()) / MostDashes);
}

// The widest line the device tells apart from a wider one along the path, in user units:
// twice the farthest distance between the path and a point of the device. A wider stroke
// covers the same device pixels (caps and joins too, but for a bevel at a corner that all
// but turns back), while Qt would clip the outline of a line 1e30 wide for seconds on a
// raster device and write that width into PDF. 0 (no bound) when it cannot be worked out.
qreal widestShownLine(const QPainter &p, const QRectF &deviceArea, const QRectF &pathBounds)
{
    bool invertible = false;
    const QTransform fromDevice = p.worldTransform().inverted(&invertible);
    if (!invertible || deviceArea.isEmpty())
        return 0;
    const QRectF reach = fromDevice.mapRect(deviceArea).united(pathBounds);
    const qreal widest = 4 * std::hypot(reach.width(), reach.height());
    return std::isfinite(widest) ? widest : 0;
}

// Each thread draws into its own contexts (tiles render on worker threads), so each has
// its own stack of current contexts.
std::vector<GraphicsContext *> &currentStack()
{
    thread_local std::vector<GraphicsContext *> stack;
    return stack;
}

QTransform toQTransform(const AffineTransform &t)
{
    return QTransform(t.m11, t.m12, t.m21, t.m22, t.tX, t.tY);
}

// The glyph run with each glyph moved to the 1/64 device pixel at or before its place.
// Qt's glyph cache cuts device positions to 1/64 pixel towards zero, so a glyph left of or
// above the device's origin (one that a tile's edge cuts) would land up to a quarter pixel
// apart from its place in the neighbouring tile; on the grid both tiles agree. A quarter
// of a step inwards keeps the way back and forth through the transform from crossing it.
QGlyphRun onDeviceGrid(const QGlyphRun &run, const QTransform &toDevice)
{
    bool invertible = false;
    const QTransform back = toDevice.inverted(&invertible);
    if (!invertible)
        return run;
    const auto snapped = [](double v) {
        const double step = std::floor(v * 64);
        return (step + (step < 0 ? -0.25 : 0.25)) / 64;
    };
    QList<QPointF> positions = run.positions();
    for (QPointF &p : positions) {
        const QPointF device = toDevice.map(p);
        p = back.map(QPointF(snapped(device.x()), snapped(device.y())));
    }
    QGlyphRun moved = run;
    moved.setPositions(positions);
    return moved;
}

// The largest side of an off-screen mask or layer, in pixels.
constexpr int maxOffscreenSide = 16384;

// A shadow falls wherever its colour has any alpha. The rule that a colour of alpha 0.09 or
// less shows nothing (color_shows.h) is the model's, for the fills, strokes and backgrounds
// it switches off; a shadow is set by the user's opacity for it and blurred over its area,
// so a faint one is meant to show, as the platform's shadows do.
bool castsShadow(const std::optional<Shadow> &shadow)
{
    return shadow && shadow->color.alphaComponent() > 0;
}

unsigned featuresOf(GraphicsContext::Output output)
{
    using enum OutputFeature;
    switch (output) {
    case GraphicsContext::Output::Window: return 0;
    case GraphicsContext::Output::Bitmap: return 0;
    case GraphicsContext::Output::PDF:
        return unsigned(KeepsText) | unsigned(KeepsVectors) | unsigned(PrintedLineWidths) | unsigned(SourceOverOnly)
               | unsigned(CmykColors);
    case GraphicsContext::Output::Printer: return unsigned(KeepsText) | unsigned(KeepsVectors);
    }
    return 0;
}

}   // namespace

// A transparency layer: its drawing recorded as our own drawing commands (paths, images and
// text as they were drawn, so that replaying them at any resolution changes nothing), and
// the device area it covers.
struct GraphicsContext::Layer {
    explicit Layer(QSize deviceSize) : recording(deviceSize) {}
    RecordingPaintDevice recording;
    std::unique_ptr<QPainter> painter;
    QRectF drawn;            // device coordinates
    size_t stateDepth = 0;   // depth of the state stack inside the layer
};

GraphicsContext::GraphicsContext(QPaintDevice *device, Output output)
    : m_output(output), m_features(featuresOf(output)), m_showsSelection(output == Output::Window), m_device(device),
      m_ownPainter(std::make_unique<QPainter>()), m_painter(m_ownPainter.get()), m_states(1)
{
    if (device && device->paintEngine())
        m_ownPainter->begin(device);
    applyFlags();
}

GraphicsContext::GraphicsContext(QImage &image) : GraphicsContext(&image, Output::Bitmap) {}

GraphicsContext::GraphicsContext(QPainter *painter, Output output)
    : m_output(output), m_features(featuresOf(output)), m_showsSelection(output == Output::Window),
      m_device(painter->device()), m_painter(painter), m_states(1)
{
    m_painter->save();
    applyFlags();
}

bool GraphicsContext::currentHasFeature(OutputFeature feature)
{
    const GraphicsContext *context = current();
    return context && context->hasFeature(feature);
}

bool GraphicsContext::currentShowsSelection()
{
    const GraphicsContext *context = current();
    return context && context->showsSelection();
}

void GraphicsContext::standFor(Output output)
{
    const unsigned kept = unsigned(OutputFeature::KeepsText) | unsigned(OutputFeature::KeepsVectors);
    m_features = (featuresOf(m_output) & kept) | (featuresOf(output) & ~kept);
}

GraphicsContext::~GraphicsContext()
{
    while (!m_layers.empty())
        endTransparencyLayer();
    while (m_states.size() > 1)
        restoreGraphicsState();
    auto &stack = currentStack();
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
    if (m_ownPainter) {
        if (m_ownPainter->isActive())
            m_ownPainter->end();
    } else
        m_painter->restore();
}

GraphicsContext *GraphicsContext::current()
{
    const auto &stack = currentStack();
    return stack.empty() ? nullptr : stack.back();
}

GraphicsContext::Scope::Scope(GraphicsContext &context)
{
    currentStack().push_back(&context);
}

GraphicsContext::Scope::~Scope()
{
    currentStack().pop_back();
}

QPainter *GraphicsContext::painter() const
{
    return m_layers.empty() ? m_painter : m_layers.back()->painter.get();
}

bool GraphicsContext::newPage()
{
    auto *paged = dynamic_cast<QPagedPaintDevice *>(m_device);
    return paged && paged->newPage();
}

void GraphicsContext::saveGraphicsState()
{
    m_states.push_back(state());
    painter()->save();
}

void GraphicsContext::restoreGraphicsState()
{
    const size_t base = m_layers.empty() ? 1 : m_layers.back()->stateDepth;
    if (m_states.size() <= base)
        return;
    m_states.pop_back();
    painter()->restore();
}

void GraphicsContext::addClip(const BezierPath &path)
{
    painter()->setClipPath(toQPainterPath(path), Qt::IntersectClip);
}

void GraphicsContext::clipRect(const Rect &rect)
{
    // Only the part within what is shown now counts: the redraw area of a line 1e15 wide,
    // handed to the raster engine whole, overflows its integer clip and hides everything.
    const QRectF shown = clipBounds();
    const QRectF wanted(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    painter()->setClipRect(shown.isValid() ? wanted.intersected(shown) : wanted, Qt::IntersectClip);
}

void GraphicsContext::concat(const AffineTransform &t)
{
    painter()->setWorldTransform(toQTransform(t), true);
}

void GraphicsContext::setFillColor(const Color &color)
{
    state().fill = color;
}

void GraphicsContext::setStrokeColor(const Color &color)
{
    state().stroke = color;
}

QBrush GraphicsContext::brushFor(const Color &color) const
{
    if (color.kind() == Color::Kind::Named)
        return brushFor(color.namedFallback());
    if (m_standIns && color.isCMYK()) {
        const CmykValue value{color.cyanComponent(), color.magentaComponent(), color.yellowComponent(),
                              color.blackComponent()};
        QColor c = QColor::fromRgb(m_standIns->standInFor(value));
        c.setAlphaF(std::clamp(color.alphaComponent(), 0.0f, 1.0f));
        return QBrush(c);
    }
    return toQBrush(color);
}

void GraphicsContext::fillPath(const BezierPath &path)
{
    const QPainterPath qpath = toQPainterPath(path);
    const QBrush brush = brushFor(state().fill);
    fillPathWithBrush(qpath, brush);
}

bool GraphicsContext::fillPathWithBrush(const QPainterPath &path, const QBrush &brush)
{
    if (!painter()->isActive())
        return false;
    // The painter itself is drawn on last (after a shadow's): its decision is the one kept.
    bool byRows = false;
    paint([&](QPainter &p) { byRows = fillPathByRows(p, path, brush); },
          painter()->worldTransform().mapRect(path.boundingRect()));
    return byRows;
}

void GraphicsContext::drawGlyphRun(const QGlyphRun &run, const QTransform &placement, const QBrush &brush,
                                   const std::vector<GlyphSpan> &spans)
{
    if (!painter()->isActive() || run.glyphIndexes().isEmpty())
        return;
    const QRectF bounds = (placement * painter()->worldTransform()).mapRect(run.boundingRect()).adjusted(-1, -1, 1, 1);
    const auto drawGlyphs = [&](QPainter &p, const QGlyphRun &glyphs) {
        if (glyphs.glyphIndexes().isEmpty())
            return;
        p.save();
        p.setWorldTransform(placement, true);
        p.setPen(QPen(brush, 0));
        const bool raster = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster;
        // The device transform is the whole way to the device pixels (the world transform
        // with the placement, and the window's offset on screen).
        RecordingPaintDevice::drawGlyphRun(p, raster ? onDeviceGrid(glyphs, p.deviceTransform()) : glyphs);
        p.restore();
    };
    if (spans.empty() || !m_textSpans) {
        paint([&](QPainter &p) { drawGlyphs(p, run); }, bounds);
        return;
    }
    // The run in pieces, each span's glyphs between markers; the shadow, made once for the
    // whole run, has no seams where pieces meet.
    if (const auto &shadow = state().shadow; castsShadow(shadow))
        paintShadowOf([&](QPainter &p) { drawGlyphs(p, run); }, bounds, *shadow);
    if (!m_layers.empty())
        m_layers.back()->drawn |= bounds;
    QPainter &p = *painter();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    const auto piece = [&](qsizetype first, qsizetype count) {
        QGlyphRun part = run;
        part.setGlyphIndexes(glyphs.mid(first, count));
        part.setPositions(positions.mid(first, count));
        return part;
    };
    // A fill of a speck where the glyphs begin (Qt leaves out a fill without area), which
    // the pass over the written file finds by its colour and replaces.
    const auto mark = [&](QRgba64 marker, qsizetype glyph) {
        QPainterPath speck;
        speck.addRect(QRectF(placement.map(positions[glyph]), QSizeF(0.01, 0.01)));
        p.fillPath(speck, QColor::fromRgba64(marker));
    };
    qsizetype at = 0;
    for (const GlyphSpan &span : spans) {
        if (span.first < at || span.count <= 0 || span.first + span.count > glyphs.size())
            continue;
        drawGlyphs(p, piece(at, span.first - at));
        const std::optional<QRgba64> begin = m_textSpans->beginMarkerFor(span.characters);
        if (begin)
            mark(*begin, span.first);
        drawGlyphs(p, piece(span.first, span.count));
        if (begin)
            mark(PdfTextSpans::endMarker(), span.first);
        at = span.first + span.count;
    }
    drawGlyphs(p, piece(at, glyphs.size() - at));
}

QRectF GraphicsContext::clipBounds() const
{
    const QPainter *p = painter();
    if (!p->isActive())
        return QRectF();
    if (p->hasClipping())
        return p->clipBoundingRect();
    return p->worldTransform().inverted().mapRect(deviceRect());
}

void GraphicsContext::strokePath(const BezierPath &path)
{
    paintStroke(path, toQPainterPath(path), std::nullopt);
}

void GraphicsContext::paintStroke(const BezierPath &path, const QPainterPath &qpath,
                                  std::optional<bool> pathFillsByRows)
{
    if (!painter()->isActive())
        return;
    const QTransform &world = painter()->worldTransform();
    // The line drawn for dashes finer than the device is thin and may run across the whole
    // device (thousands of page-sized ones in a crafted file): filled by rows, which costs
    // the pixels it touches, where Qt takes tens of milliseconds for each.
    bool averagedDashes = false;
    const QPen pen = penForPath(path, brushFor(state().stroke), std::sqrt(std::abs(world.determinant())),
                                minimumDashPeriod(*painter(), path, qpath), &averagedDashes,
                                widestShownLine(*painter(), deviceRect(), qpath.boundingRect()));
    // A miter may reach half the width times the miter limit beyond its corner.
    const qreal reach = pen.widthF() / 2 * std::max<qreal>(pen.miterLimit(), 1.5) + 1;
    const QRectF bounds =
        world.mapRect(qpath.boundingRect().adjusted(-reach, -reach, reach, reach)).adjusted(-1, -1, 1, 1);
    paint(
        [&](QPainter &p) {
            if (averagedDashes)
                strokeOutlineByRows(p, qpath, pen);
            else if (m_keepsStrokeOutlines)
                strokePathKeepingOutline(p, qpath, pen);
            else
                strokePathByRows(p, qpath, pen, &p == painter() ? pathFillsByRows : std::nullopt);
        },
        bounds);
}

void GraphicsContext::fillAndStrokePath(const BezierPath &path)
{
    const auto &shadow = state().shadow;
    const bool apart = !hasFeature(OutputFeature::KeepsVectors) || !m_layers.empty() || castsShadow(shadow)
                       || !painter()->isActive();
    // A path crossing pixel rows very often is filled and stroked apart too, each by rows.
    const QPainterPath qpath = toQPainterPath(path);
    if (apart || fillsByCoverage(*painter(), qpath)) {
        const bool byRows = fillPathWithBrush(qpath, brushFor(state().fill));
        paintStroke(path, qpath, byRows);
        return;
    }
    QPainter &p = *painter();
    p.save();
    p.setBrush(brushFor(state().fill));
    p.setPen(penForPath(path, brushFor(state().stroke), std::sqrt(std::abs(p.worldTransform().determinant())),
                        minimumDashPeriod(p, path, qpath), nullptr,
                        widestShownLine(p, deviceRect(), qpath.boundingRect())));
    p.drawPath(qpath);
    p.restore();
}

void GraphicsContext::fillRect(const Rect &rect)
{
    fillPath(BezierPath::bezierPathWithRect(rect));
}

void GraphicsContext::fillRectUsingOperation(const Rect &rect, CompositingOperation op)
{
    GraphicsStateSaver saver(*this);
    setCompositingOperation(op);
    fillRect(rect);
}

void GraphicsContext::drawImage(const QImage &image, const Rect &target, const Rect &source, CompositingOperation op,
                                float fraction)
{
    if (image.isNull() || !painter()->isActive())
        return;
    const QRectF to(target.origin.x, target.origin.y, target.size.width, target.size.height);
    const QRectF from = source.isEmpty()
                            ? QRectF(image.rect())
                            : QRectF(source.origin.x, source.origin.y, source.size.width, source.size.height);
    GraphicsStateSaver saver(*this);
    setCompositingOperation(op);
    paint(
        [&](QPainter &p) {
            p.setOpacity(std::clamp(double(fraction), 0.0, 1.0));
            drawPixels(p, to, image, from);
            p.setOpacity(1.0);
        },
        painter()->worldTransform().mapRect(to));
}

void GraphicsContext::setShadow(const Shadow &shadow)
{
    state().shadow = shadow;
}

void GraphicsContext::clearShadow()
{
    state().shadow.reset();
}

void GraphicsContext::setCompositingOperation(CompositingOperation op)
{
    state().op = op;
    applyFlags();
}

void GraphicsContext::setImageInterpolation(ImageInterpolation level)
{
    state().interpolation = level;
    applyFlags();
}

void GraphicsContext::setShouldAntialias(bool on)
{
    state().antialias = on;
    applyFlags();
}

void GraphicsContext::setShouldSmoothFonts(bool on)
{
    state().smoothFonts = on;
    applyFlags();
}

void GraphicsContext::applyFlags()
{
    QPainter *p = painter();
    if (!p->isActive())
        return;
    const State &s = state();
    p->setRenderHint(QPainter::Antialiasing, s.antialias);
    p->setRenderHint(QPainter::TextAntialiasing, s.smoothFonts);
    p->setRenderHint(QPainter::SmoothPixmapTransform,
                     s.interpolation != ImageInterpolation::None && s.interpolation != ImageInterpolation::Low);
    // Qt's PDF writer would store every picture as a JPEG of its own: pictures keep their
    // pixels (deflated) in PDF and print.
    p->setRenderHint(QPainter::LosslessImageRendering, hasFeature(OutputFeature::KeepsVectors));
    // Vector devices compose source-over only; asking them for more only produces warnings.
    const QPainter::CompositionMode mode = toQtCompositionMode(s.op);
    if (mode == QPainter::CompositionMode_SourceOver || p->paintEngine()->hasFeature(QPaintEngine::PorterDuff))
        p->setCompositionMode(mode);
}

qreal GraphicsContext::baseScale() const
{
    return !hasFeature(OutputFeature::KeepsVectors) || !m_device ? 1.0 : m_device->logicalDpiX() / 72.0;
}

QRectF GraphicsContext::deviceRect() const
{
    return m_device ? QRectF(0, 0, m_device->width(), m_device->height()) : QRectF();
}

void GraphicsContext::paint(const std::function<void(QPainter &)> &draw, const QRectF &bounds)
{
    if (!painter()->isActive())
        return;
    if (const auto &shadow = state().shadow; castsShadow(shadow))
        paintShadowOf(draw, bounds, *shadow);
    if (!m_layers.empty())
        m_layers.back()->drawn |= bounds;
    draw(*painter());
}

void GraphicsContext::paintShadowOf(const std::function<void(QPainter &)> &draw, const QRectF &bounds,
                                    const Shadow &shadow)
{
    QPainter *p = painter();
    const qreal unit = baseScale();
    const QPointF offset(shadow.offsetWidth * unit, -shadow.offsetHeight * unit);
    const qreal sigma = std::max<qreal>(shadow.blurRadius, 0) * unit / 2;
    const qreal margin = blurMarginFor(float(sigma));

    // Only the part of the shadow that lands on the device (and inside the clip) is made;
    // the mask reaches one blur margin further so that its edges blur as in the whole.
    QRectF landing = bounds.adjusted(-margin, -margin, margin, margin).translated(offset) & deviceRect();
    if (p->hasClipping())
        landing &= p->worldTransform().mapRect(p->clipBoundingRect());
    if (landing.isEmpty())
        return;
    // The mask lands on whole device pixels: then it is drawn without resampling, and the
    // shadow comes out the same whatever part of it is drawn (tiles, dirty rectangles).
    // Vector output gets masks of 150 dpi whatever its own resolution (a 72-dpi PDF writer
    // included), pixels on screen and in images.
    const QRectF placed = QRectF(landing.adjusted(-margin, -margin, margin, margin).toAlignedRect());
    const QRectF maskRect = placed.translated(-offset);
    const qreal pixels = !hasFeature(OutputFeature::KeepsVectors) ? m_device->devicePixelRatioF()
                                                                  : VectorOutputPixelsPerPoint / unit;
    const QSize size(std::min(maxOffscreenSide, int(std::ceil(maskRect.width() * pixels))),
                     std::min(maxOffscreenSide, int(std::ceil(maskRect.height() * pixels))));
    if (size.isEmpty())
        return;

    if (!m_layers.empty())
        m_layers.back()->drawn |= maskRect.translated(offset);
    QImage mask(size, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter mp(&mask);
        mp.setRenderHints(p->renderHints());
        mp.scale(size.width() / maskRect.width(), size.height() / maskRect.height());
        mp.translate(-maskRect.topLeft());
        mp.setWorldTransform(p->worldTransform(), true);
        draw(mp);
    }
    blurImage(mask, float(sigma * pixels), true);
    {
        QPainter tint(&mask);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(mask.rect(), brushFor(shadow.color).color());
    }
    p->save();
    p->resetTransform();
    p->setOpacity(1.0);
    if (p->paintEngine()->hasFeature(QPaintEngine::PorterDuff))
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    drawPixels(*p, maskRect.translated(offset), mask, QRectF(mask.rect()));
    p->restore();
}

void GraphicsContext::beginTransparencyLayer()
{
    QPainter *parent = painter();
    auto layer = std::make_unique<Layer>(deviceRect().size().toSize().expandedTo(QSize(1, 1)));
    layer->painter = std::make_unique<QPainter>(&layer->recording);
    QPainter *lp = layer->painter.get();
    if (parent->isActive()) {
        lp->setRenderHints(parent->renderHints());
        if (parent->hasClipping())
            lp->setClipPath(parent->worldTransform().map(parent->clipPath()));
        lp->setWorldTransform(parent->worldTransform());
    }

    m_states.push_back(state());
    state().shadow.reset();
    state().op = CompositingOperation::SourceOver;
    layer->stateDepth = m_states.size();
    m_layers.push_back(std::move(layer));
    applyFlags();
}

void GraphicsContext::endTransparencyLayer()
{
    if (m_layers.empty())
        return;
    while (m_states.size() > m_layers.back()->stateDepth)
        restoreGraphicsState();
    std::unique_ptr<Layer> layer = std::move(m_layers.back());
    m_layers.pop_back();
    m_states.pop_back();
    layer->painter->end();
    if (!painter()->isActive())
        return;

    // What shows: the layer's drawing on the device and inside the clip, and with a shadow
    // also the drawing off it whose shadow falls onto it (a tile or a dirty rectangle must
    // show the shadow of an object lying beside it).
    QRectF visible = deviceRect();
    if (painter()->hasClipping())
        visible &= painter()->worldTransform().mapRect(painter()->clipBoundingRect());
    QRectF reach = visible;
    if (const auto &shadow = state().shadow; castsShadow(shadow)) {
        const qreal unit = baseScale();
        const qreal margin = blurMarginFor(float(std::max<qreal>(shadow->blurRadius, 0) * unit / 2));
        const QPointF offset(shadow->offsetWidth * unit, -shadow->offsetHeight * unit);
        reach |= visible.translated(-offset).adjusted(-margin, -margin, margin, margin);
    }
    const QRectF area = layer->drawn & reach;
    if (area.isEmpty())
        return;
    const QTransform toDevice = painter()->worldTransform().inverted();
    if (hasFeature(OutputFeature::KeepsVectors)) {
        // Vector output replays the recorded drawing, so vectors stay vectors.
        paint(
            [&](QPainter &p) {
                p.save();
                p.setWorldTransform(toDevice, true);
                layer->recording.replay(p);
                p.restore();
            },
            area);
        return;
    }
    // On screen and in images the layer becomes pixels of only the area it covers, so that
    // its content composes with itself first (a transparent backdrop), then as one piece.
    const QRect pixelArea = area.toAlignedRect();
    const qreal ratio = m_device->devicePixelRatioF();
    QImage pixels(std::min(maxOffscreenSide, int(std::ceil(pixelArea.width() * ratio))),
                  std::min(maxOffscreenSide, int(std::ceil(pixelArea.height() * ratio))),
                  QImage::Format_ARGB32_Premultiplied);
    if (pixels.isNull())
        return;
    pixels.fill(Qt::transparent);
    {
        QPainter ip(&pixels);
        ip.scale(pixels.width() / qreal(pixelArea.width()), pixels.height() / qreal(pixelArea.height()));
        ip.translate(-pixelArea.topLeft());
        layer->recording.replay(ip);
    }
    paint(
        [&](QPainter &p) {
            p.save();
            p.setWorldTransform(toDevice, true);
            p.drawImage(QRectF(pixelArea), pixels);
            p.restore();
        },
        pixelArea);
}
