// The table's model: identifiers and records, geometry queries, the container setters with
// their undo, building a new grid, word counts, the plain text and the font statistics.
#include "model/vek_obj_grid.h"

#include "model/services/canvas_services.h"
#include "model/services/shell_services.h"
#include "model/text/grid_cell_editor.h"
#include "model/vek_obj_grid_keys.h"
#include "platform/text/layout_manager.h"

#include <algorithm>

namespace {

// The smallest number n from 0 up for which prefix + n is not in the order.
QString smallestFreeID(const QString &prefix, const QStringList &order)
{
    // Counts up from 0 and returns the first identifier not yet taken, so gaps are reused: with
    // the order "C0", "C2" the answer is "C1". The loop ends because the order is finite.
    for (int n = 0;; ++n) {
        const QString id = prefix + QString::number(n);
        if (!order.contains(id))
            return id;
    }
}

// Keeps only the dictionary records of a container (a file or a caller may hand anything).
PropertyList dictionaryOfRecords(const PropertyList &container)
{
    // The result is always a dictionary, even when the container is an array or absent; entries
    // whose value is not a dictionary are dropped.
    PropertyList result = PropertyList::dictionary();
    for (const auto &entry : container.entries())
        if (entry.second.isDictionary())
            result.insert(entry.first, entry.second);
    return result;
}

// A table stays on its page, is neither turned, skewed nor flipped, is not kept in the
// object-set palette and is edited in place.
ObjectTraits tableTraits()
{
    // Only these four traits differ from the defaults of ObjectTraits.
    ObjectTraits traits;
    traits.canRepeat = false;
    traits.canTransform = false;
    traits.canGoToObjMatrix = false;
    traits.isEditable = true;
    return traits;
}

}   // namespace

// The traits are fixed at construction, so every table carries the same ones.
VekObjGrid::VekObjGrid(Passkey key) : VekObject(key, tableTraits()) {}

VekObjGrid::~VekObjGrid() = default;

std::shared_ptr<VekObjGrid> VekObjGrid::create()
{
    // The colour and line switches come from the shell's current table options; columns and rows
    // are not built here but by setupOnCurrentCondition once the table has bounds.
    auto table = makeObject<VekObjGrid>();
    const ShellServices &shell = shellServices();
    table->m_gridColor = shell.gridCurrentColor();
    table->m_drawLineH = shell.gridCurrentDrawLineH();
    table->m_drawLineV = shell.gridCurrentDrawLineV();
    table->setNoShadow(true);
    table->setDrawsStroke(false);
    table->setNote(QStringLiteral("G"));
    return table;
}

QString VekObjGrid::newColumnID() const
{
    return smallestFreeID(QStringLiteral("C"), m_columnOrder);
}

QString VekObjGrid::newRowID() const
{
    return smallestFreeID(QStringLiteral("R"), m_rowOrder);
}

// ---- Container setters and undo ----

VekObjGrid::Snapshot VekObjGrid::snapshot() const
{
    // The editing cell and the editor's selection are saved only while an editor is open;
    // otherwise the snapshot holds an empty key and a default range.
    const bool open = m_cellEditor != nullptr;
    return {m_columns,
            m_rows,
            m_cells,
            m_columnOrder,
            m_rowOrder,
            m_selectedColumn,
            m_selectedRow,
            open ? m_editingCell : QString(),
            open ? m_cellEditor->selectedRange() : TextRange()};
}

void VekObjGrid::registerSnapshotUndo()
{
    // The snapshot is taken now and captured by value, so later changes to the containers do not
    // reach it.
    registerUndo([saved = snapshot()](VekObject &object) { static_cast<VekObjGrid &>(object).restoreSnapshot(saved); });
}

void VekObjGrid::restoreSnapshot(const Snapshot &saved)
{
    // The present state is registered first, so undoing this restore redoes the step. The open
    // cell's record is read before the containers are replaced, so it can be compared afterwards.
    registerSnapshotUndo();
    const PropertyList openRecord = cellItemWithID(m_editingCell);
    m_columns = saved.columns;
    m_rows = saved.rows;
    m_cells = saved.cells;
    m_columnOrder = saved.columnOrder;
    m_rowOrder = saved.rowOrder;
    // The saved selection is put back only while the canvas is editing this table; otherwise the
    // current selection is kept.
    if (vekView() && vekView()->editingObject().get() == this) {
        m_selectedColumn = saved.selectedColumn;
        m_selectedRow = saved.selectedRow;
    }
    // An open cell stays open and shows its record as it now is, with the selection it had
    // when the step was taken in it; a cell that no longer exists closes.
    if (m_cellEditor && positionOfCell(m_editingCell, nullptr, nullptr)) {
        // The editor is reloaded only when its cell's record changed, so an unchanged cell keeps
        // the editor's current state.
        if (cellItemWithID(m_editingCell) != openRecord)
            loadCellEditor();
        // The saved text selection applies only when the step was taken in the same cell that is
        // open now.
        if (saved.editingCell == m_editingCell)
            m_cellEditor->setSelectedRange(saved.editorSelection);
    }
    // Validation comes after the containers are replaced, since the restored orders may no longer
    // hold the selected positions or the edited cell.
    validateSelection();
    contentsDidChange();
    didChange();
    // Restored widths and heights move the resize and selection areas, so the cursor areas are
    // rebuilt while the table is being edited.
    if (CanvasServices *view = vekView(); view && view->editingObject().get() == this)
        view->resetCursorRects();
}

void VekObjGrid::setColumns(const PropertyList &columns, bool update)
{
    if (update)
        registerSnapshotUndo();
    m_columns = dictionaryOfRecords(columns);
    if (update)
        didChange();
}

void VekObjGrid::setColumnOrder(const QStringList &order, bool update)
{
    if (update)
        registerSnapshotUndo();
    // Without update the order is only stored and the selection is not checked against it; the
    // caller must keep the two consistent.
    m_columnOrder = order;
    if (update) {
        validateSelection();
        didChange();
    }
}

void VekObjGrid::setRows(const PropertyList &rows, bool update)
{
    if (update)
        registerSnapshotUndo();
    m_rows = dictionaryOfRecords(rows);
    if (update)
        didChange();
}

void VekObjGrid::setRowOrder(const QStringList &order, bool update)
{
    if (update)
        registerSnapshotUndo();
    m_rowOrder = order;
    if (update) {
        validateSelection();
        didChange();
    }
}

void VekObjGrid::setCells(const PropertyList &cells, bool update)
{
    if (update)
        registerSnapshotUndo();
    // Only the cell setter recounts words, because only cells hold text.
    m_cells = dictionaryOfRecords(cells);
    if (update) {
        didChange();
        contentsDidChange();
    }
}

void VekObjGrid::setGridColor(const Color &color)
{
    // Returning early on an equal colour keeps an empty step off the undo stack. The undo calls
    // this setter again, which registers the redo.
    if (color == m_gridColor)
        return;
    registerUndo([old = m_gridColor](VekObject &object) { static_cast<VekObjGrid &>(object).setGridColor(old); });
    m_gridColor = color;
    didChange();
}

void VekObjGrid::setDrawLineH(int flag)
{
    if (flag == m_drawLineH)
        return;
    registerUndo([old = m_drawLineH](VekObject &object) { static_cast<VekObjGrid &>(object).setDrawLineH(old); });
    m_drawLineH = flag;
    didChange();
}

void VekObjGrid::setDrawLineV(int flag)
{
    if (flag == m_drawLineV)
        return;
    registerUndo([old = m_drawLineV](VekObject &object) { static_cast<VekObjGrid &>(object).setDrawLineV(old); });
    m_drawLineV = flag;
    didChange();
}

void VekObjGrid::storeCellRecord(const QString &key, const PropertyList &record)
{
    // A record left without content goes: a cell has a record only while it has content.
    if (record.isDictionary() && record.count() > 0)
        m_cells.insert(key, record);
    else
        m_cells.remove(key);
}

// ---- Building the grid ----

void VekObjGrid::setupOnCurrentCondition()
{
    // Runs only on a table with no columns and no rows, so a table loaded from a file or a copy
    // keeps its grid.
    if (!m_columnOrder.isEmpty() || !m_rowOrder.isEmpty())
        return;
    const ShellServices &shell = shellServices();
    // The counts are held to 1..MaxGridLines: an option of 0 gives 1 and 5000 gives 1000.
    const int columnCount = std::clamp(shell.gridCurrentColumnCount(), 1, MaxGridLines);
    const int rowCount = std::clamp(shell.gridCurrentRowCount(), 1, MaxGridLines);
    // Each call sees the identifiers appended before it, so the columns become "C0", "C1", … and
    // the rows "R0", "R1", ….
    for (int i = 0; i < columnCount; ++i)
        m_columnOrder.append(newColumnID());
    for (int j = 0; j < rowCount; ++j)
        m_rowOrder.append(newRowID());
    // true spaces the columns and false the rows, sharing the bounds' width and height equally.
    spaceEvenly(true);
    spaceEvenly(false);
    contentsDidChange();
}

bool VekObjGrid::createWithEvent(const MouseEvent &event, CanvasServices *view)
{
    // A drag that does not give the table bounds aborts the creation before any grid is built.
    if (!dragOutBounds(*this, event, view))
        return false;
    setupOnCurrentCondition();
    return true;
}

void VekObjGrid::contentsDidChange()
{
    // The word count from before is needed to decide whether to notify. The font-statistics cache
    // is dropped on every call, even when the count stays the same.
    const int before = wordCount();
    m_textRunInfo = PropertyList();
    // With no cells the count becomes 0 and no notification is posted.
    if (m_cells.count() == 0) {
        setWordCount(0);
        return;
    }
    int words = 0;
    for (const auto &entry : m_cells.entries())
        if (const auto text = textOfCell(entry.first); text && !text->isEmpty())
            words += ::wordCount(text->string());
    if (words != before) {
        setWordCount(words);
        postNotification(VekObjectWordcountDidChangeNotification);
    }
}

// ---- Geometry ----

Rect VekObjGrid::rectOfGridColumn(int position) const
{
    // The stored origin is relative to the bounds: with bounds starting at x 100, originX 30 and
    // width 50 the column covers x 130 to 180 over the table's full height.
    if (position < 0 || position >= m_columnOrder.size())
        return {};
    const PropertyList record = m_columns.value(m_columnOrder[position]);
    if (!record.isDictionary())
        return {};
    return {m_bounds.minX() + record.value(OriginXKey).floatValue(), m_bounds.minY(),
            record.value(WidthKey).floatValue(), m_bounds.height()};
}

Rect VekObjGrid::rectOfGridRow(int position) const
{
    if (position < 0 || position >= m_rowOrder.size())
        return {};
    const PropertyList record = m_rows.value(m_rowOrder[position]);
    if (!record.isDictionary())
        return {};
    return {m_bounds.minX(), m_bounds.minY() + record.value(OriginYKey).floatValue(), m_bounds.width(),
            record.value(HeightKey).floatValue()};
}

Rect VekObjGrid::cellFrameOfColumn(int column, int row) const
{
    // A cell is where its column strip and row strip cross; an invalid position gives a zero strip
    // and so an empty frame.
    return intersectionRect(rectOfGridColumn(column), rectOfGridRow(row));
}

int VekObjGrid::columnAtPoint(Point p) const
{
    for (int i = 0; i < m_columnOrder.size(); ++i)
        if (pointInRect(p, rectOfGridColumn(i)))
            return i;
    return -1;
}

int VekObjGrid::rowAtPoint(Point p) const
{
    for (int j = 0; j < m_rowOrder.size(); ++j)
        if (pointInRect(p, rectOfGridRow(j)))
            return j;
    return -1;
}

// ---- Cells ----

QString VekObjGrid::cellIDOfColumn(int column, int row) const
{
    // The key is the two identifiers joined, such as "C3" and "R12" giving "C3R12".
    if (column < 0 || row < 0 || column >= m_columnOrder.size() || row >= m_rowOrder.size())
        return {};
    return m_columnOrder[column] + m_rowOrder[row];
}

bool VekObjGrid::positionOfCell(const QString &key, int *column, int *row) const
{
    // Column identifiers hold no "R", so the row identifier starts at the first one.
    const qsizetype split = key.indexOf(u'R');
    // split is -1 when the key holds no "R" and 0 when the column part is empty. For "C3R12" split
    // is 2, so "C3" and "R12" are looked up in the orders.
    if (split <= 0)
        return false;
    const int c = int(m_columnOrder.indexOf(key.left(split)));
    const int r = int(m_rowOrder.indexOf(key.mid(split)));
    if (c < 0 || r < 0)
        return false;
    if (column)
        *column = c;
    if (row)
        *row = r;
    return true;
}

PropertyList VekObjGrid::cellItemWithID(const QString &key) const
{
    // An empty key, as when no cell is open, gives an absent record without a lookup.
    return key.isEmpty() ? PropertyList() : m_cells.value(key);
}

std::optional<AttributedString> VekObjGrid::textOfCell(const QString &key) const
{
    return textOfCellRecord(cellItemWithID(key));
}

std::optional<AttributedString> VekObjGrid::textOfColumn(int column, int row) const
{
    return textOfCell(cellIDOfColumn(column, row));
}

std::optional<AttributedString> VekObjGrid::tableToString() const
{
    // The text is built only when the table has rows, columns and at least one cell record.
    if (m_rowOrder.isEmpty() || m_columnOrder.isEmpty() || m_cells.count() == 0)
        return std::nullopt;
    AttributedString result;
    // An empty cell adds nothing but its separators: a 2×2 table with only the top-left cell "a"
    // gives "a\t\n\t".
    for (int j = 0; j < m_rowOrder.size(); ++j) {
        if (j > 0)
            result.append(AttributedString(QStringLiteral("\n")));
        for (int i = 0; i < m_columnOrder.size(); ++i) {
            if (i > 0)
                result.append(AttributedString(QStringLiteral("\t")));
            if (const auto text = textOfColumn(i, j); text && !text->isEmpty())
                result.append(*text);
        }
    }
    return result;
}

PropertyList VekObjGrid::textInfo()
{
    // An absent cache means the statistics have not been computed since contentsDidChange dropped
    // them. An absent result is not stored, so a table without text recomputes on each call.
    if (m_cells.count() == 0)
        return {};
    if (!m_textRunInfo.isAbsent())
        return m_textRunInfo;
    PropertyList rows = PropertyList::array();
    for (const auto &entry : m_cells.entries()) {
        const auto text = textOfCell(entry.first);
        if (!text || text->isEmpty())
            continue;
        const PropertyList cellRows = getTextInfoArrayFor(*text, entry.first);
        for (const PropertyList &row : cellRows.elements())
            rows.append(row);
    }
    if (rows.count() == 0)
        return {};
    m_textRunInfo = rows;
    return rows;
}

void VekObjGrid::beep() const
{
    // The beep is delegated to the shell, which the structure commands use to refuse an action.
    shellServices().beep();
}
