/*
 * Checks each unit's factor to points and its name; index 2, and the out-of-range -1 and 7, fall
 * back to pixels at factor 1. Also checks conversions both ways.
 */
#include "toolkit/units.h"

#include <gtest/gtest.h>

TEST(Units, FactorsAndNames)
{
    struct Case {
        int unit;
        float factor;
        const char *name;
    };
    const Case cases[] = {
        {0, 28.35f, "Centimeters"}, {1, 72.0f, "Inches"}, {3, 12.0f, "Picas"},
        {2, 1.0f, "Pixels"},        {-1, 1.0f, "Pixels"}, {7, 1.0f, "Pixels"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.unit);
        EXPECT_EQ(ConvertBaseToPoints(MeasurementUnit(c.unit)), c.factor);
        EXPECT_EQ(UnitIndexToName(MeasurementUnit(c.unit)), QString::fromLatin1(c.name));
        EXPECT_EQ(ConvertToPoints(MeasurementUnit(c.unit), 2.0f), 2.0f * c.factor);
    }
}

TEST(Units, Conversions)
{
    EXPECT_EQ(ConvertToPoints(MeasurementUnit::Centimetres, 1.0f), 28.35f);
    // 28.35 divided by 28.35 in float is compared loosely; the other quotients are exact.
    EXPECT_FLOAT_EQ(ConvertPointsTo(MeasurementUnit::Centimetres, 28.35f), 1.0f);
    EXPECT_EQ(ConvertPointsTo(MeasurementUnit::Inches, 36.0f), 0.5f);
    EXPECT_EQ(ConvertPointsTo(MeasurementUnit::Picas, 1.0f), 1.0f / 12.0f);
}
