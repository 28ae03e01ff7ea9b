// Tests of CMYK output colours and RGB conversion.
#include "toolkit/cmyk_color.h"

#include "platform/graphics/pattern_tile.h"

#include <gtest/gtest.h>

namespace {

// Checks the colour space before the components: ASSERT_EQ returns from this helper only, so a
// wrong space is reported once and the component reads are skipped while the calling test carries
// on.
void expectCMYK(const Color &c, float cyan, float magenta, float yellow, float black, float alpha)
{
    ASSERT_EQ(c.colorSpaceName(), DeviceCMYKColorSpace);
    EXPECT_FLOAT_EQ(c.cyanComponent(), cyan);
    EXPECT_FLOAT_EQ(c.magentaComponent(), magenta);
    EXPECT_FLOAT_EQ(c.yellowComponent(), yellow);
    EXPECT_FLOAT_EQ(c.blackComponent(), black);
    EXPECT_FLOAT_EQ(c.alphaComponent(), alpha);
}

// Row y is red y*50 and blue 255-y*50, so the sampled row 1 is red 50 and blue 205, the values
// PatternsGoThroughTheirSwatch expects.
std::shared_ptr<QImagePatternTile> stripedTile()
{
    // 5 x 5, every row its own colour; row 1 from the top is (3, 3) from the lower left.
    QImage tile(5, 5, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            tile.setPixel(x, y, qRgb(y * 50, 0, 255 - y * 50));
    return std::make_shared<QImagePatternTile>(tile);
}

// Each row gives an input colour and the cyan, magenta, yellow, black and alpha it must map to;
// the values fit black being 1 minus the largest RGB channel, so orange (1, 0.5, 0) gives black 0
// and magenta 0.5, and the out-of-range case reads as clamped to (0, 0, 1), giving 1, 1, 0, 0.
TEST(CmykColor, RulesInOrder)
{
    struct Case {
        const char *what;
        Color in;
        float c, m, y, k, a;
    } cases[] = {
        {"grey", Color::colorWithDeviceRed(0.5f, 0.5f, 0.5f, 1), 0, 0, 0, 0.5f, 1},
        {"black is rich black", Color::colorWithCalibratedRed(0, 0, 0, 1), 1, 1, 1, 1, 1},
        {"black keeps a low alpha", Color::colorWithDeviceRed(0, 0, 0, 0.05f), 1, 1, 1, 1, 0.05f},
        {"white keeps a low alpha", Color::colorWithDeviceRed(1, 1, 1, 0.05f), 0, 0, 0, 0, 0.05f},
        {"nearly transparent grey empties", Color::colorWithDeviceRed(0.5f, 0.5f, 0.5f, 0.05f), 0, 0, 0, 0, 0},
        {"white space has no threshold", Color::colorWithDeviceWhite(0.25f, 0.05f), 0, 0, 0, 0.75f, 0.05f},
        {"calibrated white", Color::colorWithCalibratedWhite(0.0f, 1), 0, 0, 0, 1, 1},
        {"orange", Color::colorWithDeviceRed(1.0f, 0.5f, 0.0f, 1), 0, 0.5f, 1.0f, 0, 1},
        {"out-of-range RGB", Color::colorWithDeviceRed(-0.5f, -0.2f, 1.5f, 1), 1, 1, 0, 0, 1},
        {"named through its colour", Color::colorWithCatalogName("C", "n", Color::colorWithDeviceRed(1, 0.5f, 0)), 0,
         0.5f, 1, 0, 1},
    };
    for (const Case &c : cases) {
        // SCOPED_TRACE attaches the case's label to any failure inside expectCMYK.
        SCOPED_TRACE(c.what);
        expectCMYK(cmykColor(c.in), c.c, c.m, c.y, c.k, c.a);
    }
    // A colour that does not show (alpha 0.09 or less) empties; just above, it stays.
    expectCMYK(cmykColor(Color::colorWithDeviceRed(0.2f, 0.4f, 0.6f, 0.0899f)), 0, 0, 0, 0, 0);
    // The limit is inclusive: 0.09 itself still empties to all zeros, and only 0.0901 keeps a
    // non-zero alpha.
    expectCMYK(cmykColor(Color::colorWithDeviceRed(0.2f, 0.4f, 0.6f, 0.09f)), 0, 0, 0, 0, 0);
    EXPECT_GT(cmykColor(Color::colorWithDeviceRed(0.2f, 0.4f, 0.6f, 0.0901f)).alphaComponent(), 0);
}

// Colours already in a CMYK space, whether device, generic or ICC-profiled, compare equal after
// conversion, even the device one at alpha 0.01, below the 0.09 limit that converted colours obey.
TEST(CmykColor, CmykColoursComeBackUnchanged)
{
    const Color device = Color::colorWithDeviceCyan(0.1f, 0.2f, 0.3f, 0.4f, 0.01f);
    EXPECT_EQ(cmykColor(device), device);
    const Color generic = *Color::colorWithDeviceCyan(0.1f, 0.2f, 0.3f, 0.4f, 1)
                               .colorUsingColorSpace(ColorSpace::genericCMYKColorSpace());
    EXPECT_EQ(cmykColor(generic), generic);
    // The array holds four ink values followed by alpha, hence the count 5 for a four-component
    // space.
    const float comps[5] = {0.1f, 0.2f, 0.3f, 0.4f, 1};
    const auto profiled = Color::colorWithColorSpace(
        std::make_shared<const ColorSpace>(ColorSpaceModel::CMYK, 4, "Press", QByteArray("icc")), comps, 5);
    EXPECT_EQ(cmykColor(*profiled), *profiled);
}

TEST(CmykColor, PatternsGoThroughTheirSwatch)
{
    const Color pattern = Color::colorWithPatternImage(stripedTile());
    const Color rgb = rgbColor(pattern);
    EXPECT_EQ(rgb.colorSpaceName(), CalibratedRGBColorSpace);
    EXPECT_NEAR(rgb.redComponent(), 50 / 255.0, 1e-6);
    EXPECT_NEAR(rgb.blueComponent(), 205 / 255.0, 1e-6);
    // With the swatch at red 50/255, green 0 and blue 205/255, black is 50/255 and cyan is (1 -
    // 50/255 - 50/255) / (205/255) = 155/205.
    const Color cmyk = cmykColor(pattern);
    EXPECT_EQ(cmyk.colorSpaceName(), DeviceCMYKColorSpace);
    EXPECT_NEAR(cmyk.cyanComponent(), 155 / 205.0, 1e-5);

    // rgbColor also turns a device white into the calibrated RGB grey of the same level.
    EXPECT_EQ(rgbColor(Color::colorWithDeviceWhite(0.5f)), Color::colorWithCalibratedRed(0.5f, 0.5f, 0.5f));
}

}   // namespace
