// The table's structure commands: borders, adding, inserting and deleting columns and rows,
// equal sizes, moving the selected column or row, resizing by dragging a border, and
// copying, pasting and deleting a column or row of cells.
//
// Every command that changes records registers one snapshot of the containers for undo
// (whose undo registers the redo), so undoing gives back the records, orders and cell
// texts exactly; bounds changes register their own step through setBounds.
#include "model/services/canvas_services.h"
#include "model/services/shell_services.h"
#include "model/text/grid_cell_editor.h"
#include "model/vek_obj_grid.h"
#include "model/vek_obj_grid_keys.h"
#include "platform/foundation/notification_center.h"
#include "platform/text/rtf.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The platform's key codes of the arrow keys.
constexpr char16_t UpArrow = 0xF700, DownArrow = 0xF701, LeftArrow = 0xF702, RightArrow = 0xF703;
constexpr float DefaultColumnWidth = 50.0f;
constexpr float DefaultRowHeight = 16.0f;

// The names of one axis's keys and its default size, so that columns and rows share their code.
struct Axis {
    const QString &origin;
    const QString &size;
    float defaultSize;
};
const Axis ColumnAxis{OriginXKey, WidthKey, DefaultColumnWidth};
const Axis RowAxis{OriginYKey, HeightKey, DefaultRowHeight};

}   // namespace

// ---- Keys and edit commands while editing ----

bool VekObjGrid::keyDownWhileEditing(QChar character, unsigned, CanvasServices *)
{
    // Left and right arrows move the selected column, up and down move the selected row; any other
    // key returns false so that it is handled elsewhere.
    switch (character.unicode()) {
    case UpArrow: moveSelectionUp(); return true;
    case DownArrow: moveSelectionDown(); return true;
    case LeftArrow: moveSelectionLeft(); return true;
    case RightArrow: moveSelectionRight(); return true;
    default: return false;
    }
}

// With a cell editor open, the key deletes text in that cell; otherwise it removes the selected
// column, row or picked cells. It reports the key as handled in both cases.
bool VekObjGrid::deleteWhileEditing(CanvasServices *)
{
    if (m_cellEditor)
        m_cellEditor->deleteBackward();
    else
        deleteSelection();
    return true;
}

bool VekObjGrid::copyWhileEditing(CanvasServices *)
{
    if (m_cellEditor)
        m_cellEditor->copy();
    else
        copyCells();
    return true;
}

bool VekObjGrid::pasteWhileEditing(CanvasServices *)
{
    if (m_cellEditor)
        m_cellEditor->paste();
    else
        pasteCells();
    return true;
}

// ---- Borders ----

int VekObjGrid::lineTypeFor(int side) const
{
    // A selected column wins over a selected row. For a column, side 0 reads the left line and any
    // other side reads the right line. For a row, side 2 reads the top line and any other side
    // reads the bottom line. A column index with no record falls through to the row check, and
    // with nothing selected the result is 0.
    if (m_selectedColumn >= 0 && m_selectedColumn < numberOfGridColumns()
        && m_columns.contains(m_columnOrder[m_selectedColumn]))
        return m_columns.value(m_columnOrder[m_selectedColumn]).value(side != 0 ? LineRKey : LineLKey).intValue();
    if (m_selectedRow >= 0 && m_selectedRow < numberOfGridRows())
        return m_rows.value(m_rowOrder[m_selectedRow]).value(side == 2 ? LineTKey : LineBKey).intValue();
    return 0;
}

void VekObjGrid::setLineType(int type, int side)
{
    // Sides 0 to 3 stand for left, right, top and bottom; sides 0 and 1 act on the selected
    // column, sides 2 and 3 on the selected row.
    const bool column = side == 0 || side == 1;
    const int position = column ? m_selectedColumn : m_selectedRow;
    const QStringList &order = column ? m_columnOrder : m_rowOrder;
    if (side < 0 || side > 3 || position < 0 || position >= order.size())
        return;
    PropertyList &records = column ? m_columns : m_rows;
    PropertyList record = records.value(order[position]);
    // A line without a record only gets one for type 1. Any other type on such a line returns
    // before the undo step, so nothing is registered.
    if (record.isAbsent()) {
        if (type != 1)
            return;
        record = PropertyList::dictionary();
    }
    static const QString sideKeys[] = {LineLKey, LineRKey, LineTKey, LineBKey};
    registerSnapshotUndo();
    // Type 0 removes the side's key rather than storing a zero.
    if (type == 0)
        record.remove(sideKeys[side]);
    else
        record.insert(sideKeys[side], PropertyList::fromInt(type));
    records.insert(order[position], record);
    didChange();
}

// ---- Counts ----

void VekObjGrid::setNumberOfGridColumns(int count)
{
    setNumberOfGridLines(true, count);
}
void VekObjGrid::setNumberOfGridRows(int count)
{
    setNumberOfGridLines(false, count);
}

void VekObjGrid::setNumberOfGridLines(bool columnsAxis, int count)
{
    // A count below 1 beeps, and a count above MaxGridLines is clipped to it. For example, with 3
    // columns a count of 5 adds 2 columns and a count of 1 deletes 2. An equal count returns
    // before registering undo.
    if (count < 1) {
        beep();
        return;
    }
    count = std::min(count, MaxGridLines);
    const int current = int((columnsAxis ? m_columnOrder : m_rowOrder).size());
    if (count == current)
        return;
    registerSnapshotUndo();
    if (count > current)
        addOrInsertLines(columnsAxis, count - current);
    else
        deleteLinesTill(columnsAxis, count);
    // Cursor rects are only reset when this grid is the object the view is editing.
    if (CanvasServices *view = vekView(); view && view->editingObject().get() == this)
        view->resetCursorRects();
}

void VekObjGrid::addOrInsertLines(bool columnsAxis, int number)
{
    QStringList &order = columnsAxis ? m_columnOrder : m_rowOrder;
    PropertyList &records = columnsAxis ? m_columns : m_rows;
    const Axis &axis = columnsAxis ? ColumnAxis : RowAxis;
    int &selected = columnsAxis ? m_selectedColumn : m_selectedRow;
    // The number is clipped so the total never passes MaxGridLines; when the axis is already full,
    // nothing is added.
    number = std::clamp(number, 0, MaxGridLines - int(order.size()));
    if (number == 0)
        return;
    // With a line selected, new lines go before it, starting at its origin and using its size.
    // Otherwise they are appended after the last line using its size, or the axis default when
    // there is no dictionary to copy.
    const bool inserting = selected >= 0 && selected < order.size();
    PropertyList reference;
    float start = 0;
    if (inserting) {
        reference = records.value(order[selected]);
        start = reference.value(axis.origin).floatValue();
    } else if (!order.isEmpty()) {
        reference = records.value(order.last());
        start = reference.value(axis.origin).floatValue() + reference.value(axis.size).floatValue();
    }
    const float size = reference.isDictionary() ? reference.value(axis.size).floatValue() : axis.defaultSize;
    for (int m = 0; m < number; ++m) {
        const QString id = columnsAxis ? newColumnID() : newRowID();
        // Origins are floored plus 0.5. For example, appending two columns after a column at
        // origin 10.5 with width 40 gives start 50.5 and origins floor(50.5)+0.5 = 50.5 and
        // floor(90.5)+0.5 = 90.5.
        records.insert(id, gridRecord(axis.origin, std::floor(float(m) * size + start) + 0.5f, axis.size, size));
        // In the order of their edges, so that positions and places agree.
        if (inserting)
            order.insert(selected + m, id);
        else
            order.append(id);
    }
    // The selection index moves past the new lines so it still names the same line, and that line
    // and every later one shift by number times size. For example, inserting one line at selection
    // 2 puts the new line at 2 and moves the selection to 3.
    if (inserting) {
        selected += number;
        shiftOrigins(columnsAxis, selected, float(number) * size);
    }
    // The table grows along the axis by exactly the space the new lines take, through setBounds's
    // own undo step.
    Rect bounds = m_bounds;
    (columnsAxis ? bounds.size.width : bounds.size.height) += float(number) * size;
    setBounds(bounds);
    validateSelection();
    // Rows added while the table is read, or outside a document, go unreported.
    if (columnsAxis || (!isLoadingPropertyList() && m_document))
        NotificationCenter::defaultCenter().postNotificationName(VekObjGridCellSelectionDidChangeNotification, this);
}

void VekObjGrid::shiftOrigins(bool columnsAxis, int from, float delta)
{
    const Axis &axis = columnsAxis ? ColumnAxis : RowAxis;
    const QStringList &order = columnsAxis ? m_columnOrder : m_rowOrder;
    PropertyList &records = columnsAxis ? m_columns : m_rows;
    // A negative start is treated as 0, and lines whose record is not a dictionary keep their
    // origin.
    for (int i = std::max(from, 0); i < order.size(); ++i) {
        const PropertyList record = records.value(order[i]);
        if (record.isDictionary())
            records.insert(order[i], withFloat(record, axis.origin, record.value(axis.origin).floatValue() + delta));
    }
}

void VekObjGrid::deleteLinesTill(bool columnsAxis, int count)
{
    QStringList &order = columnsAxis ? m_columnOrder : m_rowOrder;
    PropertyList &records = columnsAxis ? m_columns : m_rows;
    const Axis &axis = columnsAxis ? ColumnAxis : RowAxis;
    const int &selected = columnsAxis ? m_selectedColumn : m_selectedRow;
    const QStringList &crossOrder = columnsAxis ? m_rowOrder : m_columnOrder;
    // The picked cells are dropped first, since deleted lines can take their keys with them.
    count = std::max(count, 0);
    m_multipleCellSelection.clear();
    m_hasPickedSet = false;
    float removed = 0;
    const bool hadSelection = selected >= 0 && selected < order.size();
    while (order.size() > count) {
        // The selected index is removed while it is in range, and the last line otherwise. After
        // each removal the same index names the following line. For example, with 5 columns,
        // selection 1 and a count of 3, the lines first at indexes 1 and 2 go.
        const bool hasSelected = selected >= 0 && selected < order.size();
        const int victim = hasSelected ? selected : int(order.size()) - 1;
        const QString id = order[victim];
        removed += records.value(id).value(axis.size).floatValue();
        for (const QString &other : crossOrder)
            m_cells.remove(columnsAxis ? id + other : other + id);
        records.remove(id);
        order.removeAt(victim);
    }
    // Lines after a deleted block move back by the summed sizes. When the block ran to the end, or
    // nothing was selected, no line follows it.
    if (hadSelection && selected < order.size())
        shiftOrigins(columnsAxis, selected, -removed);
    Rect bounds = m_bounds;
    float &extent = columnsAxis ? bounds.size.width : bounds.size.height;
    // The extent is held at 1 point or more, even when the removed sizes exceed it.
    extent = std::max(extent - removed, 1.0f);
    validateSelection();
    setBounds(bounds);
    validateSelection();
    contentsDidChange();
}

// ---- Equal sizes ----

void VekObjGrid::setAllColumnsSameWidth()
{
    setAllLinesSameSize(true);
}
void VekObjGrid::setAllRowsSameHeight()
{
    setAllLinesSameSize(false);
}

void VekObjGrid::setAllLinesSameSize(bool columnsAxis)
{
    // An axis with no lines returns before any undo step.
    if ((columnsAxis ? m_columnOrder : m_rowOrder).isEmpty())
        return;
    registerSnapshotUndo();
    spaceEvenly(columnsAxis);
    validateSelection();
    didChange();
}

void VekObjGrid::spaceEvenly(bool columnsAxis)
{
    const QStringList &order = columnsAxis ? m_columnOrder : m_rowOrder;
    PropertyList &records = columnsAxis ? m_columns : m_rows;
    const Axis &axis = columnsAxis ? ColumnAxis : RowAxis;
    // Each line gets the table's extent divided by the count. For example, a width of 100 over 3
    // columns gives 33.33 each, with origins 0.5, 33.5 and 66.5.
    const float size = (columnsAxis ? m_bounds.width() : m_bounds.height()) / float(order.size());
    for (int i = 0; i < order.size(); ++i)
        records.insert(order[i], gridRecord(axis.origin, std::floor(float(i) * size) + 0.5f, axis.size, size));
}

// ---- Moving the selected column or row ----

void VekObjGrid::moveSelectionLeft()
{
    moveSelection(true, -1);
}
void VekObjGrid::moveSelectionRight()
{
    moveSelection(true, 1);
}
void VekObjGrid::moveSelectionUp()
{
    moveSelection(false, -1);
}
void VekObjGrid::moveSelectionDown()
{
    moveSelection(false, 1);
}

void VekObjGrid::moveSelection(bool columnsAxis, int direction)
{
    QStringList &order = columnsAxis ? m_columnOrder : m_rowOrder;
    PropertyList &records = columnsAxis ? m_columns : m_rows;
    const Axis &axis = columnsAxis ? ColumnAxis : RowAxis;
    int &selected = columnsAxis ? m_selectedColumn : m_selectedRow;
    const int neighbour = selected + direction;
    // The move beeps without changing anything when no line is selected or when the neighbour
    // would fall outside the order.
    if (selected < 0 || selected >= order.size() || neighbour < 0 || neighbour >= order.size()) {
        beep();
        return;
    }
    const int first = std::min(selected, neighbour);
    const PropertyList leading = records.value(order[first]);
    const PropertyList trailing = records.value(order[first + 1]);
    if (!leading.isDictionary() || !trailing.isDictionary()) {
        beep();
        return;
    }
    registerSnapshotUndo();
    // The pair keeps its outer edges: the trailing one now starts where the pair started.
    const float start = leading.value(axis.origin).floatValue();
    records.insert(order[first + 1], withFloat(trailing, axis.origin, start));
    records.insert(order[first], withFloat(leading, axis.origin, start + trailing.value(axis.size).floatValue()));
    order.swapItemsAt(first, first + 1);
    // The selection follows the moved line to its new place.
    selected = neighbour;
    validateSelection();
    didChange();
}

// ---- Resizing by mouse ----

void VekObjGrid::changeColumnWidth(const MouseEvent &event, CanvasServices *view)
{
    trackBorder(true, event, view);
}

void VekObjGrid::changeRowHeight(const MouseEvent &event, CanvasServices *view)
{
    trackBorder(false, event, view);
}

void VekObjGrid::trackBorder(bool columnsAxis, const MouseEvent &event, CanvasServices *view)
{
    if (!view)
        return;
    // The starting point fixes the line being dragged; every later size is measured from this
    // point and from the line's size at the start.
    const Point start = view->convertPointFromWindow(event.locationInWindow);
    const int position = columnsAxis ? columnAtPoint(start) : rowAtPoint(start);
    const QStringList &order = columnsAxis ? m_columnOrder : m_rowOrder;
    const PropertyList &records = columnsAxis ? m_columns : m_rows;
    const Axis &axis = columnsAxis ? ColumnAxis : RowAxis;
    // A press outside every line, or on a line without a dictionary record, does nothing.
    if (position < 0 || !records.value(order[position]).isDictionary())
        return;
    const PropertyList record = records.value(order[position]);
    const float size0 = record.value(axis.size).floatValue();
    const PropertyList next = position + 1 < order.size() ? records.value(order[position + 1]) : PropertyList();
    // A column with a right neighbour takes its width from it; any other line grows the table.
    const bool takesFromNeighbour = columnsAxis && next.isDictionary();
    // Rows have no upper limit. A column with a neighbour may grow until that neighbour has about
    // 1 point left: width 40 beside a neighbour of 25.6 gives 40 + 25 - 1 = 64. The last column
    // may reach the view's right edge.
    float limit = std::numeric_limits<float>::max();
    if (columnsAxis)
        limit = takesFromNeighbour ? size0 + std::floor(next.value(WidthKey).floatValue()) - 1.0f
                                   : view->bounds().width() - record.value(OriginXKey).floatValue();
    limit = std::max(limit, 1.0f);
    // Each step of the drag starts again from this snapshot and these bounds, so changes do not
    // build up across events.
    const Snapshot before = snapshot();
    const Rect bounds0 = m_bounds;
    // The bounds change with the drag as one undoable change at its end.
    if (!takesFromNeighbour)
        startBoundsManipulation();

    // The border follows the pointer, held between 1 point and the limit; the table shows
    // each size at once, with the line's outline over it.
    float size = size0;
    // The loop takes drag and mouse-up events straight from the view's event source until the
    // button goes up.
    for (MouseEvent e = event;;) {
        e = view->eventSource().nextEvent(DragOrUpMask);
        view->autoscroll(e);
        if (e.type == EventType::LeftMouseUp)
            break;
        const Point p = view->convertPointFromWindow(e.locationInWindow);
        // For example, a size of 40 dragged 15 points gives 55, which is held between 1 and the
        // limit.
        const float wanted = std::clamp(size0 + (columnsAxis ? p.x - start.x : p.y - start.y), 1.0f, limit);
        if (wanted == size)
            continue;
        size = wanted;
        // The area covering the old outline and drawing is saved before the resize, so the redraw
        // clears what is left of the previous size.
        const Rect old = insetRect(unionRect(drawingBounds(), m_temporalBP ? m_temporalBP->bounds() : Rect()), -3, -3);
        resizeLine(columnsAxis, position, size - size0, before, bounds0);
        m_temporalBP = BezierPath::bezierPathWithRect(columnsAxis ? rectOfGridColumn(position)
                                                                  : rectOfGridRow(position));
        view->setNeedsDisplayInRect(unionRect(old, insetRect(drawingBounds(), -3, -3)));
    }
    // The last outline is redrawn away after the drag ends.
    if (m_temporalBP)
        view->setNeedsDisplayInRect(insetRect(m_temporalBP->bounds(), -3, -3));
    m_temporalBP.reset();
    // A drag that ends at its starting size registers no undo step.
    if (size != size0)
        // The records' change is undone with the bounds, never leaving lines outside the table.
        registerUndo([before](VekObject &object) { static_cast<VekObjGrid &>(object).restoreSnapshot(before); });
    if (!takesFromNeighbour)
        stopBoundsManipulation();
    view->resetCursorRects();
}

void VekObjGrid::resizeLine(bool columnsAxis, int position, float change, const Snapshot &before, const Rect &bounds0)
{
    const QStringList &order = columnsAxis ? m_columnOrder : m_rowOrder;
    PropertyList &records = columnsAxis ? m_columns : m_rows;
    const Axis &axis = columnsAxis ? ColumnAxis : RowAxis;
    // The axis's records are reset from the snapshot before the change is applied, so the change
    // is the total offset from the start of the drag.
    records = columnsAxis ? before.columns : before.rows;
    const PropertyList record = records.value(order[position]);
    records.insert(order[position], withFloat(record, axis.size, record.value(axis.size).floatValue() + change));
    const PropertyList next = position + 1 < order.size() ? records.value(order[position + 1]) : PropertyList();
    Rect bounds = bounds0;
    if (columnsAxis && next.isDictionary()) {
        // The neighbour gives up what the column takes, so the table keeps its width.
        const PropertyList neighbour = withFloat(next, OriginXKey, next.value(OriginXKey).floatValue() + change);
        // For example, a column growing by 15 next to a neighbour at origin 50 with width 30
        // leaves the neighbour at origin 65 with width 15.
        records.insert(order[position + 1], withFloat(neighbour, WidthKey, next.value(WidthKey).floatValue() - change));
    } else {
        // The rows below move with the edge, and the table grows by the change.
        if (!columnsAxis)
            shiftOrigins(false, position + 1, change);
        (columnsAxis ? bounds.size.width : bounds.size.height) += change;
    }
    setBounds(bounds);
    validateSelection();
    didChange();
}

// ---- Copy, paste and delete of cells ----

void VekObjGrid::copyCells()
{
    // Both copies are cleared, so a paste only acts on the axis of the latest copy. A selected
    // column wins over a selected row.
    m_copiedColumn.clear();
    m_copiedRow.clear();
    std::vector<PropertyList> *copied = nullptr;
    QStringList keys;
    if (m_selectedColumn >= 0 && m_selectedColumn < numberOfGridColumns()) {
        copied = &m_copiedColumn;
        for (int j = 0; j < numberOfGridRows(); ++j)
            keys.append(cellIDOfColumn(m_selectedColumn, j));
    } else if (m_selectedRow >= 0 && m_selectedRow < numberOfGridRows()) {
        copied = &m_copiedRow;
        for (int i = 0; i < numberOfGridColumns(); ++i)
            keys.append(cellIDOfColumn(i, m_selectedRow));
    } else {
        return;
    }
    AttributedString joined;
    bool first = true;
    for (const QString &key : keys) {
        const auto text = textOfCell(key);
        // Each position keeps one entry, which lets a paste put each cell back at the same place
        // along the line.
        if (text && !text->isEmpty()) {
            copied->push_back(cellItemWithID(key));
            if (!first)
                joined.append(AttributedString(QStringLiteral(", ")));
            joined.append(*text);
            first = false;
        } else {
            // A cell with only a background is copied as empty.
            copied->push_back(PropertyList::dictionary());
        }
    }
    // When no cell has text, the clipboard is left unchanged, but the copied line is still kept
    // for pasting.
    if (joined.isEmpty())
        return;
    // A grid's own clipboard is used when set, otherwise the system one. It receives the cell
    // texts joined with ", " as both RTF and plain text.
    TextClipboard &clipboard = m_clipboard ? *m_clipboard : TextClipboard::system();
    clipboard.setData(
        {{RTFMimeType, RTFFromRange(joined, {0, joined.length()})}, {PlainTextMimeType, joined.string().toUtf8()}});
}

void VekObjGrid::pasteCells()
{
    QStringList keys;
    const std::vector<PropertyList> *copied = nullptr;
    // A copied column is pasted only into a selected column, and a copied row only into a selected
    // row.
    if (m_selectedColumn >= 0 && m_selectedColumn < numberOfGridColumns() && !m_copiedColumn.empty()) {
        copied = &m_copiedColumn;
        for (int j = 0; j < numberOfGridRows(); ++j)
            keys.append(cellIDOfColumn(m_selectedColumn, j));
    } else if (m_selectedRow >= 0 && m_selectedRow < numberOfGridRows() && !m_copiedRow.empty()) {
        copied = &m_copiedRow;
        for (int i = 0; i < numberOfGridColumns(); ++i)
            keys.append(cellIDOfColumn(i, m_selectedRow));
    } else {
        return;
    }
    registerSnapshotUndo();
    // Only as many cells as both lines hold are written. For example, a copied column of 5 cells
    // pasted into a column of 3 rows writes the first 3.
    const qsizetype count = std::min(keys.size(), qsizetype(copied->size()));
    for (qsizetype k = 0; k < count; ++k)
        storeCellRecord(keys[k], (*copied)[size_t(k)]);
    didChange();
    contentsDidChange();
}

void VekObjGrid::deleteSelection()
{
    // Lowering the count by one deletes the selected line, because deleteLinesTill removes the
    // selected index first. With a single line left the count check beeps instead.
    if (m_selectedColumn >= 0 && m_selectedColumn < numberOfGridColumns())
        setNumberOfGridColumns(numberOfGridColumns() - 1);
    else if (m_selectedRow >= 0 && m_selectedRow < numberOfGridRows())
        setNumberOfGridRows(numberOfGridRows() - 1);
    // A line deletion that goes ahead clears the picked cells in deleteLinesTill, so this step
    // then finds none to remove.
    if (m_multipleCellSelection.isEmpty())
        return;
    // Removing the picked cells' contents is a step of its own that can be undone.
    registerSnapshotUndo();
    for (const QString &key : std::as_const(m_multipleCellSelection))
        m_cells.remove(key);
    didChange();
    contentsDidChange();
}
