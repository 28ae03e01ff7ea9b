#include "platform/graphics/coverage_fill.h"

#include "platform/graphics/path_dasher.h"
#include "platform/graphics/stroke_stretches.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <new>
#include <optional>
#include <vector>

namespace {

// Sample lines per pixel row.
constexpr int SamplesPerRow = 4;
// Paths whose edges cross a pixel row more often than this on average, and more often than
// the second bound over all rows together, are filled here (Qt fills simpler ones quickly).
constexpr double MinimumCrossingsPerRow = 24;
constexpr double MinimumCrossings = 20000;
// Dashed lines wider than this many device pixels are stroked through the filler.
constexpr double WideDashPixels = 64;

struct Edge {
    double top, bottom;   // top < bottom
    double x, slope;      // x at `top`, and its change per unit of y
    int winding;
};

std::vector<Edge> edgesOf(const QPainterPath &path, const QTransform &toDevice)
{
    std::vector<Edge> edges;
    for (const QPolygonF &polygon : path.toSubpathPolygons(toDevice)) {
        const qsizetype n = polygon.size();
        for (qsizetype i = 0; i < n; ++i) {
            // Each subpath is closed, as a fill closes it.
            QPointF a = polygon[i], b = polygon[(i + 1) % n];
            if (!(std::isfinite(a.x()) && std::isfinite(a.y()) && std::isfinite(b.x()) && std::isfinite(b.y()))
                || a.y() == b.y())
                continue;
            const int winding = a.y() < b.y() ? 1 : -1;
            if (winding < 0)
                std::swap(a, b);
            edges.push_back({a.y(), b.y(), a.x(), (b.x() - a.x()) / (b.y() - a.y()), winding});
        }
    }
    return edges;
}

// A span of one sample line, in pixels from the area's left.
struct Span {
    double from, to;
};

// Adds `weight` times the part of each pixel that the span covers to the row: partial
// pixels to `cover`, whole ones as a run in `runs` (summed once the row is done).
void addSpan(const Span &span, float weight, std::vector<float> &cover, std::vector<float> &runs)
{
    const double from = span.from, to = span.to;
    const auto first = size_t(from), last = size_t(to);
    if (first == last) {
        cover[first] += float(to - from) * weight;
        return;
    }
    cover[first] += float(double(first + 1) - from) * weight;
    runs[first + 1] += weight;
    runs[last] -= weight;
    cover[last] += float(to - double(last)) * weight;
}

using Crossing = std::pair<double, const Edge *>;   // x on the sample line, edge

// Sorts a dense line's crossings by x in time linear in their number: spread into buckets a
// fraction of a pixel wide over the line's `width`, each bucket then sorted on its own. Those
// left of the line (or right of it) only add their winding before (or after) all the
// others, so they stay in one bucket each, in any order.
void bucketSortCrossings(std::vector<Crossing> &crossings, double width, std::vector<Crossing> &scratch,
                         std::vector<quint32> &starts)
{
    const size_t inner = std::clamp<size_t>(crossings.size(), 1, size_t(width * 16) + 1);
    const double perPixel = double(inner) / std::max(width, 1.0);
    const auto bucketOf = [&](double x) -> size_t {
        if (x < 0)
            return 0;
        return x >= width ? inner + 1 : 1 + std::min(inner - 1, size_t(x * perPixel));
    };
    starts.assign(inner + 3, 0);
    for (const Crossing &c : crossings)
        ++starts[bucketOf(c.first) + 1];
    for (size_t b = 1; b < starts.size(); ++b)
        starts[b] += starts[b - 1];
    scratch.resize(crossings.size());
    for (const Crossing &c : crossings)
        scratch[starts[bucketOf(c.first)]++] = c;
    crossings.swap(scratch);
    // `starts` now holds each bucket's end.
    const auto byX = [](const Crossing &a, const Crossing &b) { return a.first < b.first; };
    for (size_t b = 1; b <= inner; ++b)
        if (starts[b] - starts[b - 1] > 1)
            std::sort(crossings.begin() + starts[b - 1], crossings.begin() + starts[b], byX);
}

// Sorts the crossings of a sample line by x, from the order of the line before: by insertion
// while edges cross rarely between the two lines, else (a dense scribble, whose edges cross
// each other everywhere) through buckets once the moves pass a few per crossing, so that a
// line costs about its number of crossings, not their square.
void sortCrossings(std::vector<Crossing> &active, double width, std::vector<Crossing> &scratch,
                   std::vector<quint32> &starts)
{
    const size_t budget = 4 * active.size() + 64;
    size_t moves = 0;
    for (size_t k = 1; k < active.size(); ++k) {
        size_t j = k;
        for (; j > 0 && active[j].first < active[j - 1].first; --j)
            std::swap(active[j], active[j - 1]);
        moves += k - j;
        if (moves > budget) {
            bucketSortCrossings(active, width, scratch, starts);
            return;
        }
    }
}

// The path's coverage of each pixel of `area` (device pixels), handed piece by piece to
// `takeRow`: the row's index in the area, the first pixel of the piece and its end, and the
// coverage of its pixels (0 to 255, one byte a pixel). Only the pixels the path touches are
// worked out and handed over, so a long thin outline (a line across the page) costs its
// length, not the area's. The crossings of one sample line keep their order on the next but
// where edges cross between them, so each line's order is mended by insertion from the last
// one's.
template <typename TakeRow>
void coverageRows(std::vector<Edge> &edges, const QRect &area, bool evenOdd, const TakeRow &takeRow)
{
    std::sort(edges.begin(), edges.end(), [](const Edge &a, const Edge &b) { return a.top < b.top; });
    const size_t width = size_t(area.width());
    // Zero outside the pieces of the row being worked out.
    std::vector<float> cover(width + 1), runs(width + 1);
    std::vector<uchar> line(width);
    std::vector<Crossing> active, scratch;   // the sample line's crossings, in turn
    std::vector<quint32> buckets;
    std::vector<Span> spans;                         // of the row's sample lines, in turn
    std::vector<std::pair<size_t, size_t>> pieces;   // pixels the spans touch, merged
    size_t next = 0;
    const float weight = 1.0f / SamplesPerRow;
    for (int row = 0; row < area.height(); ++row) {
        spans.clear();
        std::array<size_t, SamplesPerRow + 1> sampleLineEnds{};   // each line's spans run left to right
        for (int sample = 0; sample < SamplesPerRow; ++sample) {
            const double y = area.top() + row + (sample + 0.5) / SamplesPerRow;
            active.erase(
                std::remove_if(active.begin(), active.end(), [y](const auto &a) { return a.second->bottom <= y; }),
                active.end());
            for (; next < edges.size() && edges[next].top <= y; ++next)
                if (edges[next].bottom > y)
                    active.emplace_back(0, &edges[next]);
            for (auto &[x, e] : active)
                x = e->x + (y - e->top) * e->slope - area.left();
            sortCrossings(active, double(width), scratch, buckets);
            // One span from where the winding makes the line inside to where it leaves, however
            // many edges cross in between (a star's middle is crossed by all its points). A
            // closed outline leaves the line outside after its last crossing.
            int winding = 0;
            bool inside = false;
            double insideFrom = 0;
            for (const auto &[x, e] : active) {
                winding += e->winding;
                const bool nowInside = evenOdd ? (winding & 1) != 0 : winding != 0;
                if (nowInside && !inside) {
                    insideFrom = x;
                } else if (!nowInside && inside) {
                    const double from = std::clamp(insideFrom, 0.0, double(width)),
                                 to = std::clamp(x, 0.0, double(width));
                    if (to > from)
                        spans.push_back({from, to});
                }
                inside = nowInside;
            }
            sampleLineEnds[size_t(sample) + 1] = spans.size();
        }
        if (spans.empty())
            continue;
        pieces.clear();
        for (const Span &span : spans)
            pieces.emplace_back(size_t(span.from), size_t(span.to) + 1);
        for (size_t sample = 1; sample < SamplesPerRow; ++sample)
            std::inplace_merge(pieces.begin(), pieces.begin() + ptrdiff_t(sampleLineEnds[sample]),
                               pieces.begin() + ptrdiff_t(sampleLineEnds[sample + 1]));
        size_t merged = 0;
        for (size_t k = 1; k < pieces.size(); ++k) {
            if (pieces[k].first <= pieces[merged].second)
                pieces[merged].second = std::max(pieces[merged].second, pieces[k].second);
            else
                pieces[++merged] = pieces[k];
        }
        pieces.resize(merged + 1);
        for (const Span &span : spans)
            addSpan(span, weight, cover, runs);
        for (const auto &[begin, end] : pieces) {
            float run = 0;
            for (size_t x = begin; x < end; ++x) {
                run += runs[x];
                if (x < width)
                    line[x] = uchar(std::clamp(int((cover[x] + run) * 255 + 0.5f), 0, 255));
                cover[x] = runs[x] = 0;
            }
            const size_t shown = std::min(end, width);
            if (shown > begin)
                takeRow(row, int(begin), int(shown), line.data() + begin);
        }
    }
}

// Each channel of the premultiplied pixel times `a` / 255.
inline QRgb multiplied(QRgb pixel, uint a)
{
    uint redBlue = (pixel & 0xff00ff) * a;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    uint alphaGreen = ((pixel >> 8) & 0xff00ff) * a;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return alphaGreen | redBlue;
}

// The image the painter paints on when a plain colour can be blended straight into its
// pixels (drawn over them, unclipped, on 32-bit pixels); null otherwise.
QImage *blendableDevice(QPainter &painter)
{
    QPaintDevice *device = painter.device();
    if (!device || device->devType() != QInternal::Image || painter.hasClipping()
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    auto *image = static_cast<QImage *>(device);
    const QImage::Format format = image->format();
    const bool pixelsAreDevicePixels = image->devicePixelRatio() == 1;
    return pixelsAreDevicePixels && (format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32)
               ? image
               : nullptr;
}

// What the painter shows of its device, in device pixels: all of it, or what its clip leaves.
QRectF shownOnDevice(const QPainter &painter)
{
    QRectF shown(0, 0, painter.device()->width(), painter.device()->height());
    if (painter.hasClipping())
        shown &= painter.combinedTransform().mapRect(painter.clipBoundingRect());
    return shown;
}

// Fills `area` (device pixels) where the edges, in device pixels, enclose it.
void fillAreaByCoverage(QPainter &painter, const QRect &area, std::vector<Edge> &edges, bool evenOdd,
                        const QBrush &brush)
{
    const QTransform toDevice = painter.combinedTransform();
    bool invertible = false;
    const QTransform fromDevice = toDevice.inverted(&invertible);
    if (!invertible || edges.empty() || area.isEmpty())
        return;
    if (QImage *device = brush.style() == Qt::SolidPattern ? blendableDevice(painter) : nullptr) {
        // A plain colour over 32-bit pixels: each row is blended in as it is worked out, the
        // colour scaled by the coverage, with no picture of the whole area in between.
        QColor colour = brush.color();
        colour.setAlphaF(float(colour.alphaF() * painter.opacity()));
        const QRgb source = qPremultiply(colour.rgba());
        const bool opaque = qAlpha(source) == 255;
        coverageRows(edges, area, evenOdd, [&](int row, int begin, int end, const uchar *coverage) {
            QRgb *line = reinterpret_cast<QRgb *>(device->scanLine(area.top() + row)) + area.left() + begin;
            for (int x = 0; x < end - begin; ++x) {
                const uint c = coverage[x];
                if (c == 255 && opaque) {
                    line[x] = source;
                } else if (c > 0) {
                    const QRgb painted = multiplied(source, c);
                    line[x] = painted + multiplied(line[x], 255 - qAlpha(painted));
                }
            }
        });
        return;
    }
    // A picture Qt could not allocate is null: a failed allocation, not pixels to write.
    QImage mask(area.size(), QImage::Format_Alpha8);
    if (mask.isNull())
        throw std::bad_alloc();
    mask.fill(0);
    coverageRows(edges, area, evenOdd, [&](int row, int begin, int end, const uchar *coverage) {
        std::copy_n(coverage, end - begin, mask.scanLine(row) + begin);
    });
    QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        throw std::bad_alloc();
    if (brush.style() == Qt::SolidPattern) {
        // A plain colour: each pixel is the colour scaled by its coverage.
        const QRgb colour = qPremultiply(brush.color().rgba());
        for (int y = 0; y < area.height(); ++y) {
            const uchar *coverage = mask.constScanLine(y);
            QRgb *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = 0; x < area.width(); ++x)
                line[x] = multiplied(colour, coverage[x]);
        }
    } else {
        picture.fill(Qt::transparent);
        QPainter fill(&picture);
        fill.setTransform(toDevice * QTransform::fromTranslate(-area.left(), -area.top()));
        fill.setBrushOrigin(painter.brushOrigin());
        fill.fillRect(fromDevice.mapRect(QRectF(area)), brush);
        fill.resetTransform();
        fill.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        fill.drawImage(0, 0, mask);
    }
    painter.save();
    painter.resetTransform();
    painter.drawImage(area.topLeft(), picture);
    painter.restore();
}

// Fills the path, whose edges in the painter's device pixels are `edges`, by rows.
void fillByCoverage(QPainter &painter, const QPainterPath &path, std::vector<Edge> &edges, const QBrush &brush)
{
    const QRectF shown = shownOnDevice(painter) & painter.combinedTransform().mapRect(path.boundingRect());
    fillAreaByCoverage(painter, shown.toAlignedRect(), edges, path.fillRule() == Qt::OddEvenFill, brush);
}

bool onRasterDevice(const QPainter &painter)
{
    return painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster;
}

// The subpaths of the path that may reach what the painter shows (its device, within its
// clip), on a raster device; the others change no pixel, as a closed subpath adds no
// winding outside its own bounds. A band of a tall page drawn apart from the others takes
// only the glyphs of a 250,000-glyph line that fall into it, where flattening all of them
// for every band cost a minute.
QPainterPath partShown(const QPainter &painter, const QPainterPath &path)
{
    if (!onRasterDevice(painter) || path.elementCount() < 64)
        return path;
    const QTransform toDevice = painter.combinedTransform();
    bool invertible = false;
    const QTransform fromDevice = toDevice.inverted(&invertible);
    QRectF shown = shownOnDevice(painter);
    shown.adjust(-1, -1, 1, 1);
    if (!invertible || shown.contains(toDevice.mapRect(path.controlPointRect())))
        return path;
    const QRectF reach = fromDevice.mapRect(shown);
    QPainterPath part;
    part.setFillRule(path.fillRule());
    const int count = path.elementCount();
    for (int start = 0; start < count;) {
        int end = start + 1;
        while (end < count && path.elementAt(end).type != QPainterPath::MoveToElement)
            ++end;
        double left = path.elementAt(start).x, right = left, top = path.elementAt(start).y, bottom = top;
        for (int i = start + 1; i < end; ++i) {
            const QPainterPath::Element &e = path.elementAt(i);
            left = std::min(left, e.x), right = std::max(right, e.x);
            top = std::min(top, e.y), bottom = std::max(bottom, e.y);
        }
        if (left <= reach.right() && right >= reach.left() && top <= reach.bottom() && bottom >= reach.top()) {
            part.moveTo(path.elementAt(start));
            for (int i = start + 1; i < end; ++i) {
                const QPainterPath::Element &e = path.elementAt(i);
                if (e.type == QPainterPath::CurveToElement && i + 2 < end) {
                    part.cubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
                    i += 2;
                } else {
                    part.lineTo(e);
                }
            }
        }
        start = end;
    }
    return part;
}

// The path's edges in the painter's device pixels when it is filled faster through the
// coverage filler: on a raster device, a path that crosses a row of its device pixels many
// times on average. Flattening the path is most of what deciding costs, so the edges found
// are the ones filled.
std::optional<std::vector<Edge>> edgesToFillByRows(const QPainter &painter, const QPainterPath &path)
{
    if (!onRasterDevice(painter) || path.elementCount() < 64)
        return std::nullopt;
    std::vector<Edge> edges = edgesOf(path, painter.combinedTransform());
    double crossings = 0;
    for (const Edge &e : edges)
        crossings += e.bottom - e.top;
    const double rows = painter.combinedTransform().mapRect(path.boundingRect()).height();
    if (crossings > MinimumCrossings && crossings > MinimumCrossingsPerRow * std::max(1.0, rows))
        return edges;
    return std::nullopt;
}

}   // namespace

bool fillsByCoverage(const QPainter &painter, const QPainterPath &path)
{
    return edgesToFillByRows(painter, partShown(painter, path)).has_value();
}

bool fillPathByRows(QPainter &painter, const QPainterPath &path, const QBrush &brush)
{
    const QPainterPath shown = partShown(painter, path);
    auto edges = edgesToFillByRows(painter, shown);
    if (edges)
        fillByCoverage(painter, shown, *edges, brush);
    else
        painter.fillPath(shown, brush);
    return edges.has_value();
}

namespace {

// Whether the pen strokes an outline (not Qt's cosmetic line of one device pixel).
bool outlines(const QPen &pen)
{
    return !pen.isCosmetic() && pen.widthF() > 0 && pen.style() != Qt::NoPen;
}

// Fills the outlines of a long stroke's parts together by rows, so that where they meet no
// seam shows: `bounds` holds each part's bounds in the path's units, `outlines(k, take)`
// hands the outlines of part k to `take`. The page is filled in bands of rows, each from the
// edges of the parts that reach it, so that what is held at once stays bounded however long
// the path is: a band of a path of more elements holds a part of the page.
void fillPartsByRows(QPainter &painter, const QPen &pen, const std::vector<QRectF> &bounds, qint64 elements,
                     const std::function<void(size_t, const std::function<void(const QPainterPath &)> &)> &outlines)
{
    // Elements of the path whose outlines a band takes at most, about 40 edges each.
    constexpr double BandElements = 1 << 18;
    const QTransform toDevice = painter.combinedTransform();
    // The farthest a miter reaches from its corner (Qt's miters: the limit times the width
    // past the side of the line), caps and round joins less.
    const qreal reach = pen.widthF() * (0.5 + std::max<qreal>(pen.miterLimit(), 1));
    std::vector<QRectF> reached;
    reached.reserve(bounds.size());
    QRectF all;
    for (const QRectF &part : bounds) {
        reached.push_back(toDevice.mapRect(part.adjusted(-reach, -reach, reach, reach)).adjusted(-1, -1, 1, 1));
        all |= reached.back();
    }
    const QRect area = (shownOnDevice(painter) & all).toAlignedRect();
    if (area.isEmpty())
        return;
    const int bands = int(std::ceil(double(elements) / BandElements));
    const int bandRows = std::max(1, (area.height() + bands - 1) / bands);
    std::vector<Edge> edges;
    for (int top = area.top(); top <= area.bottom(); top += bandRows) {
        const QRect band(area.left(), top, area.width(), std::min(bandRows, area.bottom() + 1 - top));
        edges.clear();
        for (size_t k = 0; k < reached.size(); ++k) {
            if (reached[k].bottom() < band.top() || reached[k].top() > band.bottom() + 1)
                continue;
            outlines(k, [&](const QPainterPath &outline) {
                for (const Edge &e : edgesOf(outline, toDevice))
                    if (e.bottom > band.top() && e.top < band.bottom() + 1)
                        edges.push_back(e);
            });
        }
        fillAreaByCoverage(painter, band, edges, false, pen.brush());
    }
}

// Strokes a long path in stretches (see stroke_stretches.h) filled together by rows.
void fillStretchesByRows(QPainter &painter, const QPainterPath &path, const QPen &pen)
{
    const std::vector<StrokeStretch> stretches = strokeStretches(path, pen);
    std::vector<QRectF> bounds;
    bounds.reserve(stretches.size());
    for (const StrokeStretch &stretch : stretches)
        bounds.push_back(stretch.bounds);
    fillPartsByRows(painter, pen, bounds, path.elementCount(), [&](size_t k, const auto &take) {
        QPen stretchPen = pen;
        stretchPen.setCapStyle(stretches[k].cap);
        take(QPainterPathStroker(stretchPen).createStroke(stretchPath(path, stretches[k])));
    });
}

// Strokes a long path with a dashed pen: its dashes, made a stretch at a time (see
// path_dasher.h), stroked in stretches with the pen made solid and filled together by rows.
// Only where each stretch of dashes starts is kept between bands, and its dashes made again.
void fillDashesByRows(QPainter &painter, const QPainterPath &path, const QPen &pen, const PathDasher &dasher)
{
    QPen solid = pen;
    solid.setStyle(Qt::SolidLine);
    std::vector<DashPlace> starts;
    std::vector<QRectF> bounds;
    qint64 elements = 0;
    for (DashPlace place; !dasher.atEnd(place);) {
        const DashPlace start = place;
        const QPainterPath dashes = dasher.nextStretch(place, StrokeStretchElements);
        if (dashes.isEmpty())   // the path's end
            break;
        starts.push_back(start);
        bounds.push_back(dashes.controlPointRect());
        elements += dashes.elementCount();
    }
    fillPartsByRows(painter, solid, bounds, elements, [&](size_t k, const auto &take) {
        DashPlace place = starts[k];
        const QPainterPath dashes = dasher.nextStretch(place, StrokeStretchElements);
        for (const StrokeStretch &stretch : strokeStretches(dashes, solid)) {
            QPen stretchPen = solid;
            stretchPen.setCapStyle(stretch.cap);
            take(QPainterPathStroker(stretchPen).createStroke(stretchPath(dashes, stretch)));
        }
    });
}

// Whether the stroke goes in stretches: on a raster device, where the path and pen ask for it.
bool strokesInStretches(const QPainter &painter, const QPainterPath &path, const QPen &pen)
{
    return onRasterDevice(painter) && strokedInStretches(path, pen);
}

// Strokes the path in stretches, which `strokesInStretches` says it goes in.
void fillInStretchesByRows(QPainter &painter, const QPainterPath &path, const QPen &pen)
{
    if (pen.style() == Qt::SolidLine)
        fillStretchesByRows(painter, path, pen);
    else
        fillDashesByRows(painter, path, pen, PathDasher(path, pen));
}

void fillOutlineByRows(QPainter &painter, const QPainterPath &path, const QPen &pen)
{
    if (strokesInStretches(painter, path, pen)) {
        fillInStretchesByRows(painter, path, pen);
        return;
    }
    const QPainterPath outline = QPainterPathStroker(pen).createStroke(path);
    std::vector<Edge> edges = edgesOf(outline, painter.combinedTransform());
    fillByCoverage(painter, outline, edges, pen.brush());
}

}   // namespace

void strokePathByRows(QPainter &painter, const QPainterPath &path, const QPen &pen, std::optional<bool> pathFillsByRows)
{
    if (!outlines(pen)) {
        painter.strokePath(path, pen);
    } else if (strokesInStretches(painter, path, pen)) {
        fillInStretchesByRows(painter, path, pen);
    } else if (pathFillsByRows.value_or(fillsByCoverage(painter, path))) {
        fillOutlineByRows(painter, path, pen);
    } else if (onRasterDevice(painter) && pen.style() == Qt::CustomDashLine
               && pen.widthF() * std::sqrt(std::abs(painter.combinedTransform().determinant())) > WideDashPixels) {
        // Each dash of a wide line is a slab across many rows: hundreds of them make an
        // outline that crosses the rows as often as a star does.
        fillPathByRows(painter, QPainterPathStroker(pen).createStroke(path), pen.brush());
    } else {
        painter.strokePath(path, pen);
    }
}

void strokeOutlineByRows(QPainter &painter, const QPainterPath &path, const QPen &pen)
{
    // Elsewhere the filler would make a picture of all the outline's box, which only pays
    // where the outline crosses the rows so often that Qt would take far longer.
    const bool inStretches = strokesInStretches(painter, path, pen);
    if (!outlines(pen)
        || (!inStretches && (pen.brush().style() != Qt::SolidPattern || !blendableDevice(painter))
            && !fillsByCoverage(painter, path))) {
        painter.strokePath(path, pen);
        return;
    }
    fillOutlineByRows(painter, path, pen);
}
