// Painting properties, structure and shape geometry drawn as rsvg-convert draws them, one
// small file per case in tests/svg/paint_cases: visibility, stroke-miterlimit, context-fill
// and context-stroke, transform-origin, the radii an ellipse or rect takes when one or both
// are left out or "auto", markers, paint servers on boxes without area, invalid values
// refused, dashes, use and nested viewports, clip paths and masks that name themselves,
// focal circles and focal points outside the circle, hidden shapes beside filtered and masked
// ones. Each file's drawing may differ from rsvg-convert's in at most 2 % of its
// pixels (by more than 48 in a channel: antialiased edges differ, a wrong paint, join or
// radius moves whole areas). Where rsvg-convert draws a case wrong, it draws a reference
// file instead: the same drawing written out as it must look.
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
    // written without the property where rsvg-convert does not know it or draws it wrong.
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
    {"marker_style_sheet.svg", nullptr},
    // rsvg-convert 2.54 draws a marker of negative height.
    {"marker_empty_size.svg", "marker_empty_size_expected.svg"},
    {"marker_overflow_inherit.svg", nullptr},
    {"bounding_box_paint_fallback.svg", nullptr},
    {"text_stroke_opacity.svg", nullptr},
    {"group_box_hidden_children.svg", nullptr},
    {"color_mixed_units_refused.svg", nullptr},
    {"isolation_attribute_ignored.svg", nullptr},
    {"transfer_values_refused.svg", nullptr},
    // rsvg-convert 2.54 takes the first of three radii; lighting in error draws for it.
    {"morphology_radius_refused.svg", "morphology_radius_refused_expected.svg"},
    {"lighting_exponent_zero_refused.svg", "lighting_exponent_zero_refused_expected.svg"},
    {"dash_zero_length_at_end.svg", nullptr},
    {"use_size_only_for_viewports.svg", nullptr},
    {"nested_viewport_percentages.svg", nullptr},
    {"self_referencing_clip_and_mask.svg", nullptr},
    // rsvg-convert 2.54 leaves out the clip-path of a clip path's children.
    {"clip_and_mask_cycles.svg", "clip_and_mask_cycles_expected.svg"},
    {"radial_focal_radius.svg", nullptr},
    {"radial_focal_outside.svg", nullptr},
    {"hidden_sibling_out_of_box.svg", nullptr},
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
