// The export panel offscreen: the proposed name, the extension following the format, and
// the choices it hands to the dispatch.
#include "app/document/export_panel.h"

#include "tests/support/widget_app.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

TEST(ExportPanel, NameFollowsSelectionAndFormat)
{
    ensureWidgetApp();
    // The first flag adds "_selected" and the second turns it into "_selectedArea"; the ".vek"
    // extension is replaced by the format's own, so Jpeg gives "jpg", EpsPaths "eps" and Tiff
    // "tiff", while without either flag only the extension changes.
    EXPECT_EQ(proposedExportName("plan.vek", true, false, FileFormat::Jpeg), "plan_selected.jpg");
    EXPECT_EQ(proposedExportName("plan.vek", true, true, FileFormat::EpsPaths), "plan_selectedArea.eps");
    EXPECT_EQ(proposedExportName("plan.vek", false, false, FileFormat::Tiff), "plan.tiff");

    ExportPanel panel(nullptr, "plan.vek", true, false);
    auto *format = panel.findChild<QComboBox *>("exportFormat");
    auto *name = panel.findChild<QLineEdit *>("fileNameEdit");
    ASSERT_TRUE(format && name);
    // Changing the format combo rewrites the proposed name at once, so the line edit is read back
    // right after each change; "eps-simple" ends in ".eps" like EpsPaths.
    format->setCurrentText("pdf");
    EXPECT_EQ(name->text(), "plan_selected.pdf");
    format->setCurrentText("eps-simple");
    EXPECT_EQ(name->text(), "plan_selected.eps");
    EXPECT_TRUE(panel.selectedOnly());
    // With "eps-simple" chosen the panel reports a flatten resolution of 0.
    EXPECT_EQ(panel.flattenResolution(), 0);

    // Text as outlines counts for SVG only.
    auto *outlines = panel.findChild<QCheckBox *>("textAsOutlines");
    ASSERT_TRUE(outlines);
    // The box is checked while the format is not SVG: its getter reports false then, and the same
    // check counts as soon as SVG is chosen, without touching the box again.
    outlines->setChecked(true);
    EXPECT_FALSE(panel.textAsOutlines());
    format->setCurrentText("svg");
    EXPECT_EQ(name->text(), "plan_selected.svg");
    EXPECT_TRUE(panel.textAsOutlines());

    ExportPanel whole(nullptr, "plan.vek", false, false);
    EXPECT_FALSE(whole.selectedOnly());

    // A file a page counts for SVG only.
    auto *pages = whole.findChild<QComboBox *>("svgPages");
    ASSERT_TRUE(pages);
    // Index 1 is the one-file-per-page choice; after switching to png the combo is disabled and
    // the getter ignores its index, and choosing SVG again makes the stored index count.
    pages->setCurrentIndex(1);
    whole.findChild<QComboBox *>("exportFormat")->setCurrentText("png");
    EXPECT_FALSE(pages->isEnabled());
    EXPECT_FALSE(whole.filePerPage());
    whole.findChild<QComboBox *>("exportFormat")->setCurrentText("svg");
    EXPECT_TRUE(whole.filePerPage());
}
