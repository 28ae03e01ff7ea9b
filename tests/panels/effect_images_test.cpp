// The light effect images, the grey mapping and the frames beside the image filter panel.
#include "panels/filters/effect_images.h"
#include "platform/filters/image_filter.h"
#include "tests/support/gui_app.h"

#include <gtest/gtest.h>

TEST(EffectImages, EachGeneratorLightsItsCentreAndFadesToClear)
{
    ensureGuiApp();
    const Color orange = Color::colorWithCalibratedRed(1, 0.5f, 0);
    const struct {
        int effect;
        float v1, v2, v3, v4;
    } cases[] = {{0, 50, 15, 0.6f, 2.5f}, {1, 40, 2.5f, 0.5f, 1.4f}, {2, 70, 87, 0.77f, 0.5f}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.effect);
        const QImage image = generateCIFilterImage(c.effect, Size(300, 300), orange, c.v1, c.v2, c.v3, c.v4);
        ASSERT_FALSE(image.isNull());
        // Trimmed to what shows, so smaller than the square, and lit in its middle or on its ring.
        EXPECT_LE(image.width(), 300);
        const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
        const QColor ring = image.pixelColor(image.width() / 2 + int(c.v1), image.height() / 2);
        EXPECT_GT(std::max(middle.alpha(), ring.alpha()), 100);
        EXPECT_EQ(image.pixelColor(0, 0).alpha() < 128, true);
    }
    EXPECT_TRUE(generateCIFilterImage(3, Size(100, 100), orange, 1, 1, 1, 1).isNull());
}
