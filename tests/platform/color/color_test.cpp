// Tests of the colour value: kinds and their space names, equality, alpha and space conversions.
#include "platform/color/color.h"

#include <gtest/gtest.h>

namespace {

// Each make_shared of this empty subclass gives a distinct PatternImage object, which the
// pattern-colour cases use to build images that are equal or different only by identity.
struct FakePattern : PatternImage {};

TEST(Color, KindsReportTheirSpaceNameAndComponentCount)
{
    // One row per colour kind. The count includes alpha: RGB has 3 + 1 = 4, white and black have 1
    // + 1 = 2, CMYK has 4 + 1 = 5, and named and pattern colours have 0.
    struct Case {
        Color color;
        QString space;
        int components;
    } cases[] = {
        {Color::colorWithCalibratedRed(1, 0, 0), "NSCalibratedRGBColorSpace", 4},
        {Color::colorWithDeviceRed(1, 0, 0), "NSDeviceRGBColorSpace", 4},
        {Color::colorWithCalibratedWhite(0.5f), "NSCalibratedWhiteColorSpace", 2},
        {Color::colorWithDeviceWhite(0.5f), "NSDeviceWhiteColorSpace", 2},
        {*Color::colorWithCalibratedWhite(0.5f).colorUsingColorSpaceName(CalibratedBlackColorSpace),
         "NSCalibratedBlackColorSpace", 2},
        {*Color::colorWithCalibratedWhite(0.5f).colorUsingColorSpaceName(DeviceBlackColorSpace),
         "NSDeviceBlackColorSpace", 2},
        {Color::colorWithDeviceCyan(1, 0, 0, 0), "NSDeviceCMYKColorSpace", 5},
        {*Color::colorWithDeviceCyan(1, 0, 0, 0, 1).colorUsingColorSpace(ColorSpace::genericCMYKColorSpace()),
         "NSCustomColorSpace", 5},
        {Color::colorWithCatalogName("System", "red", Color::redColor()), "NSNamedColorSpace", 0},
        {Color::colorWithPatternImage(std::make_shared<FakePattern>()), "NSPatternColorSpace", 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.color.colorSpaceName(), c.space);
        // The loop has no SCOPED_TRACE, so the space name is streamed to tell which row a wrong
        // count came from.
        EXPECT_EQ(c.color.numberOfComponents(), c.components) << c.space.toStdString();
    }
    // A default-constructed colour is opaque calibrated white at 0.
    EXPECT_EQ(Color().colorSpaceName(), CalibratedWhiteColorSpace);
    EXPECT_EQ(Color().whiteComponent(), 0.0f);
    EXPECT_EQ(Color().alphaComponent(), 1.0f);
}

TEST(Color, ComponentsAreKeptExactlyOutsideTheUsualRange)
{
    // The values lie past 0..1 and below 0 and are checked with EXPECT_EQ, not EXPECT_FLOAT_EQ, so
    // any clamping or rounding on the way in would fail. getComponents writes five floats for
    // CMYK, with alpha last.
    const Color c = Color::colorWithDeviceCyan(0.123456f, 1.5f, -0.25f, 0.3f, 0.7f);
    float v[5];
    c.getComponents(v);
    EXPECT_EQ(v[0], 0.123456f);
    EXPECT_EQ(v[1], 1.5f);
    EXPECT_EQ(v[2], -0.25f);
    EXPECT_EQ(v[3], 0.3f);
    EXPECT_EQ(v[4], 0.7f);
}

TEST(Color, EqualityNeedsTheSameSpaceAndComponents)
{
    EXPECT_EQ(Color::colorWithCalibratedRed(0.1f, 0.2f, 0.3f, 0.4f),
              Color::colorWithCalibratedRed(0.1f, 0.2f, 0.3f, 0.4f));
    // The same components in a different kind count as unequal.
    EXPECT_NE(Color::colorWithCalibratedRed(0.1f, 0.2f, 0.3f), Color::colorWithDeviceRed(0.1f, 0.2f, 0.3f));
    EXPECT_NE(Color::colorWithCalibratedRed(0.1f, 0.2f, 0.3f, 1),
              Color::colorWithCalibratedRed(0.1f, 0.2f, 0.3f, 0.5f));
    // Converting white into the black space gives a colour of another space, so it is unequal even
    // for the same grey.
    EXPECT_NE(Color::colorWithCalibratedWhite(0.5f),
              *Color::colorWithCalibratedWhite(0.5f).colorUsingColorSpaceName(CalibratedBlackColorSpace));
    // Device CMYK and the generic CMYK custom space differ as spaces, even with identical
    // components.
    EXPECT_NE(Color::colorWithDeviceCyan(0, 0, 0, 1),
              *Color::colorWithDeviceCyan(0, 0, 0, 1, 1).colorUsingColorSpace(ColorSpace::genericCMYKColorSpace()));
    EXPECT_EQ(*Color::colorWithDeviceCyan(0, 0.5f, 0, 1, 1).colorUsingColorSpace(ColorSpace::genericCMYKColorSpace()),
              *Color::colorWithDeviceCyan(0, 0.5f, 0, 1, 1).colorUsingColorSpace(ColorSpace::genericCMYKColorSpace()));

    // Named colours compare their names, not the colour they stand for.
    EXPECT_EQ(Color::colorWithCatalogName("Crayons", "Sky", Color::blueColor()),
              Color::colorWithCatalogName("Crayons", "Sky", Color::redColor()));
    EXPECT_NE(Color::colorWithCatalogName("Crayons", "Sky", Color::blueColor()),
              Color::colorWithCatalogName("Crayons", "Sea", Color::blueColor()));

    // Pattern colours compare their image by identity.
    auto image = std::make_shared<FakePattern>();
    EXPECT_EQ(Color::colorWithPatternImage(image), Color::colorWithPatternImage(image));
    EXPECT_NE(Color::colorWithPatternImage(image), Color::colorWithPatternImage(std::make_shared<FakePattern>()));

    // A custom space equal in content counts as the same space.
    auto lab1 = std::make_shared<const ColorSpace>(ColorSpaceModel::LAB, 3, "Lab");
    auto lab2 = std::make_shared<const ColorSpace>(ColorSpaceModel::LAB, 3, "Lab");
    // Three Lab values plus alpha, matching the count of 4 passed below.
    const float comps[4] = {50, 10, -10, 1};
    EXPECT_EQ(*Color::colorWithColorSpace(lab1, comps, 4), *Color::colorWithColorSpace(lab2, comps, 4));
}

TEST(Color, CustomSpaceColoursCheckTheirComponentCount)
{
    const float comps[6] = {0.1f, 0.2f, 0.3f, 0.4f, 1, 1};
    // A null space yields no colour.
    EXPECT_FALSE(Color::colorWithColorSpace(nullptr, comps, 5));
    // Generic CMYK takes exactly five values, four inks plus alpha, so both 4 and 6 are refused.
    EXPECT_FALSE(Color::colorWithColorSpace(ColorSpace::genericCMYKColorSpace(), comps, 4));
    EXPECT_FALSE(Color::colorWithColorSpace(ColorSpace::genericCMYKColorSpace(), comps, 6));
    const auto c = Color::colorWithColorSpace(ColorSpace::genericCMYKColorSpace(), comps, 5);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->isCMYK());
    // The test expects the very space pointer that was passed in, with the fifth value read as
    // alpha.
    EXPECT_EQ(c->colorSpace(), ColorSpace::genericCMYKColorSpace());
    EXPECT_EQ(c->magentaComponent(), 0.2f);
    EXPECT_EQ(c->alphaComponent(), 1.0f);
}

TEST(Color, ConvertsBetweenSpacesWithTheDeviceFormulas)
{
    // With orange 1, 0.5, 0, black is 0, so cyan is 1 - 1 = 0, magenta is 1 - 0.5 = 0.5 and yellow
    // is 1 - 0 = 1.
    const Color orange = Color::colorWithDeviceRed(1.0f, 0.5f, 0.0f, 0.8f);
    const auto cmyk = orange.colorUsingColorSpaceName(DeviceCMYKColorSpace);
    ASSERT_TRUE(cmyk);
    EXPECT_EQ(cmyk->kind(), Color::Kind::DeviceCMYK);
    EXPECT_FLOAT_EQ(cmyk->cyanComponent(), 0);
    EXPECT_FLOAT_EQ(cmyk->magentaComponent(), 0.5f);
    EXPECT_FLOAT_EQ(cmyk->yellowComponent(), 1);
    EXPECT_FLOAT_EQ(cmyk->blackComponent(), 0);
    EXPECT_EQ(cmyk->alphaComponent(), 0.8f);

    // Each channel is 1 minus the ink plus black: red is 1 - (0.2 + 0.5) = 0.3 and green is 1 - (0
    // + 0.5) = 0.5.
    const auto back = Color::colorWithDeviceCyan(0.2f, 0, 0, 0.5f).colorUsingColorSpaceName(CalibratedRGBColorSpace);
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(back->redComponent(), 0.3f);
    EXPECT_FLOAT_EQ(back->greenComponent(), 0.5f);

    // Pure red gives grey 0.3, which is red's weight in the grey. Device white 0.25 then gives
    // black 1 - 0.25 = 0.75.
    const auto grey = Color::colorWithCalibratedRed(1, 0, 0).colorUsingColorSpaceName(CalibratedWhiteColorSpace);
    ASSERT_TRUE(grey);
    EXPECT_FLOAT_EQ(grey->whiteComponent(), 0.3f);
    EXPECT_FLOAT_EQ(Color::colorWithDeviceWhite(0.25f).blackComponent(), 0.75f);

    // Black and components past 1 give no division by zero.
    const auto black = Color::colorWithDeviceRed(-0.1f, 0, 0).colorUsingColorSpaceName(DeviceCMYKColorSpace);
    ASSERT_TRUE(black);
    EXPECT_EQ(black->blackComponent(), 1.0f);
    EXPECT_EQ(black->cyanComponent(), 0.0f);

    // The own space is the colour itself; named colours convert as their fallback; patterns not at all.
    EXPECT_EQ(*orange.colorUsingColorSpaceName(DeviceRGBColorSpace), orange);
    const Color named = Color::colorWithCatalogName("C", "n", Color::colorWithDeviceRed(0, 1, 0));
    EXPECT_EQ(named.colorUsingColorSpaceName(CalibratedRGBColorSpace)->greenComponent(), 1.0f);
    // A pattern refuses conversion even with a null image, as do unknown names and the named space
    // as a target.
    EXPECT_FALSE(Color::colorWithPatternImage(nullptr).colorUsingColorSpaceName(CalibratedRGBColorSpace));
    EXPECT_FALSE(orange.colorUsingColorSpaceName("NoSuchSpace"));
    EXPECT_FALSE(orange.colorUsingColorSpaceName(NamedColorSpace));

    // The generic CMYK space is reported as a custom space, yet it gives the same inks as the
    // device formulas.
    const auto generic = orange.colorUsingColorSpace(ColorSpace::genericCMYKColorSpace());
    ASSERT_TRUE(generic);
    EXPECT_EQ(generic->colorSpaceName(), CustomColorSpace);
    EXPECT_FLOAT_EQ(generic->yellowComponent(), 1.0f);
}

TEST(Color, HueAlphaAndBlending)
{
    // Hue 1/3 is a third of the circle, so full saturation and brightness give pure green.
    const Color c = Color::colorWithCalibratedHue(1.0f / 3.0f, 1, 1, 0.5f);
    EXPECT_FLOAT_EQ(c.greenComponent(), 1);
    EXPECT_FLOAT_EQ(c.redComponent(), 0);
    float hue, saturation, brightness, alpha;
    // Reading the hue back must return the input within 1e-6.
    c.getHue(&hue, &saturation, &brightness, &alpha);
    EXPECT_NEAR(hue, 1.0f / 3.0f, 1e-6);

    const Color named = Color::colorWithCatalogName("C", "n", Color::redColor());
    // Changing alpha on a named colour keeps its name and carries the new alpha into the fallback
    // too.
    const Color faded = named.colorWithAlphaComponent(0.25f);
    EXPECT_EQ(faded.alphaComponent(), 0.25f);
    EXPECT_EQ(faded.colorNameComponent(), "n");
    EXPECT_EQ(faded.namedFallback().alphaComponent(), 0.25f);

    // Halfway between opaque black and transparent white, red is (0 + 1) / 2 = 0.5 and alpha is (1
    // + 0) / 2 = 0.5, given in calibrated RGB.
    const auto mid = Color::blackColor().blendedColor(0.5f, Color::colorWithDeviceRed(1, 1, 1, 0));
    ASSERT_TRUE(mid);
    EXPECT_EQ(mid->colorSpaceName(), CalibratedRGBColorSpace);
    EXPECT_FLOAT_EQ(mid->redComponent(), 0.5f);
    EXPECT_FLOAT_EQ(mid->alphaComponent(), 0.5f);
    // Blending with a pattern yields no colour.
    EXPECT_FALSE(Color::blackColor().blendedColor(0.5f, Color::colorWithPatternImage(nullptr)));
}

}   // namespace
