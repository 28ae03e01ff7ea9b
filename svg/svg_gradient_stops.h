// The colours of a gradient's stops as Qt paints them.
#pragma once

#include "svg/svg_definitions.h"

#include <QBrush>
#include <QColor>

struct SvgImportTables;

// The stop's colour with its opacity.
QColor svgStopColor(const SvgStop &stop);
// The server's stops as Qt takes them, made once for all the shapes it paints (in `tables`).
// Stops at one offset make a hard edge: the later stop takes over just after it. More stops
// than a gradient's table of colours can show are resampled to it.
const QGradientStops &svgGradientStops(const SvgDefinition &server, SvgImportTables &tables);
