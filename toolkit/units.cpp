// The measurement-unit table.
#include "toolkit/units.h"

QString UnitIndexToName(MeasurementUnit unit)
{
    switch (unit) {
    case MeasurementUnit::Inches: return QStringLiteral("Inches");
    case MeasurementUnit::Picas: return QStringLiteral("Picas");
    case MeasurementUnit::Centimetres: return QStringLiteral("Centimeters");
    // Pixels, Points and any stored number outside the enum all land here and are named "Pixels".
    default: return QStringLiteral("Pixels");
    }
}

float ConvertBaseToPoints(MeasurementUnit unit)
{
    switch (unit) {
    case MeasurementUnit::Inches: return 72.0f;
    case MeasurementUnit::Picas: return 12.0f;
    case MeasurementUnit::Centimetres: return 28.35f;   // the stored factor, not 72 / 2.54
    // Pixels, Points and out-of-range numbers count one point per unit, so conversions leave them
    // unchanged; 3 inches is 3 × 72 = 216 points.
    default: return 1.0f;
    }
}

float ConvertToPoints(MeasurementUnit unit, float value)
{
    return value * ConvertBaseToPoints(unit);
}

float ConvertPointsTo(MeasurementUnit unit, float points)
{
    return points / ConvertBaseToPoints(unit);
}
