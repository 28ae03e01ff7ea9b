// The dashes of a dashed pen along a path, made a stretch at a time.
//
// Qt's stroker dashes a whole path and strokes all its dashes at once, in buffers that grow
// with the path. Here the dashes are made as Qt's stroker makes them (the pattern in units of
// the pen's width from its offset, begun anew on each subpath, curves flattened, a piece
// longer than 10,000 rounds of the pattern drawn solid) but a stretch of them at a time, each
// stretch ending where a dash ends and the next one starting there with the pattern's phase
// carried over. Each dash is an open subpath of its own: stroked with the pen made solid, the
// stretches together draw what the whole path's dashed stroke draws.
#pragma once

#include <QPainterPath>
#include <QPen>

#include <vector>

// Where a stretch of dashes starts: on a segment of the path, between two dashes or at the
// start of a subpath, with the pattern's phase there.
struct DashPlace {
    int element = 0;   // of the path: a segment's first element, or the move that starts a subpath
    int piece = 0;     // the straight piece of a flattened curve (0 on a line)
    qreal along = 0;   // the distance along that piece
    int dash = 0;      // the entry of the pattern
    qreal into = 0;    // the length of that entry already passed
};

class PathDasher {
public:
    PathDasher(const QPainterPath &path, const QPen &pen);

    // Whether the pen's pattern makes any dashes (Qt's stroker draws nothing for a pattern
    // of no length).
    bool makesDashes() const { return !m_pattern.empty(); }
    bool atEnd(const DashPlace &place) const { return place.element >= m_path.elementCount(); }
    // The dashes from `place` on until at least `elements` elements are made and a dash ends
    // (or the path does); `place` is moved to where the next stretch starts.
    QPainterPath nextStretch(DashPlace &place, int elements) const;

private:
    const QPainterPath &m_path;
    std::vector<qreal> m_pattern;   // lengths in the path's units, an even count of them
    qreal m_period = 0;
    DashPlace m_subpathStart;   // the phase each subpath starts with
};
