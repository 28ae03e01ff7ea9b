// Where a dragged point lands with "Snap to Grid": the nearest grid line, the grid laid
// from `offset` (the moved selection's corner keeps its distance to the mouse).
#pragma once

#include <cmath>

inline float snapToGrid(float value, float spacing, float offset = 0)
{
    return std::floor((value - offset) / spacing + 0.5f) * spacing + offset;
}
