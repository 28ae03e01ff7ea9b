// SpatialIndex: which objects of a document can show in a rectangle, without asking each one.
//
// Every object is kept under its redraw area (its drawing bounds with what its redraw area
// adds: shadow, arrows, stroke images, text along the path) in a grid of square cells.
// Repeating objects (seen on every page of their range), objects spanning very many cells and
// those whose area is not finite are kept apart and looked at by every query. Queries answer in stacking order.
//
// The index keeps itself current: it observes VekObjectDidChangeNotification,
// VekObjectBoundsDidChangeNotification and VekObjectPathDidChangeNotification of its
// objects, and `refresh` catches up with the document's object list (by its generation) and
// with the document's shadow, which widens every object's area. Objects post no
// notifications while their document has no window or inside a bounds manipulation (a
// drag): whoever moves them then calls `update`, or for a drag `beginMove`, `moveAllBy` and
// `endMove`.
//
// A drag moves many objects by one offset a step. Between `beginMove` and `endMove` the
// moving objects stay in their cells, where queries pass them over, and are listed apart
// under their areas at the start; the index keeps the offset once for all of them. A step
// costs the same for ten objects or for fifty thousand, queries walk the moving list (one
// array, cheaper than drawing its objects), and `endMove` puts each object in its cells
// once, at the area it was last given (`update`) or else at its start area moved along.
// `update` of a moving object that has only moved (same size, no rotation, a kind whose
// area moves with it) takes its start area moved as far as its bounds, without asking the
// object for its area: the end of a drag of many objects asks each of them once.
//
// Threads: changes and `refresh` on the thread that owns the document; the queries are
// const and may run on many threads at once between two changes (the tiles of a drawing).
#pragma once

#include "platform/geometry/geometry.h"

#include <QVarLengthArray>
#include <QtGlobal>

#include <memory>
#include <unordered_map>
#include <vector>

class VekDocument;
class VekObject;

class SpatialIndex {
public:
    // Cells of `cellSide` canvas units: a few typical objects wide for a window, where a
    // query is a dragged object's area; a page for an export, which asks for whole pages.
    explicit SpatialIndex(VekDocument &document, float cellSide = 128);
    ~SpatialIndex();
    SpatialIndex(const SpatialIndex &) = delete;
    SpatialIndex &operator=(const SpatialIndex &) = delete;

    // Catches up with the object list and the document's shadow; cheap when nothing changed.
    void refresh();
    // Takes the object's area anew (a change that posted no notification). Answers true when
    // the object is surely in the document's list: the index holds it and has seen every
    // change of the list since.
    bool update(const VekObject &object);
    // The objects (those the index holds) start moving together; a move already under way
    // ends first. Answers the union of their areas, without asking the objects.
    Rect beginMove(const std::vector<std::shared_ptr<VekObject>> &objects);
    // Every moving object's area moves by (dx, dy), without asking the objects.
    void moveAllBy(float dx, float dy);
    // The moving objects go back among the others at their moved areas.
    void endMove();

    // The objects to draw for the rectangle, front-most first: those whose area meets it,
    // together with the clip paths that clip them and the objects those clip, so that each
    // clip path pairs with the same object as in the whole list.
    std::vector<std::shared_ptr<VekObject>> objectsToDraw(const Rect &rect) const;
    // The objects whose area meets the rectangle, front-most first: the candidates of a hit
    // test (a point's hit test passes a rectangle around the point).
    std::vector<std::shared_ptr<VekObject>> objectsMeeting(const Rect &rect) const;

private:
    struct Placed {
        const VekObject *object;
        Rect area;
    };
    struct CellRange {
        int left, top, right, bottom;
        qint64 count() const { return qint64(right - left + 1) * (bottom - top + 1); }
        bool operator==(const CellRange &) const = default;
    };
    struct Entry {
        Rect area;             // where the object is kept (for a moving object, where it was)
        bool inGrid = false;   // else in m_unplaced
        bool moving = false;
        quint32 movingSlot = 0;   // its place in m_moving
        size_t position = 0;      // its index in the object list
        // Where the object lies in each of its cells' lists, cell by cell row by row, so
        // that it leaves a cell without a search.
        QVarLengthArray<quint32, 4> places;
    };

    void rebuild();
    void catchUpWithList();
    static Rect areaOf(const VekObject &object);
    // The object's area when it is moving: its start area moved as far as its bounds when
    // it has only moved and its area moves with it exactly, else worked out anew.
    Rect movedAreaOf(const VekObject &object, const Entry &entry) const;
    static bool isFinite(const Rect &area);
    // Whether the object goes into the grid at the area (spanning `cells`).
    static bool isPlaceable(const VekObject &object, const Rect &area, const CellRange &cells);
    void relocateEntry(Entry &entry, const VekObject &object, const Rect &area);
    Entry &place(const VekObject &object, const Rect &area);
    void unplace(const VekObject *object);
    // The entry's cell lists (or the list of unplaced objects) take it in or let it go; it
    // keeps its position in the object list.
    void putInCells(Entry &entry, const VekObject &object, const Rect &area);
    void takeOutOfCells(const Entry &entry, const VekObject *object);
    // Answers the object's area (empty when the index does not hold it).
    Rect takeIntoMove(const VekObject *object);
    void leaveMove(Entry &entry);
    void markMovingPositions();
    std::vector<size_t> positionsMeeting(const Rect &rect) const;
    std::vector<std::shared_ptr<VekObject>> objectsAt(const std::vector<size_t> &positions) const;
    CellRange cellsOf(const Rect &r) const;
    static quint64 cellKey(int column, int row);

    VekDocument &m_document;
    float m_cellSide;
    quint64 m_generation = 0;
    struct ShadowSignature {
        bool on = false;
        Size offset;
        float blur = 0;
        bool operator==(const ShadowSignature &o) const { return on == o.on && offset == o.offset && blur == o.blur; }
    } m_shadow;
    ShadowSignature documentShadow() const;

    // Entries never move in memory while they are held (the moving list points at them).
    std::unordered_map<const VekObject *, Entry> m_entries;
    std::unordered_map<quint64, std::vector<Placed>> m_cells;
    std::vector<Placed> m_unplaced;   // repeating objects, huge or unbounded areas
    // A move under way: how far its objects have moved, and each object with its entry, its
    // area taken back by the offset (`area`, what queries test) and the last area it was
    // given with the offset at that time (exact when the move ends at that offset). The
    // entry is at hand, so that starting and ending a move look nothing up per object.
    // `startBounds` are the object's bounds when the move began: an object that has only
    // moved since takes its start area moved as far as its bounds.
    struct Moving {
        Placed placed;
        Entry *entry;
        Rect given;
        Point offsetWhenGiven;
        Rect startBounds;
    };
    std::vector<Moving> m_moving;
    Point m_moveOffset;
    std::vector<bool> m_movingAtPosition;   // by index in the object list, while moving
    size_t m_listSize = 0;                  // the object list's length at the last catchUpWithList
};
