// Counting the nodes of an SVG file from its bytes, before any tree is built: a file whose tree
// would take more memory than the parser allows is refused at once rather than after seconds of
// parsing and hundreds of megabytes of tree.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

struct SvgNodeCounts {
    qint64 elements = 0;     // comments included
    qint64 attributes = 0;   // namespace declarations included

    qint64 nodes() const { return elements + attributes; }
};

// The nodes the bytes hold at least, as the parser counts them, found by a scan of their
// markup. Nothing when a document type declaration may add markup (its entities can be
// referred to any number of times, or never).
std::optional<SvgNodeCounts> svgLeastNodeCounts(const QByteArray &data);
