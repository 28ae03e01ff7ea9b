// A paint device that records what is drawn on it instead of making pixels (for tests).
#include "platform/graphics/recording_paint_device.h"

#include <QPaintEngine>
#include <QPixmap>
#include <QTextItem>

namespace {
// The innermost GlyphRunCharacters scope on this thread; each scope keeps the one it replaced in
// m_outer, so nested scopes form a stack. Being thread_local, drawing on several threads at once
// keeps each thread's scopes apart.
thread_local const GlyphRunCharacters *innermostCharacters = nullptr;
thread_local QStringList openGroupNames;
}   // namespace

// Saves the names open before this scope and appends its own; the destructor puts the saved list
// back. Scopes must therefore end in the reverse order they began: outer {"a"} then inner {"b",
// "c"} gives "a", "b", "c", and ending the inner one leaves "a".
RecordingGroup::RecordingGroup(const QStringList &names) : m_outer(openGroupNames)
{
    openGroupNames += names;
}

RecordingGroup::~RecordingGroup()
{
    openGroupNames = m_outer;
}

const QStringList &RecordingGroup::openGroups()
{
    return openGroupNames;
}

GlyphRunCharacters::GlyphRunCharacters(const QString &characters, const QString &link)
    : m_characters(characters), m_link(link), m_outer(innermostCharacters)
{
    // Becomes the innermost scope until the destructor restores m_outer, so scopes must end in
    // reverse order of their start.
    innermostCharacters = this;
}

GlyphRunCharacters::~GlyphRunCharacters()
{
    innermostCharacters = m_outer;
}

const GlyphRunCharacters *GlyphRunCharacters::current()
{
    return innermostCharacters;
}

class RecordingPaintEngine : public QPaintEngine {
public:
    RecordingPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    std::vector<RecordedDraw> draws;

    bool begin(QPaintDevice *) override
    {
        // Each begin starts from default state, while draws keep accumulating across painters on
        // the same device.
        m_current = {};
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &state) override
    {
        // Only the flagged parts change; every other part carries over from earlier state updates
        // into each later draw.
        const DirtyFlags dirty = state.state();
        if (dirty & DirtyPen)
            m_current.pen = state.pen();
        if (dirty & DirtyBrush)
            m_current.brush = state.brush();
        if (dirty & DirtyTransform)
            m_current.transform = state.transform();
        if (dirty & DirtyCompositionMode)
            m_current.composition = state.compositionMode();
        if (dirty & DirtyOpacity)
            m_current.opacity = state.opacity();
        if (dirty & DirtyHints)
            m_current.hints = state.renderHints();
        if (dirty & DirtyClipPath)
            combineClip(state.clipOperation(), state.transform().map(state.clipPath()));
        if (dirty & DirtyClipRegion) {
            QPainterPath region;
            region.addRegion(state.clipRegion());
            combineClip(state.clipOperation(), state.transform().map(region));
        }
        if (dirty & DirtyClipEnabled)
            m_current.clipped = state.isClipEnabled() && m_hasClip;
    }

    void drawPath(const QPainterPath &path) override
    {
        // A copy of the current state, so each record carries the pen, brush and clip in force at
        // that draw.
        RecordedDraw d = m_current;
        d.kind = RecordedDraw::Kind::Path;
        d.path = path;
        d.devicePath = m_current.transform.map(path);
        record(std::move(d));
    }

    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        QPainterPath path;
        if (count > 0) {
            path.moveTo(points[0]);
            for (int i = 1; i < count; ++i)
                path.lineTo(points[i]);
            if (mode != PolylineMode)
                path.closeSubpath();
        }
        // Winding mode fills with the winding rule; odd-even, convex and polyline modes fill
        // odd-even. A polyline is left open and recorded with no brush, as a stroke only; the
        // brush is restored afterwards for later draws.
        path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        const QBrush brush = m_current.brush;
        if (mode == PolylineMode)
            m_current.brush = Qt::NoBrush;
        drawPath(path);
        m_current.brush = brush;
    }

    void drawImage(const QRectF &target, const QImage &image, const QRectF &source, Qt::ImageConversionFlags) override
    {
        RecordedDraw d = m_current;
        d.kind = RecordedDraw::Kind::Image;
        d.image = image;
        d.target = target;
        d.source = source;
        // Under a rotation the device path is the mapped rectangle, not its bounding box.
        d.devicePath.addRect(target);
        d.devicePath = m_current.transform.map(d.devicePath);
        record(std::move(d));
    }

    void drawPixmap(const QRectF &target, const QPixmap &pixmap, const QRectF &source) override
    {
        drawImage(target, pixmap.toImage(), source, Qt::AutoColor);
    }

    void drawTextItem(const QPointF &position, const QTextItem &item) override
    {
        RecordedDraw d = m_current;
        d.kind = RecordedDraw::Kind::Text;
        d.text = item.text();
        d.position = position;
        d.font = item.font();
        // pendingGlyphs holds a run only while RecordingPaintDevice::drawGlyphRun is running;
        // other text records an empty run and no characters. The outline path places each glyph at
        // its own position in the painter's coordinates.
        d.glyphs = pendingGlyphs;
        if (const GlyphRunCharacters *told = GlyphRunCharacters::current();
            told && !pendingGlyphs.glyphIndexes().isEmpty()) {
            d.characters = told->characters();
            d.link = told->link();
        }
        const QList<quint32> glyphs = pendingGlyphs.glyphIndexes();
        const QList<QPointF> positions = pendingGlyphs.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            d.path.addPath(pendingGlyphs.rawFont().pathForGlyph(glyphs[i]).translated(positions[i]));
        d.devicePath = d.transform.map(d.path);
        record(std::move(d));
    }

    QGlyphRun pendingGlyphs;   // the run being drawn through RecordingPaintDevice::drawGlyphRun

private:
    void record(RecordedDraw draw)
    {
        // A snapshot of the groups open at the time of the draw.
        draw.groups = RecordingGroup::openGroups();
        draws.push_back(std::move(draw));
    }

    void combineClip(Qt::ClipOperation op, const QPainterPath &path)
    {
        if (op == Qt::NoClip) {
            m_hasClip = false;
            m_current.clipped = false;
            m_current.clip = QPainterPath();
            return;
        }
        // Intersecting with an existing clip narrows it: a clip of x 0..100 intersected with x
        // 50..150 leaves x 50..100. Any other operation, or an intersection with no prior clip,
        // replaces the clip.
        m_current.clip = op == Qt::IntersectClip && m_hasClip ? m_current.clip.intersected(path) : path;
        m_hasClip = true;
        m_current.clipped = true;
    }

    RecordedDraw m_current;
    bool m_hasClip = false;
};

RecordingPaintDevice::RecordingPaintDevice(QSize size)
    : m_size(size), m_engine(std::make_unique<RecordingPaintEngine>())
{
}

RecordingPaintDevice::~RecordingPaintDevice() = default;

const std::vector<RecordedDraw> &RecordingPaintDevice::draws() const
{
    return m_engine->draws;
}

void RecordingPaintDevice::replay(QPainter &painter) const
{
    // Each draw is applied relative to the painter's state on entry: its transform is applied
    // before the base transform, and its opacity multiplies the painter's, so 0.5 × 0.4 gives 0.2.
    const QTransform base = painter.worldTransform();
    const qreal opacity = painter.opacity();
    // The composition mode is set only where the engine supports Porter-Duff modes; elsewhere the
    // painter's own mode stays.
    const bool porterDuff = painter.paintEngine() && painter.paintEngine()->hasFeature(QPaintEngine::PorterDuff);
    for (const RecordedDraw &d : m_engine->draws) {
        // Save and restore around each draw keep its state from leaking into the next draw.
        painter.save();
        if (d.clipped) {
            // The clip is in the recording's device coordinates, so it is set under the base
            // transform alone and intersected with any clip the painter already has.
            painter.setWorldTransform(base);
            painter.setClipPath(d.clip, Qt::IntersectClip);
        }
        painter.setWorldTransform(d.transform * base);
        if (porterDuff)
            painter.setCompositionMode(d.composition);
        painter.setOpacity(opacity * d.opacity);
        // Clears every hint first, so the draw uses exactly the recorded hints.
        painter.setRenderHints(painter.renderHints(), false);
        painter.setRenderHints(d.hints, true);
        painter.setPen(d.pen);
        painter.setBrush(d.brush);
        switch (d.kind) {
        case RecordedDraw::Kind::Path: painter.drawPath(d.path); break;
        case RecordedDraw::Kind::Image: painter.drawImage(d.target, d.image, d.source); break;
        case RecordedDraw::Kind::Text: {
            // Point sizes resolve against the device: the recording is 72 dpi, so the text
            // keeps its size in units on a device of any other resolution.
            QFont font = d.font;
            const int dpi = painter.device() ? painter.device()->logicalDpiY() : 72;
            // At 96 dpi a 12 pt font becomes 12 × 72 / 96 = 9 pt, which is 12 device units, as on
            // the recording.
            if (font.pointSizeF() > 0 && dpi > 0)
                font.setPointSizeF(font.pointSizeF() * 72.0 / dpi);
            if (!d.glyphs.glyphIndexes().isEmpty()) {
                // A glyph run carries its own positions and font, so it is drawn at the origin and
                // the adjusted font goes unused.
                painter.drawGlyphRun(QPointF(), d.glyphs);
                break;
            }
            painter.setFont(font);
            painter.drawText(d.position, d.text);
            break;
        }
        }
        painter.restore();
    }
}

void RecordingPaintDevice::drawGlyphRun(QPainter &painter, const QGlyphRun &run)
{
    // Only a recording device receives the run. It is set just for this draw and cleared
    // afterwards, so later text items record no glyphs.
    auto *recording = dynamic_cast<RecordingPaintDevice *>(painter.device());
    if (recording)
        recording->m_engine->pendingGlyphs = run;
    painter.drawGlyphRun(QPointF(), run);
    if (recording)
        recording->m_engine->pendingGlyphs = QGlyphRun();
}

QPaintEngine *RecordingPaintDevice::paintEngine() const
{
    return m_engine.get();
}

int RecordingPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return m_size.width();
    case PdmHeight: return m_size.height();
    // At 72 dpi a width of 200 units is 200 × 25.4 / 72 ≈ 70.56 mm, rounded to 71.
    case PdmWidthMM: return qRound(m_size.width() * 25.4 / 72.0);
    case PdmHeightMM: return qRound(m_size.height() * 25.4 / 72.0);
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return 72;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
    default: return QPaintDevice::metric(metric);
    }
}
