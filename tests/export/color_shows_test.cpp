// A colour shows when its alpha is above 0.09, and every place that decides it agrees: an
// object's fill and stroke, the page background the renderer draws, the previews' page colour
// and the text export's page colour.
#include "canvas/offscreen_canvas.h"
#include "canvas/offscreen_images.h"
#include "export/preview_data.h"
#include "export/text_export.h"
#include "tests/export/export_fixture.h"

#include <gtest/gtest.h>

using namespace exportfixture;

TEST(ColorShows, AlphaAboveTheLimitShowsEverywhereAndAtItNowhere)
{
    ensureGuiApp();
    const struct {
        float alpha;
        bool shows;
    } cases[] = {{0.0899f, false}, {0.09f, false}, {0.0901f, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.alpha);
        const Color red = Color::colorWithCalibratedRed(1, 0, 0, c.alpha);

        auto path = VekObjPath::create();
        path->setFillColor(red);
        path->setStrokeColor(red);
        EXPECT_EQ(path->drawsFill(), c.shows);
        EXPECT_EQ(path->drawsStroke(), c.shows);

        VekDocument doc;
        doc.setDrawAreaSizePerPage({300, 200});
        doc.setBackgroundColor(red);
        doc.insertObject(textBox(Rect(20, 20, 200, 40), QStringLiteral("Words")), 0, false);

        // The renderer's page, opaque: the colour over white, or plain white.
        CanvasImageRequest request;
        request.opaque = true;
        request.keepRGB = true;
        const QImage page = imageWithinRect(doc, request).bitmap().toQImage();
        ASSERT_FALSE(page.isNull());
        EXPECT_EQ(page.pixelColor(5, 150) != QColor(Qt::white), c.shows);

        OffscreenCanvas canvas(doc);
        EXPECT_EQ(opaquePageBackground(canvas), c.shows ? red.colorWithAlphaComponent(1) : Color::whiteColor());

        QTemporaryDir dir;
        const QString rtf = dir.filePath("out.rtf");
        ASSERT_EQ(saveTextAs(doc, rtf, true, false), TextExportResult::Saved);
        EXPECT_EQ(readAll(rtf).contains("fillColor"), c.shows);
    }
}
