// Tests of the predecessor's style dictionary applied to a fresh drawing object.
#include "model/qomt_properties.h"

#include "model/vek_object.h"
#include "platform/foundation/archived_value.h"
#include "platform/foundation/archiving.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The colour is archived and its bytes are wrapped as data, the form these tests give colours in
// the style dictionary.
PropertyList colourData(const Color &c)
{
    return PropertyList::fromData(*archivedDataWithRootObject(c).value);
}

PropertyList dict(std::initializer_list<std::pair<const char *, PropertyList>> entries)
{
    PropertyList d = PropertyList::dictionary();
    for (const auto &[key, value] : entries)
        d.insert(QString::fromLatin1(key), value);
    return d;
}

// Each result starts as a fresh object, so every expectation compares against the object's
// defaults.
std::shared_ptr<VekObject> applied(const PropertyList &p)
{
    auto o = VekObject::create();
    setQomtProperties(*o, p);
    return o;
}

TEST(QomtPropertiesTest, LineKeysAndDashScale)
{
    const auto o = applied(
        dict({{"lineWidth", PropertyList::fromFloat(3)}, {"dashPattern", PropertyList::fromInt(2)}}));
    EXPECT_EQ(o->lineWidth(), 3);
    EXPECT_EQ(o->objDashPattern(), 2);
    EXPECT_EQ(o->dashScale(), 1.0f);
    // Against a fresh object (see NonDictionaryChangesNothing, where fill alpha stays 1), a
    // dictionary with no fill keys leaves fill alpha 0, fill rule 0 and no fill.
    EXPECT_EQ(o->fillAlpha(), 0);
    EXPECT_EQ(o->fillRule(), 0);
    EXPECT_FALSE(o->drawsFill());

    // A negative dash number from a damaged file is solid.
    EXPECT_EQ(applied(dict({{"dashPattern", PropertyList::fromInt(-4)}}))->objDashPattern(), 0);
}

TEST(QomtPropertiesTest, StrokeColourSetsTheStrokeByItsAlpha)
{
    const auto seen = applied(dict({{"lineColor", colourData(Color::colorWithCalibratedRed(1, 0, 0, 1))}}));
    EXPECT_TRUE(seen->drawsStroke());
    EXPECT_EQ(*seen->storedStrokeColor(), Color::colorWithCalibratedRed(1, 0, 0, 1));
    // An alpha of 0.05 counts as invisible and turns the stroke off; data that is not a colour
    // stores no colour yet leaves the stroke on.
    const auto clear = applied(dict({{"lineColor", colourData(Color::colorWithCalibratedRed(1, 0, 0, 0.05f))}}));
    EXPECT_FALSE(clear->drawsStroke());
    const auto damaged = applied(dict({{"lineColor", PropertyList::fromData("junk")}}));
    EXPECT_FALSE(damaged->storedStrokeColor());
    EXPECT_TRUE(damaged->drawsStroke());
}

TEST(QomtPropertiesTest, FillAlphaFollowsTheColour)
{
    // content is the fillCntns value or absent, fillAlpha and colourAlpha are the inputs, and
    // fills and alpha are the expected results.
    struct Case {
        PropertyList content;
        float fillAlpha;
        float colourAlpha;
        bool fills;
        float alpha;
    };
    // With fillCntns 0: fill alpha 0.8 over a 0.5 colour gives 0.5, 1.0 over 0.5 gives 1.0, and
    // 0.5 over 1.0 gives 1.0; a missing fillCntns, or a fill alpha of 0.05, gives no fill.
    const Case cases[] = {
        {PropertyList::fromInt(0), 0.8f, 0.5f, true, 0.5f},   {PropertyList::fromInt(0), 1.0f, 0.5f, true, 1.0f},
        {PropertyList::fromInt(0), 0.5f, 1.0f, true, 1.0f},   {PropertyList(), 1.0f, 1.0f, false, 1.0f},
        {PropertyList::fromInt(0), 0.05f, 1.0f, false, 1.0f},
    };
    for (const Case &c : cases) {
        PropertyList p = dict({{"fillAlpha", PropertyList::fromFloat(c.fillAlpha)},
                               {"fillColor", colourData(Color::colorWithCalibratedRed(0, 0, 1, c.colourAlpha))},
                               {"fillType", PropertyList::fromInt(1)}});
        if (!c.content.isAbsent())
            p.insert("fillCntns", c.content);
        const auto o = applied(p);
        EXPECT_EQ(o->drawsFill(), c.fills) << c.fillAlpha << " " << c.colourAlpha;
        EXPECT_FLOAT_EQ(o->fillAlpha(), c.alpha) << c.fillAlpha << " " << c.colourAlpha;
        EXPECT_EQ(o->fillRule(), 1);
        // The colour's own alpha is stored unchanged whatever fill alpha results.
        EXPECT_FLOAT_EQ(o->storedFillColor()->alphaComponent(), c.colourAlpha);
    }
}

TEST(QomtPropertiesTest, GradientTypesStopsAndAngle)
{
    // Three colours as "r,g,b,a" strings, then one string holding the proportions, which becomes
    // two entries of 0.5.
    const PropertyList three = PropertyList::fromStringList({"1,0,0,1", "0,1,0,1", "0,0,1,1", "0.5,0.5"});
    const auto withType = [&](int type, const PropertyList &colors, int angle) {
        return applied(dict({{"fillCntns", PropertyList::fromInt(2)},
                             {"fillAlpha", PropertyList::fromFloat(1)},
                             {"gradient", dict({{"type", PropertyList::fromInt(type)}, {"colors", colors}})},
                             {"fillAngle", PropertyList::fromInt(angle)}}));
    };
    const auto o = withType(1, three, 90);
    EXPECT_EQ(o->objGradientType(), GradientType::Angular);
    EXPECT_TRUE(o->drawsFill());
    ASSERT_EQ(o->heldGradientColors().count(), 3);
    EXPECT_EQ(*unarchiveColorWithData(o->heldGradientColors().at(1).dataValue()).value,
              Color::colorWithCalibratedRed(0, 1, 0, 1));
    EXPECT_EQ(o->heldGradientProportions().count(), 2);
    EXPECT_FLOAT_EQ(o->heldGradientProportions().at(0).floatValue(), 0.5f);
    EXPECT_FLOAT_EQ(o->heldGradientProportions().at(1).floatValue(), 0.5f);
    // Type 1 reads as angular, and a fill angle of 90 becomes a gradient rotation of -90.
    EXPECT_EQ(o->gradientRotate(), -90);

    // Type 7 reads as linear, and an angle of 360 becomes rotation 0.
    EXPECT_EQ(withType(7, three, 360)->objGradientType(), GradientType::Linear);
    EXPECT_EQ(withType(7, three, 360)->gradientRotate(), 0);
    // A single colour with its proportions gives no gradient, as do the negative types below.
    EXPECT_EQ(withType(1, PropertyList::fromStringList({"1,0,0,1", "1,2"}), 0)->objGradientType(), GradientType::None);
    EXPECT_EQ(withType(-5, three, 0)->objGradientType(), GradientType::None);
    EXPECT_EQ(withType(-1, three, 0)->objGradientType(), GradientType::None);
}

TEST(QomtPropertiesTest, RotationFlipAndSkew)
{
    // Each rotation is stored as 360 minus the value, wrapped: 30 gives 330, -30 gives 390 and so
    // 30, and 0 stays 0.
    EXPECT_EQ(applied(dict({{"rotation", PropertyList::fromFloat(30)}}))->objRotation(), 330);
    EXPECT_EQ(applied(dict({{"rotation", PropertyList::fromFloat(0)}}))->objRotation(), 0);
    EXPECT_EQ(applied(dict({{"rotation", PropertyList::fromFloat(-30)}}))->objRotation(), 30);
    const auto flipped = applied(dict({{"flip", PropertyList::fromInt(3)}}));
    EXPECT_TRUE(flipped->flippedHorizontally());
    EXPECT_TRUE(flipped->flippedVertically());

    const float floats[3] = {9, 0.25f, -0.5f};
    // Three floats archived as one value: the second and third become skewX and skewY, and the
    // first (9) appears in neither skew.
    ArchivedValue value{"{?=fff}", QByteArray(reinterpret_cast<const char *>(floats), sizeof floats)};
    const auto data = archivedDataWithRootObject(std::any(value));
    ASSERT_TRUE(data) << data.error.toStdString();
    const auto skewed = applied(dict({{"skew", PropertyList::fromData(*data.value)}}));
    EXPECT_EQ(skewed->skewX(), 0.25f);
    EXPECT_EQ(skewed->skewY(), -0.5f);

    // A value too short for two skews is ignored.
    ArchivedValue shortValue{"{?=ff}", QByteArray(reinterpret_cast<const char *>(floats), 8)};
    // Eight bytes hold two floats only, fewer than this reader needs for the skews.
    const auto shortData = archivedDataWithRootObject(std::any(shortValue));
    ASSERT_TRUE(shortData);
    EXPECT_EQ(applied(dict({{"skew", PropertyList::fromData(*shortData.value)}}))->skewX(), 0);
}

TEST(QomtPropertiesTest, NonDictionaryChangesNothing)
{
    // A value that is not a dictionary leaves the defaults: line width 1 and fill alpha 1.
    const auto o = applied(PropertyList::fromInt(3));
    EXPECT_EQ(o->lineWidth(), 1);
    EXPECT_EQ(o->fillAlpha(), 1);
}

}   // namespace
