// A PNG file checked without decoding it: a thumbnail that fits is written as it came, and
// decoding it only to learn its size and that it is whole would load Qt's image plug-ins and
// cost the thumbnailer more than drawing a small document.
#pragma once

#include <QByteArray>
#include <QSize>

#include <optional>

// The size of a PNG file whose chunks are all whole with matching checksums, that starts
// with its header and ends with its end chunk and holds image data. Nothing for anything else
// (another format, or a damaged PNG).
std::optional<QSize> wholePngSize(const QByteArray &data);
