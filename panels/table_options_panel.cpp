// The table options panel: its controls, the settings for new tables and the commands it
// sends to the current table.
#include "panels/table_options_panel.h"

#include "model/object_change_observing.h"
#include "model/vek_obj_grid.h"
#include "panels/colour_well.h"
#include "panels/font_choices.h"
#include "panels/label_names.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/undo_manager.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

namespace {

// Starting value of both count fields, and the value put back when a field holds an unusable
// count.
constexpr int DefaultCount = 2;

// Colours from the panel are kept in calibrated RGB when they come in device RGB.
Color calibrated(const Color &color)
{
    // Only device-RGB colours are converted; if the conversion gives nothing, the colour is
    // returned unchanged.
    if (color.colorSpaceName() == DeviceRGBColorSpace)
        if (auto converted = color.colorUsingColorSpaceName(CalibratedRGBColorSpace))
            return *converted;
    return color;
}

QPushButton *checkableButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setCheckable(true);
    return button;
}

}   // namespace

TableOptionsPanel::TableOptionsPanel(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setWindowTitle(tr("Table Options"));
    auto *layout = new QGridLayout(this);
    // Both fields start at DefaultCount, the size used for the next new table.
    gridColumnsField = new QLineEdit(QString::number(DefaultCount), this);
    gridRowsField = new QLineEdit(QString::number(DefaultCount), this);
    gridAddCol = new QPushButton(tr("Add Column"), this);
    gridAddRow = new QPushButton(tr("Add Row"), this);
    gridDrawLineH = new QCheckBox(tr("Horizontal Lines"), this);
    gridDrawLineV = new QCheckBox(tr("Vertical Lines"), this);
    // Both line checkboxes start checked.
    gridDrawLineH->setChecked(true);
    gridDrawLineV->setChecked(true);
    gridBtnSameWidth = new QPushButton(tr("Same Width"), this);
    gridBtnSameHeight = new QPushButton(tr("Same Height"), this);
    gridBtnLnL = checkableButton(tr("Left"), this);
    gridBtnLnR = checkableButton(tr("Right"), this);
    gridBtnLnT = checkableButton(tr("Top"), this);
    gridBtnLnB = checkableButton(tr("Bottom"), this);
    gridColor = new ColourWell(this);
    gridBGcolor = new ColourWell(this);
    // The cell background starts white.
    gridBGcolor->setColor(Color::whiteColor());
    gridCellFontColor = new ColourWell(this);
    gridCellFont = new QComboBox(this);
    gridCellFont->addItems(fontNameChoices());
    showFontName(*gridCellFont, defaultFontName());
    gridCellFontSize = new QComboBox(this);
    // Editable, so a size that is not in the list can be typed.
    gridCellFontSize->setEditable(true);
    gridCellFontSize->addItems(fontSizeChoices());
    gridCellFontSize->setCurrentIndex(DefaultFontSizeChoice);
    gridCellFontSize->setAccessibleName(tr("Cell Font Size"));
    // QButtonGroup is exclusive by default, so only one alignment stays checked. Its ids, 0 to 4
    // in title order, are the values compared with currentAlignment and passed to
    // applyAlignmentToSelectedCells.
    gridAlignment = new QButtonGroup(this);
    auto *alignments = new QWidget(this);
    auto *alignmentRow = new QHBoxLayout(alignments);
    alignmentRow->setContentsMargins(0, 0, 0, 0);
    const QStringList alignmentTitles = {tr("Left"), tr("Right"), tr("Center"), tr("Justified"), tr("Natural")};
    for (int i = 0; i < alignmentTitles.size(); ++i) {
        auto *button = checkableButton(alignmentTitles[i], alignments);
        gridAlignment->addButton(button, i);
        alignmentRow->addWidget(button);
    }

    // The row index is post-incremented on the last widget of each row, so the next addWidget
    // starts a new grid row.
    int row = 0;
    layout->addWidget(new QLabel(tr("Columns"), this), row, 0);
    layout->addWidget(gridColumnsField, row, 1);
    layout->addWidget(gridAddCol, row++, 2);
    layout->addWidget(new QLabel(tr("Rows"), this), row, 0);
    layout->addWidget(gridRowsField, row, 1);
    layout->addWidget(gridAddRow, row++, 2);
    layout->addWidget(gridDrawLineH, row, 0);
    layout->addWidget(gridDrawLineV, row, 1);
    layout->addWidget(gridColor, row++, 2);
    layout->addWidget(gridBtnSameWidth, row, 0);
    layout->addWidget(gridBtnSameHeight, row++, 1);
    layout->addWidget(new QLabel(tr("Borders"), this), row, 0);
    auto *borders = new QHBoxLayout;
    for (QPushButton *button : {gridBtnLnL, gridBtnLnR, gridBtnLnT, gridBtnLnB})
        borders->addWidget(button);
    // The four border buttons share one row that spans grid columns 1 and 2.
    layout->addLayout(borders, row++, 1, 1, 2);
    layout->addWidget(new QLabel(tr("Cell Font"), this), row, 0);
    layout->addWidget(gridCellFont, row, 1);
    layout->addWidget(gridCellFontSize, row++, 2);
    layout->addWidget(new QLabel(tr("Text / Background"), this), row, 0);
    layout->addWidget(gridCellFontColor, row, 1);
    layout->addWidget(gridBGcolor, row++, 2);
    // The alignment buttons span all three columns.
    layout->addWidget(alignments, row++, 0, 1, 3);

    for (QLineEdit *field : {gridColumnsField, gridRowsField})
        connect(field, &QLineEdit::editingFinished, this, [this, field] { setGridProperty(field); });
    // Every button and checkbox also goes to setGridProperty with itself as the sender.
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{
             gridAddCol, gridAddRow, gridBtnSameWidth, gridBtnSameHeight, gridBtnLnL, gridBtnLnR, gridBtnLnT,
             gridBtnLnB, gridDrawLineH, gridDrawLineV})
        connect(button, &QAbstractButton::clicked, this, [this, button] { setGridProperty(button); });
    connect(gridColor, &ColourWell::colorChanged, this, [this] { setGridProperty(gridColor); });
    // activated fires only when the user picks an item, so filling the combos from a table does
    // not write back to it.
    connect(gridCellFont, &QComboBox::activated, this, [this] { applyCellPropertyToSelected(FontTag); });
    connect(gridCellFontSize, &QComboBox::activated, this, [this] { applyCellPropertyToSelected(SizeTag); });
    connect(gridCellFontColor, &ColourWell::colorChanged, this, [this] { applyCellPropertyToSelected(TextColorTag); });
    connect(gridBGcolor, &ColourWell::colorChanged, this, [this] { applyCellPropertyToSelected(BackgroundTag); });
    // The clicked id is not used; applyCellPropertyToSelected reads checkedId instead.
    connect(gridAlignment, &QButtonGroup::idClicked, this, [this] { applyCellPropertyToSelected(AlignmentTag); });

    // A table's cell selection refreshes the panel while that table is the current object;
    // so does every change of the table, the panel's own, undo's and redo's.
    NotificationCenter::defaultCenter().addObserver(
        this, VekObjGridCellSelectionDidChangeNotification, nullptr, [this](const Notification &note) {
            // A selection change in another table is ignored.
            if (const auto table = currentTable(); table && table.get() == note.sender)
                updateGridInfoFor(table.get());
        });
    observeObjectChanges(this, [this](const ChangedObjects &changed) {
        if (const auto table = currentTable(); table && changed(table.get()))
            updateGridInfoFor(table.get());
    });
    // Cell controls and table commands stay disabled until setGridOutlets enables them for a
    // table.
    disableTableControls();
    nameControlsByTheirLabels(*this);
}

TableOptionsPanel::~TableOptionsPanel()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<VekObjGrid> TableOptionsPanel::currentTable() const
{
    // Null when the current object has gone or is not a table.
    return std::dynamic_pointer_cast<VekObjGrid>(m_current.lock());
}

// ---- Settings for new tables ----

int TableOptionsPanel::countIn(QLineEdit *field)
{
    // The count is read from the trimmed text. A value of 1 or more is capped at MaxGridLines.
    // Anything else, such as "0", "-3" or "abc", rewrites the field to "2" and returns 2.
    bool ok = false;
    const int count = field->text().trimmed().toInt(&ok);
    if (ok && count >= 1)
        return std::min(count, VekObjGrid::MaxGridLines);
    field->setText(QString::number(DefaultCount));
    return DefaultCount;
}

int TableOptionsPanel::gridCurrentColumnCount()
{
    return countIn(gridColumnsField);
}

int TableOptionsPanel::gridCurrentRowCount()
{
    return countIn(gridRowsField);
}

Color TableOptionsPanel::gridCurrentColor() const
{
    // Device-RGB colours from the well come back calibrated.
    return calibrated(gridColor->color());
}

int TableOptionsPanel::gridCurrentDrawLineH() const
{
    // Reported as 1 or 0, the form the table's line settings use.
    return gridDrawLineH->isChecked() ? 1 : 0;
}

int TableOptionsPanel::gridCurrentDrawLineV() const
{
    return gridDrawLineV->isChecked() ? 1 : 0;
}

// ---- Preparing and filling ----

void TableOptionsPanel::optionPanelGrid(VekObject *object, bool edit)
{
    // When editing, the controls are first filled from the object.
    if (edit && object)
        updateGridInfoFor(object);
    // A non-table object casts to null. The -1, -1 leaves all four border buttons disabled.
    setGridOutlets(dynamic_cast<VekObjGrid *>(object), -1, -1);
    show();
    raise();
}

void TableOptionsPanel::updateGridInfoFor(VekObject *object)
{
    auto *table = dynamic_cast<VekObjGrid *>(object);
    // Anything that is not a table leaves the controls as they are.
    if (!table)
        return;
    gridColumnsField->setText(QString::number(table->numberOfGridColumns()));
    gridRowsField->setText(QString::number(table->numberOfGridRows()));
    gridDrawLineH->setChecked(table->drawLineH() == 1);
    gridDrawLineV->setChecked(table->drawLineV() == 1);
    gridColor->setColor(table->gridColor());
    gridBGcolor->setColor(table->currentBGcolor());
    // If the table's alignment matches no button id, the previous checked button stays checked.
    if (QAbstractButton *button = gridAlignment->button(table->currentAlignment()))
        button->setChecked(true);
    gridCellFontColor->setColor(table->currentFontColor());
    showFontName(*gridCellFont, table->currentFontName());
    // The size is truncated to a whole number, so 12.5 shows as "12".
    gridCellFontSize->setEditText(QString::number(int(table->currentFontSize())));
}

void TableOptionsPanel::setCellControlsEnabled(bool enabled)
{
    gridCellFont->setEnabled(enabled);
    gridCellFontSize->setEnabled(enabled);
    gridCellFontColor->setEnabled(enabled);
    gridBGcolor->setEnabled(enabled);
    for (QAbstractButton *button : gridAlignment->buttons())
        button->setEnabled(enabled);
}

// Only cell controls and table commands are disabled; the count fields, grid colour and line
// checkboxes keep their state.
void TableOptionsPanel::disableTableControls()
{
    setCellControlsEnabled(false);
    for (QPushButton *button :
         {gridAddCol, gridAddRow, gridBtnSameHeight, gridBtnSameWidth, gridBtnLnL, gridBtnLnR, gridBtnLnT, gridBtnLnB})
        button->setEnabled(false);
}

void TableOptionsPanel::setGridOutlets(VekObjGrid *table, int column, int row)
{
    // With no table and without the table tool there is nothing to set.
    if (!table && m_tool != VekTool::Table) {
        disableTableControls();
        return;
    }
    // The count fields, grid colour and line checkboxes serve both an existing table and the next
    // new one.
    for (QWidget *control :
         std::initializer_list<QWidget *>{gridColumnsField, gridRowsField, gridColor, gridDrawLineH, gridDrawLineV})
        control->setEnabled(true);
    // The table tool keeps the fields' values for the next new table.
    if (!table || m_tool == VekTool::Table) {
        disableTableControls();
        return;
    }
    gridColumnsField->setText(QString::number(table->numberOfGridColumns()));
    gridRowsField->setText(QString::number(table->numberOfGridRows()));
    gridColor->setColor(table->gridColor());
    gridDrawLineH->setChecked(table->drawLineH() == 1);
    gridDrawLineV->setChecked(table->drawLineV() == 1);
    // Border buttons start disabled and are enabled below only for a side that has a selected
    // column or row.
    for (QPushButton *button : {gridBtnLnL, gridBtnLnR, gridBtnLnT, gridBtnLnB})
        button->setEnabled(false);
    // Cell controls are shown and enabled only while some cell is selected.
    if (table->isAnyCellSelected()) {
        setCellControlsEnabled(true);
        if (QAbstractButton *button = gridAlignment->button(table->currentAlignment()))
            button->setChecked(true);
        gridCellFontColor->setColor(table->currentFontColor());
        showFontName(*gridCellFont, table->currentFontName());
        gridCellFontSize->setEditText(QString::number(int(table->currentFontSize())));
        gridBGcolor->setColor(table->currentBGcolor());
        // Side 0 to 3 means left, right, top and bottom, matching setLineType; a line type of 1
        // checks the button.
        const auto showSide = [table](QPushButton *button, int side) {
            button->setEnabled(true);
            button->setChecked(table->lineTypeFor(side) == 1);
        };
        // A column index of -1 means none, so left and right stay disabled; the same holds for row
        // with top and bottom.
        if (column > -1) {
            showSide(gridBtnLnL, 0);
            showSide(gridBtnLnR, 1);
        }
        if (row > -1) {
            showSide(gridBtnLnT, 2);
            showSide(gridBtnLnB, 3);
        }
    } else {
        setCellControlsEnabled(false);
    }
    // Table commands are enabled for any shown table when the table tool is not active.
    for (QPushButton *button : {gridAddCol, gridAddRow, gridBtnSameHeight, gridBtnSameWidth})
        button->setEnabled(true);
}

// ---- Actions ----

void TableOptionsPanel::setGridProperty(QObject *sender)
{
    const auto table = currentTable();
    // Changes reach a table only with the arrow tool and a current table.
    if (m_tool != VekTool::Arrow || !table) {
        // With the table tool and no current object the fields keep their values for new tables.
        return;
    }
    // The step takes the control's title; a border button says which border it sets.
    const bool border = sender == gridBtnLnL || sender == gridBtnLnR || sender == gridBtnLnT || sender == gridBtnLnB;
    // The undo step is named "Grid Colour", "<title> Border" (for example "Left Border"), or the
    // control's own title.
    const UndoCommandName name(sender == gridColor ? tr("Grid Colour")
                               : border            ? tr("%1 Border").arg(controlTitle(sender))
                                                   : controlTitle(sender));
    if (sender == gridColor) {
        table->setGridColor(calibrated(gridColor->color()));
    } else if (border) {
        // Same side order as lineTypeFor: left 0, right 1, top 2, bottom 3.
        const int side = sender == gridBtnLnL ? 0 : sender == gridBtnLnR ? 1 : sender == gridBtnLnT ? 2 : 3;
        // Qt has already toggled the button, so its checked state is the new setting.
        table->setLineType(static_cast<QPushButton *>(sender)->isChecked() ? 1 : 0, side);
    } else if (sender == gridBtnSameWidth) {
        table->setAllColumnsSameWidth();
    } else if (sender == gridBtnSameHeight) {
        table->setAllRowsSameHeight();
    } else if (sender == gridDrawLineH) {
        table->setDrawLineH(gridDrawLineH->isChecked() ? 1 : 0);
    } else if (sender == gridDrawLineV) {
        table->setDrawLineV(gridDrawLineV->isChecked() ? 1 : 0);
    } else if (sender == gridColumnsField || sender == gridAddCol) {
        // Add Column asks for one more than the current count. The field's text goes in as typed,
        // and invalid text parses as 0.
        const int count = sender == gridAddCol ? table->numberOfGridColumns() + 1
                                               : gridColumnsField->text().trimmed().toInt();
        table->setNumberOfGridColumns(count);
        // The field is rewritten with the count the table now holds, whatever the setter made of
        // the request.
        gridColumnsField->setText(QString::number(table->numberOfGridColumns()));
    } else if (sender == gridRowsField || sender == gridAddRow) {
        const int count = sender == gridAddRow ? table->numberOfGridRows() + 1
                                               : gridRowsField->text().trimmed().toInt();
        // Same as for columns, with the row count.
        table->setNumberOfGridRows(count);
        gridRowsField->setText(QString::number(table->numberOfGridRows()));
    }
}

void TableOptionsPanel::applyCellPropertyToSelected(int tag)
{
    const auto table = currentTable();
    if (!table)
        return;
    // Names are indexed directly by tag, and a tag outside FontTag to AlignmentTag gets an empty
    // step name.
    static const char *const stepNames[] = {"Cell Font", "Cell Font Size", "Cell Text Colour", "Cell Background",
                                            "Cell Alignment"};
    const UndoCommandName name(tag >= FontTag && tag <= AlignmentTag ? tr(stepNames[tag]) : QString());
    switch (tag) {
    case FontTag: table->applyFontToSelectedCells(gridCellFont->currentText()); break;
    case SizeTag: {
        bool ok = false;
        // Size text that is not a number, or is 0 or less, changes nothing.
        const float size = gridCellFontSize->currentText().toFloat(&ok);
        if (ok && size > 0)
            table->applyFontSizeToSelectedCells(size);
        break;
    }
    case TextColorTag: table->applyFontColorToSelectedCells(gridCellFontColor->color()); break;
    case BackgroundTag: table->applyBGColorToSelectedCells(gridBGcolor->color()); break;
    // checkedId is -1 when no alignment button is checked.
    case AlignmentTag: table->applyAlignmentToSelectedCells(gridAlignment->checkedId()); break;
    default: break;
    }
}
