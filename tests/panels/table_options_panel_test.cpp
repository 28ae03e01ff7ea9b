// The table options panel as real widgets: settings for new tables, which controls a table
// and its selection enable, and the commands its controls send to the current table.
#include "panels/table_options_panel.h"

#include "model/vek_obj_grid.h"
#include "panels/colour_panel.h"
#include "panels/colour_well.h"
#include "tests/model/fakes.h"
#include "tests/support/widget_app.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

// Fixture shared by every test here: a 2 x 2 table in a fake document, selected, put into editing
// and made the panel's current object, so each test starts with the panel tied to a live table.
class TableOptionsPanelTest : public ::testing::Test {
protected:
    TableOptionsPanelTest()
    {
        table = VekObjGrid::create();
        table->setBounds(Rect(0, 0, 300, 60));
        table->setupOnCurrentCondition();   // the built-in shell: 2 x 2
        doc.adopt(table);
        // The table is selected on the canvas before editing starts, and the same canvas is passed
        // to the editing call.
        doc.canvas.selected = {table.get()};
        table->startEditingWithEvent(MouseEvent{}, &doc.canvas);
        panel.setCurrentObject(table);
    }

    // A click in the strip above the first row selects the column there.
    void selectColumn(int column)
    {
        // The x is the middle of the column's rectangle; a y of 1.5 lies in the strip above the
        // first row, so the press selects the whole column rather than a cell.
        const Point p{table->rectOfGridColumn(column).midX(), 1.5f};
        table->editWithEvent(MouseEvent{EventType::LeftMouseDown, p}, &doc.canvas);
    }

    // The application comes before any widget.
    struct WidgetApp {
        WidgetApp() { ensureWidgetApp(); }
    } app;
    FakeDocument doc;
    std::shared_ptr<VekObjGrid> table;
    TableOptionsPanel panel;
};

// Each invalid text ("0", letters, a negative number, empty) reads back as 2 and rewrites the
// field to "2", while a valid "7" is kept. An unchecked box reads as 0, and a device red comes
// back in the calibrated RGB space.
TEST_F(TableOptionsPanelTest, CountsForNewTablesAreAtLeastOne)
{
    for (const char *typed : {"0", "abc", "-3", ""}) {
        panel.gridColumnsField->setText(QString::fromLatin1(typed));
        EXPECT_EQ(panel.gridCurrentColumnCount(), 2) << typed;
        EXPECT_EQ(panel.gridColumnsField->text(), QStringLiteral("2"));
    }
    panel.gridRowsField->setText("7");
    EXPECT_EQ(panel.gridCurrentRowCount(), 7);
    panel.gridDrawLineV->setChecked(false);
    EXPECT_EQ(panel.gridCurrentDrawLineV(), 0);
    panel.gridColor->setColor(Color::colorWithDeviceRed(1, 0, 0));
    EXPECT_EQ(panel.gridCurrentColor().colorSpaceName(), CalibratedRGBColorSpace);
}

TEST_F(TableOptionsPanelTest, ControlsFollowTheToolTheTableAndItsSelection)
{
    // True only when both the cell font and cell background controls are enabled; they stand for
    // the controls that need a selected column or row.
    const auto cellControls = [&] { return panel.gridCellFont->isEnabled() && panel.gridBGcolor->isEnabled(); };
    panel.setSelectedTool(VekTool::Table);
    // With the table tool and no table, only the settings for new tables are enabled. Adding
    // columns, or anything that acts on cells, stays disabled.
    panel.setGridOutlets(nullptr, -1, -1);
    EXPECT_TRUE(panel.gridColumnsField->isEnabled());
    EXPECT_FALSE(panel.gridAddCol->isEnabled());
    EXPECT_FALSE(cellControls());

    panel.setSelectedTool(VekTool::Arrow);
    panel.gridColumnsField->setText("9");
    // Passing the table makes the count field show the table's 2 columns, overwriting the 9 typed
    // just before. Line buttons stay off because no column or row is selected yet.
    panel.setGridOutlets(table.get(), -1, -1);
    EXPECT_EQ(panel.gridColumnsField->text(), QStringLiteral("2"));
    EXPECT_TRUE(panel.gridAddCol->isEnabled());
    EXPECT_FALSE(cellControls());
    EXPECT_FALSE(panel.gridBtnLnL->isEnabled());

    selectColumn(1);
    table->setLineType(1, 1);
    // Column 1 is selected and has line type 1, so the right-line button is enabled and checked
    // and the left one is unchecked. The top-line button belongs to rows and stays disabled.
    panel.setGridOutlets(table.get(), table->selectedColumn(), -1);
    EXPECT_TRUE(cellControls());
    EXPECT_TRUE(panel.gridBtnLnR->isEnabled());
    EXPECT_TRUE(panel.gridBtnLnR->isChecked());
    EXPECT_FALSE(panel.gridBtnLnL->isChecked());
    EXPECT_FALSE(panel.gridBtnLnT->isEnabled());
}

TEST_F(TableOptionsPanelTest, ControlsSendTheirCommandsToTheCurrentTable)
{
    panel.setSelectedTool(VekTool::Arrow);
    panel.setGridOutlets(table.get(), -1, -1);
    panel.gridAddCol->click();
    // Adding a column takes the 2 x 2 table to 3 columns, and the field follows to "3".
    EXPECT_EQ(table->numberOfGridColumns(), 3);
    EXPECT_EQ(panel.gridColumnsField->text(), QStringLiteral("3"));
    panel.gridDrawLineH->click();
    EXPECT_EQ(table->drawLineH(), 0);

    selectColumn(0);
    panel.setGridOutlets(table.get(), 0, -1);
    panel.gridBtnLnL->click();
    EXPECT_EQ(table->lineTypeFor(0), 1);
    ColourPanel::sharedColorPanel().setTarget(panel.gridBGcolor);
    ColourPanel::sharedColorPanel().pickColor(Color::colorWithCalibratedRed(0, 0, 1));
    // Blue is picked through the shared colour panel aimed at the background well. Two cells
    // change, one per row of the selected column.
    EXPECT_EQ(table->cells().count(), 2);
    panel.gridAlignment->button(2)->click();
    EXPECT_EQ(table->currentAlignment(), 0);   // alignment changes only cells with text

    // With another tool the table is left alone.
    panel.setSelectedTool(VekTool::Table);
    panel.gridAddRow->setEnabled(true);
    panel.gridAddRow->click();
    // The add-row button is enabled by hand and clicked, but under the table tool the click leaves
    // the table at 2 rows.
    EXPECT_EQ(table->numberOfGridRows(), 2);
}
