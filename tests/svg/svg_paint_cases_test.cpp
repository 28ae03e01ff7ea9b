// Painting properties and shape geometry drawn as rsvg-convert draws them, one small file
// per case in tests/svg/paint_cases: visibility, stroke-miterlimit, context-fill and
// context-stroke, transform-origin, and the radii an ellipse or rect takes when one or both
// are left out or "auto". Each file's drawing may differ from rsvg-convert's in at most 2 %
// of its pixels (by more than 48 in a channel: antialiased edges differ, a wrong paint,
// join or radius moves whole areas).
#include "tests/svg/svg_test_support.h"

namespace {

constexpr double MatchingShare = 0.02;

QString paintCase(const char *name)
{
    return QStringLiteral(VEK_TEST_DATA_DIR "/../paint_cases/") + QLatin1String(name);
}

struct PaintCase {
    const char *file;
    // The file rsvg-convert draws for comparison: the case itself, or the same drawing
    // written without the property where rsvg-convert does not know it.
    const char *reference;
};

const PaintCase cases[] = {
    {"visibility_hidden.svg", nullptr},
    {"visibility_inherited.svg", nullptr},
    {"miterlimit.svg", nullptr},
    {"miterlimit_inherited.svg", nullptr},
    {"context_paint_markers.svg", nullptr},
    {"context_paint_use.svg", nullptr},
    // rsvg-convert 2.54 leaves transform-origin out.
    {"transform_origin.svg", "transform_origin_written_out.svg"},
    {"ellipse_auto_radii.svg", nullptr},
    {"rect_radii.svg", nullptr},
    {"rect_auto_radius.svg", nullptr},
};

}   // namespace

TEST(SvgPaintCases, EachCaseDrawsAsRsvgConvertDrawsIt)
{
    ensureGuiApp();
    for (const PaintCase &c : cases) {
        SCOPED_TRACE(c.file);
        const QImage theirs = renderWithRsvg(paintCase(c.reference ? c.reference : c.file));
        ASSERT_FALSE(theirs.isNull());
        auto document = importSvgFile(paintCase(c.file));
        ASSERT_TRUE(document);
        const QImage mine = renderDocumentPage(*document);
        ASSERT_EQ(mine.size(), theirs.size());
        EXPECT_LE(mismatchRatio(mine, theirs), MatchingShare);
    }
}
