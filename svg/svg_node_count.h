// Counting the nodes of an SVG file from its bytes, before any tree is built: a file over the
// parser's bound of elements, attributes and comments is refused at once rather than after
// seconds of parsing and hundreds of megabytes of tree.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// The elements, attributes (namespace declarations included) and comments the bytes hold
// at least, as the parser counts them, found by a scan of their markup. Nothing when a document type declaration may add markup (its entities can be
// referred to any number of times, or never).
std::optional<qint64> svgLeastNodeCount(const QByteArray &data);
