// Measurement units: the table of unit numbers, their names and points per unit.
//
// All geometry is stored in points (1/72 inch); lengths the user sees or types are
// converted with these.
#pragma once

#include <QString>

// The unit numbers the preferences store ("rulerUnit"). Pixels and points both measure one
// point per unit; the rulers label them differently. A stored number outside 0 - 4 is kept:
// it measures and is named as pixels, but the rulers label it less often and the print
// settings show it with decimals, as the named units other than pixels and points.
enum class MeasurementUnit : int {
    Centimetres = 0,
    Inches = 1,
    Pixels = 2,
    Picas = 3,
    Points = 4,
};

QString UnitIndexToName(MeasurementUnit unit);
float ConvertBaseToPoints(MeasurementUnit unit);
float ConvertToPoints(MeasurementUnit unit, float value);
float ConvertPointsTo(MeasurementUnit unit, float points);
