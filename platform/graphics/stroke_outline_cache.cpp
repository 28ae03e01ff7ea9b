// Outlines of stroked paths kept by content in a bounded, sharded cache.
#include "platform/graphics/stroke_outline_cache.h"

#include "platform/foundation/freed_memory.h"
#include "platform/graphics/coverage_fill.h"
#include "platform/graphics/stroke_stretches.h"

#include <QPaintEngine>

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// The whole units below the path's first point: the path is kept relative to them, so that
// a shape moved (a nudge, each frame of a drag) finds the outline it had before. Whole units
// keep the subtraction exact for coordinates of the size of a page's, so the same shape
// moved by whole units gives the same numbers.
QPointF originOf(const QPainterPath &path)
{
    if (path.isEmpty())
        return {};
    const QPainterPath::Element first = path.elementAt(0);
    const auto whole = [](qreal v) { return std::isfinite(v) ? std::floor(v) : 0.0; };
    return {whole(first.x), whole(first.y)};
}

// What an outline depends on, compared exactly: the path relative to `origin`.
struct OutlineKey {
    std::vector<qreal> numbers;   // the pen, then each element's type, x and y
    size_t hash = 0;

    OutlineKey(const QPainterPath &path, const QPen &pen, QPointF origin)
    {
        numbers.reserve(size_t(path.elementCount()) * 3 + 6);
        numbers.insert(numbers.end(), {pen.widthF(), qreal(pen.capStyle()), qreal(pen.joinStyle()), pen.miterLimit(),
                                       qreal(path.fillRule())});
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            numbers.insert(numbers.end(), {qreal(e.type), e.x - origin.x(), e.y - origin.y()});
        }
        // FNV-1a over the bytes of the numbers.
        hash = 1469598103934665603ull;
        const auto *bytes = reinterpret_cast<const unsigned char *>(numbers.data());
        for (size_t i = 0; i < numbers.size() * sizeof(qreal); ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    bool operator==(const OutlineKey &other) const
    {
        return numbers.size() == other.numbers.size()
               && std::memcmp(numbers.data(), other.numbers.data(), numbers.size() * sizeof(qreal)) == 0;
    }
};

struct KeyHash {
    size_t operator()(const OutlineKey &key) const { return key.hash; }
};

// The memory an outline and its key take from the heap: the numbers of the key, the outline's
// elements as allocated (a path kept is trimmed to its elements, see `compact`) and the
// fixed parts (the path's shared data, the map's node and the allocator's headers). The
// budget bounds the process's memory, so it counts what the allocator hands out, not less.
size_t costOf(const OutlineKey &key, const QPainterPath &outline)
{
    constexpr size_t FixedParts = 192;
    return key.numbers.capacity() * sizeof(qreal) + size_t(outline.capacity()) * sizeof(QPainterPath::Element)
           + FixedParts;
}

// The outline with room for its elements and no more: Qt's stroker grows the path it builds
// as it goes, leaving up to half of it unused.
QPainterPath compact(const QPainterPath &outline)
{
    QPainterPath trimmed;
    trimmed.reserve(outline.elementCount());
    trimmed.addPath(outline);
    trimmed.setFillRule(outline.fillRule());
    return trimmed;
}

// What the shards dropped since the freed memory was last given back, in bytes.
std::atomic<size_t> droppedSinceRelease{0};

// Two generations per shard: lookups find the recent one or move an entry up from the old
// one; when the recent generation is full, the old one is dropped and the recent one ages.
// What has not been drawn for a whole generation goes.
class Shard {
public:
    // 16 shards of 2 generations: 32 MB in all, several times the outlines of a page of a
    // thousand shapes, so a frame that strokes them all finds last frame's.
    static constexpr size_t GenerationBudget = size_t(1) << 20;   // bytes

    // The outline of `path` moved by minus `origin`, the key's.
    QPainterPath outline(OutlineKey key, const QPainterPath &path, QPointF origin, const QPen &pen)
    {
        {
            std::lock_guard lock(m_mutex);
            if (const auto it = m_recent.find(key); it != m_recent.end())
                return it->second;
            if (const auto it = m_old.find(key); it != m_old.end()) {
                const QPainterPath found = it->second;
                m_old.erase(it);
                keep(std::move(key), found);
                return found;
            }
        }
        const QPainterPath made = compact(stroked(path.translated(-origin), pen));
        std::lock_guard lock(m_mutex);
        keep(std::move(key), made);
        return made;
    }

    size_t cost()
    {
        std::lock_guard lock(m_mutex);
        return m_recentCost + m_oldCost;
    }

private:
    // The outline in the path's own units, as Qt's paint engine builds it before it fills
    // it under the painter's transform.
    static QPainterPath stroked(const QPainterPath &path, const QPen &pen)
    {
        QPainterPathStroker stroker;
        stroker.setWidth(pen.widthF());
        stroker.setCapStyle(pen.capStyle());
        stroker.setJoinStyle(pen.joinStyle());
        stroker.setMiterLimit(pen.miterLimit());
        return stroker.createStroke(path);
    }
    void keep(OutlineKey key, const QPainterPath &outline)
    {
        const size_t cost = costOf(key, outline);
        if (m_recentCost + cost > GenerationBudget) {
            droppedSinceRelease += m_oldCost;
            m_old = std::move(m_recent);
            m_recent = {};
            m_oldCost = m_recentCost;
            m_recentCost = 0;
        }
        m_recentCost += cost;
        m_recent.emplace(std::move(key), outline);
    }

    std::mutex m_mutex;
    std::unordered_map<OutlineKey, QPainterPath, KeyHash> m_recent, m_old;
    size_t m_recentCost = 0;
    size_t m_oldCost = 0;   // when it aged; entries moved up from it since are counted twice
};

std::array<Shard, 16> &shards()
{
    static std::array<Shard, 16> all;
    return all;
}

}   // namespace

void strokePathKeepingOutline(QPainter &painter, const QPainterPath &path, const QPen &pen)
{
    const QTransform world = painter.worldTransform();
    const qreal scale = world.m11();
    const bool raster = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster;
    // A long line wider than a pixel, solid or dashed, is too long to keep, and to hand to Qt's
    // stroker at once (which draws thinner ones as lines of pixels, without an outline).
    const bool wide = !pen.isCosmetic() && pen.widthF() * std::sqrt(std::abs(world.determinant())) > 1;
    if (raster && wide && strokedInStretches(path, pen)) {
        strokePathByRows(painter, path, pen);
        return;
    }
    // Qt's own way for everything but wide solid lines on raster devices under a uniform
    // scale: there the outline is exactly what its paint engine fills.
    const bool outlined = raster && world.type() <= QTransform::TxScale && world.m22() == scale && scale > 0
                          && pen.style() == Qt::SolidLine && !pen.isCosmetic() && pen.widthF() * scale > 1
                          && pen.brush().style() == Qt::SolidPattern;
    if (!outlined) {
        painter.strokePath(path, pen);
        return;
    }
    const QPointF origin = originOf(path);
    OutlineKey key(path, pen, origin);
    Shard &shard = shards()[key.hash % shards().size()];
    // A path of its own: Qt fills a path through conversions it keeps in the path's shared
    // data without a lock, so the tiles drawing one object at once must not share it.
    const QPainterPath kept = shard.outline(std::move(key), path, origin, pen);
    QPainterPath outline;
    outline.reserve(kept.elementCount() + 1);
    outline.addPath(kept);
    outline.translate(origin);
    outline.setFillRule(Qt::WindingFill);
    painter.fillPath(outline, pen.brush());
}

size_t keptStrokeOutlineBytes()
{
    size_t bytes = 0;
    for (Shard &shard : shards())
        bytes += shard.cost();
    return bytes;
}

void releaseDroppedStrokeOutlines()
{
    // Each drop frees a generation's outlines, a few kilobytes at a time in the heaps of the
    // threads that stroked them; giving the pages back costs a few milliseconds, so it waits
    // until the drops add up.
    constexpr size_t Enough = size_t(8) << 20;
    if (droppedSinceRelease.load() < Enough)
        return;
    droppedSinceRelease = 0;
    releaseFreedMemory();
}
