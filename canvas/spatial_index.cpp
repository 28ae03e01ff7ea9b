// The grid of object areas, kept current through the objects' change notifications.
#include "canvas/spatial_index.h"

#include "document/vek_document.h"
#include "model/vek_obj_text.h"
#include "model/vek_object.h"
#include "platform/foundation/notification_center.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// An area spanning more cells than this is kept with the objects every query looks at.
constexpr qint64 MaxCellsPerObject = 1024;

bool isClipPath(const VekObject &object)
{
    return isClip(object.clipType()) && object.hasEditablePath();
}

}   // namespace

SpatialIndex::SpatialIndex(VekDocument &document, float cellSide)
    : m_document(document), m_cellSide(std::isfinite(cellSide) && cellSide >= 1 ? cellSide : 128)
{
    for (const QString &name :
         {VekObjectDidChangeNotification, VekObjectBoundsDidChangeNotification, VekObjectPathDidChangeNotification})
        NotificationCenter::defaultCenter().addObserver(
            this, name, nullptr, [this](const Notification &n) { update(*static_cast<const VekObject *>(n.sender)); });
    rebuild();
}

SpatialIndex::~SpatialIndex()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

quint64 SpatialIndex::cellKey(int column, int row)
{
    return (quint64(quint32(column)) << 32) | quint32(row);
}

SpatialIndex::CellRange SpatialIndex::cellsOf(const Rect &r) const
{
    // Clamped so that absurd coordinates still make a valid (if coarse) range; an area that is
    // not a number anywhere is never kept in cells, and a query of it looks at cell 0.
    const auto cell = [this](float v) {
        const float c = std::floor(v / m_cellSide);
        return std::isnan(c) ? 0 : int(std::clamp(c, -1.0e9f, 1.0e9f));
    };
    return {cell(r.minX()), cell(r.minY()), cell(r.maxX()), cell(r.maxY())};
}

SpatialIndex::ShadowSignature SpatialIndex::documentShadow() const
{
    // The offset and blur matter only while the shadow is on; asking for them otherwise could
    // read the user's defaults, which a conversion leaves alone.
    if (!m_document.shadowState())
        return {};
    return {true, m_document.shadowOffsetSize(), m_document.shadowBlur()};
}

void SpatialIndex::refresh()
{
    const ShadowSignature shadow = documentShadow();
    if (!(shadow == m_shadow)) {
        m_shadow = shadow;
        rebuild();
        return;
    }
    if (m_generation != m_document.objectListGeneration())
        catchUpWithList();
}

void SpatialIndex::rebuild()
{
    // A move under way goes on from the objects' present areas.
    std::vector<const VekObject *> moving;
    moving.reserve(m_moving.size());
    for (const Moving &m : m_moving)
        moving.push_back(m.placed.object);
    m_shadow = documentShadow();
    m_entries.clear();
    m_cells.clear();
    m_unplaced.clear();
    m_moving.clear();
    m_moveOffset = {};
    catchUpWithList();
    for (const VekObject *object : moving)
        takeIntoMove(object);
    markMovingPositions();
}

void SpatialIndex::catchUpWithList()
{
    m_generation = m_document.objectListGeneration();
    const auto &objects = m_document.objects();
    m_listSize = objects.size();
    // Each listed object is found or placed and learns its position; an entry whose
    // position does not lead back to it has left the list.
    for (size_t i = 0; i < objects.size(); ++i) {
        const auto it = m_entries.find(objects[i].get());
        (it != m_entries.end() ? it->second : place(*objects[i], areaOf(*objects[i]))).position = i;
    }
    std::vector<const VekObject *> gone;
    for (const auto &[object, entry] : m_entries)
        if (entry.position >= objects.size() || objects[entry.position].get() != object)
            gone.push_back(object);
    for (const VekObject *object : gone)
        unplace(object);
    markMovingPositions();
}

bool SpatialIndex::update(const VekObject &object)
{
    const auto it = m_entries.find(&object);
    if (it == m_entries.end())
        return false;
    relocateEntry(it->second, object, it->second.moving ? movedAreaOf(object, it->second) : areaOf(object));
    return m_generation == m_document.objectListGeneration();
}

Rect SpatialIndex::movedAreaOf(const VekObject &object, const Entry &entry) const
{
    const Moving &m = m_moving[entry.movingSlot];
    const Rect bounds = object.bounds();
    // Text may wrap anew around what lies under it, and a turned object's area is worked
    // out through its rotation: theirs are asked for.
    const bool movesWithBounds = object.objRotation() == 0 && !dynamic_cast<const VekObjText *>(&object)
                                 && m.offsetWhenGiven == Point{} && m.given == entry.area
                                 && bounds.size == m.startBounds.size;
    if (!movesWithBounds)
        return areaOf(object);
    return offsetRect(entry.area, bounds.origin.x - m.startBounds.origin.x, bounds.origin.y - m.startBounds.origin.y);
}

Rect SpatialIndex::beginMove(const std::vector<std::shared_ptr<VekObject>> &objects)
{
    endMove();
    m_moving.reserve(objects.size());
    Rect all;
    for (const auto &object : objects)
        all = unionRect(all, takeIntoMove(object.get()));
    markMovingPositions();
    return all;
}

Rect SpatialIndex::takeIntoMove(const VekObject *object)
{
    const auto it = m_entries.find(object);
    if (it == m_entries.end())
        return {};
    Entry &entry = it->second;
    // Repeating objects answer every query wherever they are: they stay as they are kept.
    if (!entry.moving && !object->repeats()) {
        entry.moving = true;
        entry.movingSlot = quint32(m_moving.size());
        m_moving.push_back({{object, offsetRect(entry.area, -m_moveOffset.x, -m_moveOffset.y)},
                            &entry,
                            entry.area,
                            m_moveOffset,
                            object->bounds()});
    }
    return entry.area;
}

void SpatialIndex::markMovingPositions()
{
    m_movingAtPosition.clear();
    if (m_moving.empty())
        return;
    m_movingAtPosition.resize(m_listSize);
    for (const Moving &m : m_moving)
        m_movingAtPosition[m.entry->position] = true;
}

void SpatialIndex::moveAllBy(float dx, float dy)
{
    if (!m_moving.empty())
        m_moveOffset = m_moveOffset + Point{dx, dy};
}

void SpatialIndex::endMove()
{
    const std::vector<Moving> moving = std::exchange(m_moving, {});
    const Point offset = std::exchange(m_moveOffset, {});
    m_movingAtPosition.clear();
    for (const Moving &m : moving) {
        const Point since = offset - m.offsetWhenGiven;
        m.entry->moving = false;
        relocateEntry(*m.entry, *m.placed.object, since == Point{} ? m.given : offsetRect(m.given, since.x, since.y));
    }
}

void SpatialIndex::leaveMove(Entry &entry)
{
    // The last moving object takes the place of the one leaving.
    const quint32 slot = entry.movingSlot;
    if (slot + 1 < m_moving.size()) {
        m_moving[slot] = m_moving.back();
        m_moving[slot].entry->movingSlot = slot;
    }
    m_moving.pop_back();
    entry.moving = false;
}

void SpatialIndex::relocateEntry(Entry &entry, const VekObject &object, const Rect &area)
{
    // A moving object moves on with the others from the area it is given now.
    if (entry.moving) {
        Moving &m = m_moving[entry.movingSlot];
        m.placed.area = offsetRect(area, -m_moveOffset.x, -m_moveOffset.y);
        m.given = area;
        m.offsetWhenGiven = m_moveOffset;
        return;
    }
    // An area that stays in the same cells (a small move) is changed where it lies, and the
    // work per object stays the same however full the cells.
    if (entry.inGrid) {
        const CellRange cells = cellsOf(area);
        if (cells == cellsOf(entry.area) && isPlaceable(object, area, cells)) {
            entry.area = area;
            qsizetype ordinal = 0;
            for (int row = cells.top; row <= cells.bottom; ++row)
                for (int column = cells.left; column <= cells.right; ++column)
                    m_cells[cellKey(column, row)][entry.places[ordinal++]].area = area;
            return;
        }
    }
    takeOutOfCells(entry, &object);
    putInCells(entry, object, area);
}

Rect SpatialIndex::areaOf(const VekObject &object)
{
    return unionRect(object.drawingBounds(), object.boundsToRedraw());
}

bool SpatialIndex::isFinite(const Rect &area)
{
    return std::isfinite(area.minX()) && std::isfinite(area.minY()) && std::isfinite(area.maxX())
           && std::isfinite(area.maxY());
}

bool SpatialIndex::isPlaceable(const VekObject &object, const Rect &area, const CellRange &cells)
{
    return isFinite(area) && !object.repeats() && cells.count() <= MaxCellsPerObject;
}

SpatialIndex::Entry &SpatialIndex::place(const VekObject &object, const Rect &area)
{
    Entry &entry = m_entries[&object];
    putInCells(entry, object, area);
    return entry;
}

void SpatialIndex::putInCells(Entry &entry, const VekObject &object, const Rect &area)
{
    const CellRange cells = cellsOf(area);
    entry.area = area;
    entry.inGrid = isPlaceable(object, area, cells);
    entry.places.clear();
    if (!entry.inGrid) {
        m_unplaced.push_back({&object, area});
        return;
    }
    for (int row = cells.top; row <= cells.bottom; ++row)
        for (int column = cells.left; column <= cells.right; ++column) {
            std::vector<Placed> &list = m_cells[cellKey(column, row)];
            entry.places.append(quint32(list.size()));
            list.push_back({&object, area});
        }
}

void SpatialIndex::unplace(const VekObject *object)
{
    const auto it = m_entries.find(object);
    if (it == m_entries.end())
        return;
    if (it->second.moving)
        leaveMove(it->second);
    takeOutOfCells(it->second, object);
    m_entries.erase(it);
}

void SpatialIndex::takeOutOfCells(const Entry &entry, const VekObject *object)
{
    if (!entry.inGrid) {
        const auto other = [object](const Placed &p) { return p.object == object; };
        m_unplaced.erase(std::remove_if(m_unplaced.begin(), m_unplaced.end(), other), m_unplaced.end());
        return;
    }
    // Each cell's last object takes the place of the one leaving; cells keep no order (the
    // queries sort what they find by stacking order).
    const CellRange cells = cellsOf(entry.area);
    qsizetype ordinal = 0;
    for (int row = cells.top; row <= cells.bottom; ++row)
        for (int column = cells.left; column <= cells.right; ++column) {
            const quint32 slot = entry.places[ordinal++];
            const auto cell = m_cells.find(cellKey(column, row));
            std::vector<Placed> &list = cell->second;
            if (slot + 1 < list.size()) {
                list[slot] = list.back();
                Entry &moved = m_entries.at(list[slot].object);
                const CellRange movedCells = cellsOf(moved.area);
                moved.places[qsizetype(row - movedCells.top) * (movedCells.right - movedCells.left + 1)
                             + (column - movedCells.left)] = slot;
            }
            list.pop_back();
            if (list.empty())
                m_cells.erase(cell);
        }
}

std::vector<size_t> SpatialIndex::positionsMeeting(const Rect &rect) const
{
    std::vector<size_t> positions;
    // Moving objects are passed over where they are kept and found in the moving list. An
    // area reaching infinity (a coordinate that overflowed) may be anywhere: every query
    // finds it, as it finds a repeating object.
    const auto take = [&](const Placed &p) {
        if (p.object->repeats() || !isFinite(p.area) || intersectsRect(p.area, rect)) {
            const size_t position = m_entries.at(p.object).position;
            if (m_movingAtPosition.empty() || !m_movingAtPosition[position])
                positions.push_back(position);
        }
    };
    for (const Placed &p : m_unplaced)
        take(p);
    // The moving list holds areas taken back by the offset: the rectangle goes back too.
    const Rect movedBack = offsetRect(rect, -m_moveOffset.x, -m_moveOffset.y);
    for (const Moving &m : m_moving)
        if (!isFinite(m.placed.area) || intersectsRect(m.placed.area, movedBack))
            positions.push_back(m.entry->position);
    const CellRange cells = cellsOf(rect);
    if (cells.count() > qint64(m_cells.size())) {
        for (const auto &[key, list] : m_cells)
            for (const Placed &p : list)
                take(p);
    } else {
        for (int row = cells.top; row <= cells.bottom; ++row)
            for (int column = cells.left; column <= cells.right; ++column)
                if (const auto cell = m_cells.find(cellKey(column, row)); cell != m_cells.end())
                    for (const Placed &p : cell->second)
                        take(p);
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

std::vector<std::shared_ptr<VekObject>> SpatialIndex::objectsAt(const std::vector<size_t> &positions) const
{
    const auto &objects = m_document.objects();
    std::vector<std::shared_ptr<VekObject>> found;
    found.reserve(positions.size());
    for (size_t i : positions)
        if (i < objects.size())   // a list changed since the last refresh
            found.push_back(objects[i]);
    return found;
}

std::vector<std::shared_ptr<VekObject>> SpatialIndex::objectsMeeting(const Rect &rect) const
{
    return objectsAt(positionsMeeting(rect));
}

std::vector<std::shared_ptr<VekObject>> SpatialIndex::objectsToDraw(const Rect &rect) const
{
    // The page loop pairs a clip path with the object just in front of it, walking from the
    // back; a run of clip paths pairs off from its back end. Keeping whole runs with the
    // object in front of each keeps every pair as in the whole list.
    const auto &objects = m_document.objects();
    const std::vector<size_t> meeting = positionsMeeting(rect);
    std::vector<size_t> positions;
    positions.reserve(meeting.size());
    for (size_t k : meeting) {
        positions.push_back(k);
        for (size_t j = k + 1; j < objects.size() && isClipPath(*objects[j]); ++j)
            positions.push_back(j);
        if (isClipPath(*objects[k])) {
            size_t j = k;
            while (j > 0 && isClipPath(*objects[j - 1]))
                positions.push_back(--j);
            if (j > 0)
                positions.push_back(j - 1);
        }
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return objectsAt(positions);
}
