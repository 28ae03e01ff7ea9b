// What a layer's picture shows, as a digest: layers of the same drawing (the copies of a
// masked group that a file uses again and again) share one picture.
#pragma once

#include "document/svg_layer_pictures.h"

#include <QByteArray>

#include <optional>

// The digest of what decides the layer's picture over `area`: the layer's opacity and mask
// settings, the area, and the stored forms of the objects of its content and mask (a picture
// by its pixels and its size, as the import places pictures by their frame alone). Nothing
// for a layer whose picture depends on more: a blended one (its backdrop) or a filtered one.
std::optional<QByteArray> svgLayerDrawingKey(const SvgLayer &layer, const Rect &area, const SvgLayerObjects &objects);
