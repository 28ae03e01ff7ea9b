/*
 * Checks how dash patterns chosen by number are set on a BezierPath. The fixture points a
 * UserDefaults at a plist in a fresh temporary folder. Numbers 1 to 10 take built-in patterns, and
 * entries stored under "dashPatterns" follow from 11. Lengths are multiplied by the line
 * thickness, and a number with no usable entry leaves the dash empty and returns no entry. The
 * ArrowBarbs tests check the three-element barb path built at a path's start.
 */
#include "toolkit/dash_styles.h"

#include "platform/foundation/user_defaults.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>

namespace {

// Builds one user entry in the shape the tests store: a dictionary with a float "phase" and a
// "pattern" array of floats.
PropertyList entry(std::initializer_list<float> lengths, float phase)
{
    PropertyList pattern = PropertyList::array();
    for (float l : lengths)
        pattern.append(PropertyList::fromFloat(l));
    PropertyList e = PropertyList::dictionary();
    e.insert(QStringLiteral("phase"), PropertyList::fromFloat(phase));
    e.insert(QStringLiteral("pattern"), pattern);
    return e;
}

// folder is declared before defaults, and members initialise in declaration order, so the folder
// exists before the plist path is taken from it; each test gets its own folder and starts with no
// user patterns.
class DashStyles : public testing::Test {
protected:
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(QStringLiteral("defaults.plist"))};

    // Returns the dash lengths set on a new path; an empty vector means the number left the path
    // solid.
    std::vector<float> dashFor(int number, float thickness)
    {
        BezierPath path;
        setDashPatternForThickness(path, number, thickness, defaults);
        return path.lineDash();
    }
};

}   // namespace

TEST_F(DashStyles, BuiltInPatternsScaleWithThickness)
{
    // Pattern 2 is 3 on and 3 off per unit of thickness: thickness 2 gives 6, 6, and the clamped
    // 0.1 gives 0.3.
    EXPECT_EQ(dashFor(2, 2), (std::vector<float>{6, 6}));
    // Thinner than 0.1 counts as 0.1.
    const std::vector<float> thin = dashFor(2, 0.05f);
    ASSERT_EQ(thin.size(), 2u);
    EXPECT_FLOAT_EQ(thin[0], 0.3f);
    // Without user entries the list holds just the ten built-in patterns.
    EXPECT_EQ(dashFor(10, 1).size(), 16u);
    EXPECT_EQ(availableDashPatterns(defaults).count(), 10);
}

TEST_F(DashStyles, NumbersWithoutAnEntryStaySolid)
{
    // Both the return value and the path are checked, so a number must neither report an entry nor
    // touch the dash.
    for (int number : {0, 11, -1, -100}) {
        BezierPath path;
        EXPECT_FALSE(setDashPatternForThickness(path, number, 1, defaults).has_value()) << number;
        EXPECT_TRUE(path.lineDash().empty()) << number;
    }
}

TEST_F(DashStyles, UserPatternsFollowTheBuiltInOnes)
{
    PropertyList user = PropertyList::array();
    user.append(entry({1, 2}, 0));
    user.append(entry({4, 1}, 3));
    defaults.setObject(user, QStringLiteral("dashPatterns"));

    BezierPath path;
    // Number 12 is the second user entry, index 1, because 11 is the first; its lengths 4, 1 at
    // thickness 2 become 8, 2, and the returned value equals the stored dictionary.
    const std::optional<PropertyList> chosen = setDashPatternForThickness(path, 12, 2, defaults);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, user.at(1));
    EXPECT_EQ(path.lineDash(), (std::vector<float>{8, 2}));
    EXPECT_EQ(path.lineDashPhase(), 3.0f);   // the phase is not scaled
    // Number 13 lies past the two stored entries, so the path stays solid.
    EXPECT_TRUE(dashFor(13, 1).empty());
}

// Entries 11 to 14 in turn lack a pattern, have only zero lengths, have a negative length or have
// an infinite length, and each leaves the dash empty.
TEST_F(DashStyles, UnusableUserPatternsSetNothing)
{
    PropertyList user = PropertyList::array();
    PropertyList noPattern = PropertyList::dictionary();
    noPattern.insert(QStringLiteral("phase"), PropertyList::fromFloat(1));
    user.append(noPattern);
    user.append(entry({0, 0}, 0));
    user.append(entry({2, -1}, 0));
    user.append(entry({INFINITY, 1}, 0));
    defaults.setObject(user, QStringLiteral("dashPatterns"));
    for (int number = 11; number <= 14; ++number)
        EXPECT_TRUE(dashFor(number, 1).empty()) << number;
}

TEST(ArrowBarbs, StraightLine)
{
    BezierPath line;
    line.moveToPoint({0, 0});
    line.lineToPoint({100, 0});
    // An arrow of length 10 at angle 30 yields a barb end, the tip at the path's start and the
    // other barb end; each barb lies 30 degrees off the path's direction, so it ends at (10 cos
    // 30°, ∓10 sin 30°), about (8.66, ∓5).
    const BezierPath arrow = addArrowOfLength(line, 10, 30);
    ASSERT_EQ(arrow.elementCount(), 3);
    const float c = 10 * std::cos(float(M_PI / 6)), s = 10 * std::sin(float(M_PI / 6));
    const Point expected[] = {{c, -s}, {0, 0}, {c, s}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(arrow.element(i).endPoint().x, expected[i].x, 1e-4f) << i;
        EXPECT_NEAR(arrow.element(i).endPoint().y, expected[i].y, 1e-4f) << i;
    }
}

TEST(ArrowBarbs, LongerThanThePathUsesItWhole)
{
    BezierPath line;
    line.moveToPoint({0, 0});
    line.lineToPoint({5, 0});
    // The requested length 50 exceeds the 5-unit path, so the barbs are 5 long; at 90 degrees they
    // stand straight across, ending at y -5 and 5.
    const BezierPath arrow = addArrowOfLength(line, 50, 90);
    ASSERT_EQ(arrow.elementCount(), 3);
    EXPECT_NEAR(arrow.element(0).endPoint().y, -5, 1e-4f);
    EXPECT_NEAR(arrow.element(2).endPoint().y, 5, 1e-4f);
}

TEST(ArrowBarbs, CurvedStartGivesCurvedBarbs)
{
    BezierPath curve;
    curve.moveToPoint({0, 0});
    curve.curveToPoint({100, 0}, {30, 40}, {70, 40});
    // When the path starts with a curve, both barbs are curves too, and element 1 still ends at
    // the tip (0, 0).
    const BezierPath arrow = addArrowOfLength(curve, 10, 30);
    EXPECT_EQ(arrow.element(1).kind, CurveToBezierPathElement);
    EXPECT_EQ(arrow.element(2).kind, CurveToBezierPathElement);
    EXPECT_EQ(arrow.element(1).endPoint(), (Point{0, 0}));
}
