// The shell's answers to the panels and the canvas (PanelServices, ShellServices): the
// selected tool, the marker, the format and table panels' current choices.
#include "app/vek_main_controller.h"

#include "app/object_sets/object_set_palette.h"
#include "app/tool_controller.h"
#include "model/vek_obj_grid.h"
#include "panels/docinfo/doc_info_controller.h"
#include "panels/format_options_panel.h"
#include "panels/obj_info/vek_obj_info_controller.h"
#include "panels/table_options_panel.h"

#include <QApplication>

// ---- PanelServices ----

PropertyList VekMainController::dashInfoFor(int index) const
{
    // Dash entries come from the shared object info controller, not from a member of this one, so
    // every caller gets the same answer whichever window asks.
    return VekObjInfoController::sharedObjInfoController().dashInfoFor(index);
}

bool VekMainController::grpPartialSelectionIsAllowed() const
{
    // m_docInfo is dereferenced without a check, so this must not be called before the document
    // info controller exists.
    return m_docInfo->grpPartialSelectionIsAllowed();
}

// ---- ShellServices ----

FormatOptionsPanel &VekMainController::formatPanel() const
{
    // Both option panels belong to the tool palette, and every selectedFormat and grid answer
    // below reads through these two helpers, so m_toolController must be set before any of them
    // runs.
    return m_toolController->formatOptPanel();
}
TableOptionsPanel &VekMainController::tablePanel() const
{
    return m_toolController->gridOptPanel();
}

VekTool VekMainController::selectedTool() const
{
    return m_toolController->selectedTool();
}
int VekMainController::currentMarkerColorNumber() const
{
    return m_toolController->currentMarkerColorNumber();
}
float VekMainController::currentMarkerThickness() const
{
    return m_toolController->currentMarkerThickness();
}
QCursor VekMainController::selectColumnCursor() const
{
    // The column and row cursors are looked up by kind in the palette's cursor set, whatever tool
    // is selected, unlike cursorForSelectedTool.
    return m_toolController->cursors().cursor(ToolCursors::Kind::SelectColumn);
}
QCursor VekMainController::selectRowCursor() const
{
    return m_toolController->cursors().cursor(ToolCursors::Kind::SelectRow);
}
QCursor VekMainController::cursorForSelectedTool() const
{
    return m_toolController->cursorForSelectedTool();
}

// ---- DocumentShellServices ----

void VekMainController::selectArrowTool()
{
    // The document windows' request reaches the same tool palette as the drawing objects' tool
    // calls, so both sides see one selected tool.
    m_toolController->selectArrowTool();
}

// ---- The palette's tools and option panels ----

void VekMainController::selectPointPenTool()
{
    m_toolController->selectPointPenTool();
}
void VekMainController::selectObjectTool()
{
    m_toolController->selectObjectTool();
}
std::optional<VekTool> VekMainController::visibleToolOption() const
{
    return m_toolController->visibleToolOption();
}
std::vector<std::shared_ptr<VekObject>> VekMainController::selectedObjectSetObjects() const
{
    return m_toolController->selectedObjects();
}
void VekMainController::setMarkerColorNumber(int number)
{
    m_toolController->setMarkerColorNumber(number);
}
void VekMainController::setMarkerThickness(float thickness)
{
    m_toolController->setMarkerThickness(thickness);
}
void VekMainController::beep()
{
    // This is the one ShellServices answer that does not go through the tool palette.
    QApplication::beep();
}

QString VekMainController::selectedFormat() const
{
    return formatPanel().selectedFormat();
}
int VekMainController::selectedFormatType() const
{
    return formatPanel().selectedFormatType();
}
int VekMainController::selectedFormatAlign() const
{
    return formatPanel().selectedFormatAlign();
}
AttributedString VekMainController::selectedFormatExample() const
{
    return formatPanel().selectedFormatExample();
}
RepeatKind VekMainController::selectedRepeatType() const
{
    return formatPanel().selectedRepeatType();
}
// Each grid answer reads the table option panel's current value at the moment of the call, so it
// changes as that panel is edited.
int VekMainController::gridCurrentColumnCount() const
{
    return tablePanel().gridCurrentColumnCount();
}
int VekMainController::gridCurrentRowCount() const
{
    return tablePanel().gridCurrentRowCount();
}
Color VekMainController::gridCurrentColor() const
{
    return tablePanel().gridCurrentColor();
}
int VekMainController::gridCurrentDrawLineH() const
{
    return tablePanel().gridCurrentDrawLineH();
}
int VekMainController::gridCurrentDrawLineV() const
{
    return tablePanel().gridCurrentDrawLineV();
}

void VekMainController::showToolOptionPanelFor(const VekObject &object, bool edit)
{
    auto *target = const_cast<VekObject *>(&object);   // the panels edit the object they show
    // Only grid and format objects have an option panel, and any other kind is ignored. Each panel
    // is given the object before show(), so it opens already holding that object's values.
    if (object.kind() == ObjectKind::Grid) {
        tablePanel().optionPanelGrid(target, edit);
        tablePanel().show();
    } else if (object.kind() == ObjectKind::Format) {
        formatPanel().optionPanelFormat(target, edit);
        formatPanel().show();
    }
}

void VekMainController::orderOutToolOptionPanelFor(const VekObject &object)
{
    // This hides the panel for the object's kind without checking which object the panel holds, so
    // any grid hides the table panel.
    if (object.kind() == ObjectKind::Grid)
        tablePanel().hide();
    else if (object.kind() == ObjectKind::Format)
        formatPanel().hide();
}

void VekMainController::setGridOutlets(VekObjGrid &table, int column, int row)
{
    // Forwards the table by address, together with a column and row index, to the table option
    // panel.
    tablePanel().setGridOutlets(&table, column, row);
}
