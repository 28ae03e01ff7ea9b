// Page rectangles, zoom steps, the canvas's size at a zoom and the grid spacing.
#include "canvas/page_geometry.h"
#include "canvas/zoom_commands.h"

#include "tests/canvas/command_fixture.h"

TEST(PageGeometry, PagesLieOneBelowTheOther)
{
    CommandFixture f(3);
    EXPECT_EQ(pageRect(f.doc, 1), Rect(0, 0, 200, 100));
    EXPECT_EQ(pageRect(f.doc, 3), Rect(0, 200, 200, 100));
    // A y exactly on a page's top edge belongs to that page; values above the first page or below
    // the last clamp to 1 and 3.
    EXPECT_EQ(pageHoldingY(f.doc, 99.9f), 1);
    EXPECT_EQ(pageHoldingY(f.doc, 100), 2);
    EXPECT_EQ(pageHoldingY(f.doc, -5), 1);
    EXPECT_EQ(pageHoldingY(f.doc, 5000), 3);
}

TEST(PageGeometry, ZoomSteps)
{
    // Each row gives a starting zoom, the step in and the step out, for example 74 in to 99, 120
    // in to 150, 301 in to 401, 200 out to 150, and 30 out to 10, since 10 and 900 bound both
    // directions.
    const struct {
        int from, in, out;
    } cases[] = {
        {10, 35, 10},    {11, 36, 10},    {30, 55, 10},    {74, 99, 49},    {75, 100, 50},
        {100, 150, 75},  {120, 150, 100}, {150, 200, 100}, {175, 200, 150}, {200, 300, 150},
        {250, 350, 200}, {301, 401, 201}, {850, 900, 750}, {900, 900, 800},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(zoomInStep(c.from), c.in) << c.from;
        EXPECT_EQ(zoomOutStep(c.from), c.out) << c.from;
    }
    EXPECT_EQ(clampedZoom(5), 10);
    EXPECT_EQ(clampedZoom(2000), 900);
}

TEST(PageGeometry, ZoomScaleFollowsZoomResolutionAndRealWorldFactor)
{
    // The scale is zoom/100 times 72/resolution times the factor, so 200 at 144 with 1.5 gives 2 ×
    // 0.5 × 1.5 = 1.5.
    EXPECT_DOUBLE_EQ(zoomScale(100, 72), 1.0);
    EXPECT_DOUBLE_EQ(zoomScale(50, 72), 0.5);
    EXPECT_DOUBLE_EQ(zoomScale(100, 144), 0.5);
    EXPECT_DOUBLE_EQ(zoomScale(200, 144, 1.5), 1.5);
}

TEST(PageGeometry, GridSpacingPerUnitAndScale)
{
    // 28.35 is points per centimetre, so unit 0 at scale 1 spaces the grid half a centimetre
    // apart; a scale of 0 or below counts as 1, and other scales multiply the spacing.
    const struct {
        int unit;
        float scale, points;
    } cases[] = {
        {0, 1, 0.5f * 28.35f},
        {1, 1, 18},
        {3, 1, 24},
        {2, 1, 20},
        {0, 2, 28.35f},
        {1, 0, 18},
        {1, -3, 18},
        // Pixels follow the grid scale like every other unit.
        {2, 2, 40},
        {4, 0.5f, 10},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(gridSpacingForUnit(MeasurementUnit(c.unit), c.scale), c.points, 1e-3) << c.unit << " x " << c.scale;
}

TEST(ZoomCommands, StepsAndTypedValuesReachTheCanvas)
{
    CommandFixture f;
    auto context = f.context();
    zoomIn(context);
    EXPECT_EQ(f.host.zoom, 150);
    EXPECT_EQ(context.zoom, 150);
    zoomTo(context, 5000);
    EXPECT_EQ(f.host.zoom, 900);
    // Setting the host's zoom to 0 shows whether the commands below call it, which at the limit
    // they must not.
    f.host.zoom = 0;
    zoomIn(context);
    zoomTo(context, 900);
    EXPECT_EQ(f.host.zoom, 0) << "nothing changes at the limit";
    // 3 clamps to 10, and zooming out from 10 stays at 10.
    zoomTo(context, 3);
    zoomOut(context);
    EXPECT_EQ(f.host.zoom, 10);
}
