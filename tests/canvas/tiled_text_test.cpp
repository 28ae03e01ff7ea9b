// Text boxes, linked boxes, a table and text along a path drawn in many small tiles on
// several threads, again and again: every drawing thread lays text out on its own, so each
// redraw gives the pixels of the tiles drawn one after the other.
#include "tests/canvas/tile_comparison.h"
#include "tests/support/gui_app.h"
#include "tests/support/text_objects_document.h"

#include <gtest/gtest.h>

TEST(TiledText, ManyTilesOnManyThreadsRedrawTheSamePixels)
{
    ensureGuiApp();
    VekDocument doc;
    doc.setDrawAreaSizePerPage({580, 920});
    doc.setNumberOfPages(1);
    text_objects::fillPage(doc);
    // Under the page's text, 72-point text beside 12-point text of the same face: glyphs too
    // large for the glyph cache, in tiles drawn by threads that cached small glyphs before.
    text_objects::textBox(doc, Rect(30, 790, 200, 120),
                          AttributedString(text_objects::words(40, 8), text_objects::style(12)));
    text_objects::textBox(doc, Rect(240, 790, 330, 120),
                          AttributedString(QStringLiteral("Fair"), text_objects::style(72)));

    // At the canvas's usual scale and at 100 %, where 72-point glyphs are 72 pixels.
    for (const double scale : {1.5, 1.0}) {
        SCOPED_TRACE(scale);
        const QImage oneThread = drawnInTiles(doc, scale, 96, 1);
        // 96-pixel tiles: some 130 of them. Each glyph comes out of the glyph cache at the
        // same sub-pixel step in its tile as in one drawing of the whole, the tiles beyond
        // the first row and column too: only Qt's antialiasing, which starts afresh at a
        // tile's edge, may move an edge pixel by a few levels.
        EXPECT_EQ(shareOfDifferingPixels(drawnWhole(doc, scale), oneThread), 0);
        for (int run = 0; run < 50; ++run)
            ASSERT_EQ(largestDifference(oneThread, drawnInTiles(doc, scale, 96, 8)), 0) << "run " << run;
    }
}
