// Editing a table in place: starting and ending, selecting a column, a row or picked cells
// with the mouse, the cell editor with its Tab walk, and the cell commands.
//
// Cells are addressed by key everywhere (the pick, the edited cell, the Tab walk), so that
// a cell keeps its content, its pick and its mark when columns or rows move. Keys that no
// longer name a cell of the table are ignored rather than given records.
#include "model/services/canvas_services.h"
#include "model/services/shell_services.h"
#include "model/text/grid_cell_editor.h"
#include "model/vek_obj_grid.h"
#include "model/vek_obj_grid_keys.h"
#include "platform/foundation/archiving.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/undo_manager.h"
#include "platform/text/font_registry.h"
#include "platform/text/rtf.h"
#include "toolkit/color_shows.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {

// Width of the active strips. Each row has one at its bottom edge and each column one at its right
// edge for resizing. Strips along the top of the first row and the left of the first column select
// a column or row.
constexpr float StripWidth = 2.0f;
// A cell opens for typing only when it is wider and taller than this. A 2×10 cell does not open.
constexpr float MinimumOpenableSide = 2.0f;

QString userFontName()
{
    const auto font = shellServices().vekDefaultUserFont();
    // Falls back to Helvetica when the shell has no default user font.
    return font ? font->name : QStringLiteral("Helvetica");
}

QByteArray rtfOf(const AttributedString &text)
{
    // Turns the whole text into RTF, the form that cell records keep under CellTextKey.
    return RTFFromRange(text, {0, text.length()});
}

// The cell editor lies inside the cell's lines, so that they stay drawn while it is open.
Rect editorFrameIn(const Rect &cell)
{
    return insetRect(cell, 0.5f, 0.5f);
}

int alignmentAtStart(const AttributedString &text)
{
    // Reads the first character's paragraph alignment and gives 0 when it has no paragraph style.
    // This value is stored beside the text as the cell's alignment.
    const auto &style = text.attributesAt(0).paragraphStyle;
    return style ? int(style->alignment) : 0;
}

}   // namespace

// ---- Starting and ending ----

void VekObjGrid::startEditingWithEvent(const MouseEvent &event, CanvasServices *view)
{
    if (!view)
        return;
    // Shows the options panel and makes the table the editing object with no text editor. Cursor
    // areas are reset last so that they reflect the editing areas.
    shellServices().showToolOptionPanelFor(*this, true);
    view->setEditingObject(shared_from_this(), nullptr);
    // A double-click on a cell opens it for typing at once.
    if (event.clickCount > 1)
        updateCellWith(event, view);
    view->resetCursorRects();
}

void VekObjGrid::endEditingInView(CanvasServices *view)
{
    // Does nothing unless this table is the view's current editing object. It then clears the
    // editor, the picks, the open-cell flag, and the column and row selection together.
    if (!view || view->editingObject().get() != this)
        return;
    endCellEditing();
    m_multipleCellSelection.clear();
    m_hasPickedSet = false;
    m_haveSelection = false;
    clearColumnAndRowSelection();
    view->setEditingObject(nullptr, nullptr);
    view->resetCursorRects();
    shellServices().orderOutToolOptionPanelFor(*this);
    didChange();
}

// Brings stored selection state back in line after columns or rows change. It drops a column or
// row position that is past the count or has an empty rectangle. It refreshes the remembered
// rectangles and removes picks that name no cell. Finally it either closes the editor or refits it
// to its cell.
void VekObjGrid::validateSelection()
{
    if (m_selectedColumn >= numberOfGridColumns() || rectOfGridColumn(m_selectedColumn).isEmpty()) {
        m_selectedColumn = -1;
        m_selectedColumnRect = {};
    } else {
        m_selectedColumnRect = rectOfGridColumn(m_selectedColumn);
    }
    if (m_selectedRow >= numberOfGridRows() || rectOfGridRow(m_selectedRow).isEmpty()) {
        m_selectedRow = -1;
        m_selectedRowRect = {};
    } else {
        m_selectedRowRect = rectOfGridRow(m_selectedRow);
    }
    m_multipleCellSelection.removeIf([this](const QString &key) { return !positionOfCell(key, nullptr, nullptr); });
    if (m_cellEditor && !positionOfCell(m_editingCell, nullptr, nullptr))
        endCellEditing();
    else if (m_cellEditor) {
        int column = -1, row = -1;
        positionOfCell(m_editingCell, &column, &row);
        const Rect frame = editorFrameIn(cellFrameOfColumn(column, row));
        m_cellEditor->setFrame(frame);
        // The container keeps the 1.0e6 height used when the editor opened, so only the new width
        // changes the wrapping.
        m_cellEditor->textContainer().setContainerSize({frame.width(), 1.0e6f});
    }
}

// ---- Cursor areas and clicks ----

std::vector<CursorRect> VekObjGrid::borderCursorRects() const
{
    std::vector<CursorRect> areas;
    for (int j = 0; j < numberOfGridRows(); ++j) {
        const Rect r = rectOfGridRow(j);
        // For example, a row rectangle at (10, 20) that is 100 wide and 30 high gives a strip at
        // (10, 48), 100 by 2.
        if (!r.isEmpty())
            areas.push_back({Rect(r.minX(), r.maxY() - StripWidth, r.width(), StripWidth), CursorKind::ResizeUpDown});
    }
    for (int i = 0; i < numberOfGridColumns(); ++i) {
        const Rect c = rectOfGridColumn(i);
        if (!c.isEmpty())
            areas.push_back(
                {Rect(c.maxX() - StripWidth, c.minY(), StripWidth, c.height()), CursorKind::ResizeLeftRight});
    }
    return areas;
}

CursorKind VekObjGrid::borderAtPoint(Point p) const
{
    // Row strips are listed first, so where a row's bottom strip crosses a column's right strip,
    // the up-down cursor wins.
    for (const CursorRect &area : borderCursorRects())
        if (pointInRect(p, area.rect))
            return area.cursor;
    return CursorKind::Arrow;
}

std::vector<CursorRect> VekObjGrid::editingCursorRects(unsigned, const CanvasServices *) const
{
    // Border strips come before the select strips, so resizing wins where they overlap at the
    // first row's top or the first column's left.
    std::vector<CursorRect> areas = borderCursorRects();
    if (const Rect first = rectOfGridRow(0); !first.isEmpty())
        areas.push_back({Rect(first.minX(), first.minY(), first.width(), StripWidth), CursorKind::SelectColumn});
    if (const Rect first = rectOfGridColumn(0); !first.isEmpty())
        areas.push_back({Rect(first.minX(), first.minY(), StripWidth, first.height()), CursorKind::SelectRow});
    return areas;
}

CursorKind VekObjGrid::cursorAtPoint(Point p) const
{
    for (const CursorRect &area : editingCursorRects(0, nullptr))
        if (pointInRect(p, area.rect))
            return area.cursor;
    return CursorKind::Arrow;
}

void VekObjGrid::editWithEvent(const MouseEvent &event, CanvasServices *view)
{
    if (!view)
        return;
    const Point p = view->convertPointFromWindow(event.locationInWindow);
    // Inside the open editor the click places the insertion point, whatever area it is in.
    if (m_cellEditor && pointInRect(p, m_cellEditor->frame())) {
        editWithEventCursor(event, view, CursorKind::Arrow);
        return;
    }
    const CursorKind cursor = cursorAtPoint(p);
    if (cursor == CursorKind::ResizeLeftRight)
        changeColumnWidth(event, view);
    else if (cursor == CursorKind::ResizeUpDown)
        changeRowHeight(event, view);
    else
        editWithEventCursor(event, view, cursor);
}

void VekObjGrid::editWithEventCursor(const MouseEvent &event, CanvasServices *view, CursorKind cursor)
{
    if (!view)
        return;
    const Point p = view->convertPointFromWindow(event.locationInWindow);
    // A plain click drops the picks and any column or row selection. It then selects a column or
    // row, passes the click to the open editor, or opens the clicked cell. Command or Shift
    // toggles picks instead.
    if (!(event.modifierFlags & (CommandKeyMask | ShiftKeyMask))) {
        m_multipleCellSelection.clear();
        m_hasPickedSet = false;
        if (m_selectedColumn >= 0 || m_selectedRow >= 0) {
            clearColumnAndRowSelection();
            didChange();
        }
        if (cursor == CursorKind::SelectColumn) {
            endCellEditing();
            selectColumn(columnAtPoint(p));
        } else if (cursor == CursorKind::SelectRow) {
            endCellEditing();
            selectRow(rowAtPoint(p));
        } else {
            if (m_cellEditor && pointInRect(p, m_cellEditor->frame())) {
                // In an empty cell the placeholder space stays selected, so that the first
                // keystroke replaces it.
                if (const auto text = textOfCell(m_editingCell); !text || text->isEmpty()) {
                    // The mouse events are taken until the button goes up, so the drag neither
                    // moves the selection nor reaches other handlers.
                    for (MouseEvent next = event; next.type != EventType::LeftMouseUp;)
                        next = view->eventSource().nextEvent(DragOrUpMask);
                    return;
                }
                // The click goes to the editor; a drag extends its selection.
                m_cellEditor->mouseDown(p, event.modifierFlags, event.clickCount);
                for (MouseEvent next = event; next.type != EventType::LeftMouseUp;) {
                    next = view->eventSource().nextEvent(DragOrUpMask);
                    const Point q = view->convertPointFromWindow(next.locationInWindow);
                    view->autoscroll(next);
                    // If the editor has been closed during the drag, tracking stops without
                    // waiting for the mouse-up.
                    if (!m_cellEditor)
                        break;
                    if (next.type == EventType::LeftMouseUp)
                        m_cellEditor->mouseUp(q);
                    else
                        m_cellEditor->mouseDragged(q);
                    view->setNeedsDisplayInRect(m_cellEditor->frame());
                }
                return;
            }
            // A click elsewhere takes the focus from an open editor, which ends its cell.
            endCellEditing();
            // Tells the shell that no column or row is selected before the clicked cell opens.
            shellServices().setGridOutlets(*this, -1, -1);
            updateCellWith(event, view);
            return;
        }
    } else {
        endCellEditing();
        // Seeds the picks from the current selection only on the first modified click. A plain
        // click clears the flag, so the next run of modified clicks starts from a new selection.
        if (!m_hasPickedSet) {
            m_hasPickedSet = true;
            m_multipleCellSelection = selectedCellKeys(false).value_or(QStringList());
        }
        if (cursor == CursorKind::SelectColumn) {
            const int column = columnAtPoint(p);
            selectColumn(column);
            // Toggles each cell of the column. For example, if (1,0) was already picked, clicking
            // column 1 of a three-row table leaves (1,1) and (1,2) picked and (1,0) unpicked.
            if (column >= 0)
                for (int j = 0; j < numberOfGridRows(); ++j)
                    togglePicked(cellIDOfColumn(column, j));
        } else if (cursor == CursorKind::SelectRow) {
            const int row = rowAtPoint(p);
            selectRow(row);
            if (row >= 0)
                for (int i = 0; i < numberOfGridColumns(); ++i)
                    togglePicked(cellIDOfColumn(i, row));
        } else {
            // If the position yields an empty key, togglePicked ignores it.
            togglePicked(cellIDOfColumn(columnAtPoint(p), rowAtPoint(p)));
        }
    }
    didChange();
    tellShellSelection();
}

void VekObjGrid::clearColumnAndRowSelection()
{
    m_selectedColumn = m_selectedRow = -1;
    m_selectedColumnRect = m_selectedRowRect = {};
}

void VekObjGrid::selectColumn(int position)
{
    m_selectedColumn = position;
    m_selectedColumnRect = rectOfGridColumn(position);
}

void VekObjGrid::selectRow(int position)
{
    m_selectedRow = position;
    m_selectedRowRect = rectOfGridRow(position);
}

void VekObjGrid::togglePicked(const QString &key)
{
    // An empty key is never picked, so the pick list holds only real keys, in the order they were
    // first picked.
    if (key.isEmpty())
        return;
    if (!m_multipleCellSelection.removeOne(key))
        m_multipleCellSelection.append(key);
}

void VekObjGrid::tellShellSelection()
{
    shellServices().setGridOutlets(*this, m_selectedColumn, m_selectedRow);
}

void VekObjGrid::redisplayOutset()
{
    if (CanvasServices *view = vekView())
        view->setNeedsDisplayInRect(insetRect(m_bounds, -3, -3));
}

// ---- The selection's cells and values ----

std::optional<QStringList> VekObjGrid::selectedCellKeys(bool all)
{
    // Picks take priority, then the open cell, then a column, then a row, and finally the whole
    // table when nothing inside is selected. With all true, positions without records are
    // included; with all false, only stored records are returned. Nothing is returned when the
    // table isn't selected in its view.
    CanvasServices *view = vekView();
    if (!view || !view->objectIsSelected(*this))
        return std::nullopt;
    if (!m_multipleCellSelection.isEmpty())
        return m_multipleCellSelection;
    // Without all, a table with no records gives no keys at all, even when a cell is open.
    if (!all && m_cells.count() == 0)
        return std::nullopt;
    if (!m_editingCell.isEmpty())
        return QStringList{m_editingCell};
    QStringList keys;
    const auto collect = [&](const QString &key) {
        if (all || m_cells.contains(key))
            keys.append(key);
    };
    if (m_selectedColumn >= 0 && m_selectedColumn < numberOfGridColumns()) {
        for (int j = 0; j < numberOfGridRows(); ++j)
            collect(cellIDOfColumn(m_selectedColumn, j));
    } else if (m_selectedRow >= 0 && m_selectedRow < numberOfGridRows()) {
        for (int i = 0; i < numberOfGridColumns(); ++i)
            collect(cellIDOfColumn(i, m_selectedRow));
    } else if (!m_haveSelection) {
        if (all) {
            for (int i = 0; i < numberOfGridColumns(); ++i)
                for (int j = 0; j < numberOfGridRows(); ++j)
                    keys.append(cellIDOfColumn(i, j));
        } else {
            keys = m_cells.keys();
        }
    }
    return keys;
}

bool VekObjGrid::isAnyCellSelected() const
{
    return !m_editingCell.isEmpty() || m_selectedColumn >= 0 || m_selectedRow >= 0
           || !m_multipleCellSelection.isEmpty();
}

PropertyList VekObjGrid::firstSelectedCellInfo() const
{
    // Gives the record the option panel reads values from. In order, that is the open cell, then
    // the top cell of a selected column, then the first cell of a selected row, then the top-left
    // cell. Picks are not consulted here.
    if (m_cells.count() == 0)
        return {};
    if (!m_editingCell.isEmpty())
        return cellItemWithID(m_editingCell);
    if (m_selectedColumn >= 0)
        return cellItemWithID(cellIDOfColumn(m_selectedColumn, 0));
    if (m_selectedRow >= 0)
        return cellItemWithID(cellIDOfColumn(0, m_selectedRow));
    return cellItemWithID(cellIDOfColumn(0, 0));
}

int VekObjGrid::currentAlignment() const
{
    return firstSelectedCellInfo().value(CellAlignKey).intValue();
}

Color VekObjGrid::currentBGcolor() const
{
    const PropertyList color = firstSelectedCellInfo().value(CellColorKey);
    if (color.isData())
        if (auto decoded = unarchiveColorWithData(color.dataValue()))
            return *decoded.value;
    return Color::clearColor();
}

namespace {

std::optional<AttributedString> textOfRecord(const PropertyList &record)
{
    // Undecodable or empty text gives no value, so the callers below fall back to black and the
    // user font.
    const PropertyList text = record.value(CellTextKey);
    if (!text.isData())
        return std::nullopt;
    auto decoded = attributedStringWithRTF(text.dataValue());
    if (!decoded || decoded->isEmpty())
        return std::nullopt;
    return decoded;
}

}   // namespace

Color VekObjGrid::currentFontColor() const
{
    const auto text = textOfRecord(firstSelectedCellInfo());
    return text ? text->attributesAt(0).foregroundColor.value_or(Color::blackColor()) : Color::blackColor();
}

float VekObjGrid::currentFontSize() const
{
    const auto text = textOfRecord(firstSelectedCellInfo());
    if (text && text->attributesAt(0).font)
        return text->attributesAt(0).font->size;
    // An empty cell takes what is typed into it in the user font.
    const auto font = shellServices().vekDefaultUserFont();
    // With no user font, 12 is used as the size.
    return font ? font->size : 12.0f;
}

QString VekObjGrid::currentFontName() const
{
    const auto text = textOfRecord(firstSelectedCellInfo());
    return text && text->attributesAt(0).font ? text->attributesAt(0).font->name : userFontName();
}

// ---- The cell editor ----

void VekObjGrid::updateCellWith(const MouseEvent &event, CanvasServices *view)
{
    if (!view)
        return;
    const Point p = view->convertPointFromWindow(event.locationInWindow);
    const int column = columnAtPoint(p);
    const int row = rowAtPoint(p);
    // A point outside every column or every row opens nothing.
    if (column >= 0 && row >= 0)
        startEditCellAt(column, row);
}

void VekObjGrid::startEditCellAt(int column, int row)
{
    const Rect frame = cellFrameOfColumn(column, row);
    // The frame check comes before endCellEditing, so clicking a too-small cell leaves the current
    // editor open.
    if (!(frame.width() > MinimumOpenableSide && frame.height() > MinimumOpenableSide))
        return;
    CanvasServices *view = vekView();
    endCellEditing();
    m_cellEditor = std::make_unique<GridCellEditor>(m_document);
    m_cellEditor->setFrame(editorFrameIn(frame));
    m_cellEditor->textContainer().setContainerSize({editorFrameIn(frame).width(), 1.0e6f});
    m_cellEditor->textContainer().setLineFragmentPadding(2.0f);
    // The handlers hold only a weak reference, so a call arriving after the table is gone does
    // nothing.
    std::weak_ptr<VekObject> weakSelf = weak_from_this();
    m_cellEditor->setEndHandler([weakSelf](CellTextMovement movement) {
        if (auto self = weakSelf.lock())
            static_cast<VekObjGrid &>(*self).cellEditorDidEndEditing(movement);
    });
    m_cellEditor->setTextChangeHandler([weakSelf] {
        if (auto self = weakSelf.lock())
            static_cast<VekObjGrid &>(*self).storeEditorText();
    });
    m_cellEditor->setLinesDrawer([weakSelf] {
        if (auto self = weakSelf.lock()) {
            const auto &table = static_cast<const VekObjGrid &>(*self);
            table.strokeLinesInRect(table.vekView(), table.m_bounds, table.linesInRect(table.m_bounds));
        }
    });
    // Must come before loadCellEditor, which reads the editor's text and color from m_editingCell.
    setCurrentEditingCell(cellIDOfColumn(column, row));
    loadCellEditor();
    m_haveSelection = true;
    if (view) {
        view->setEditingObject(shared_from_this(), m_cellEditor.get());
        view->setNeedsDisplayInRect(insetRect(m_bounds, -3, -3));
    }
    tellShellSelection();
}

void VekObjGrid::loadCellEditor()
{
    if (const auto text = textOfCell(m_editingCell); text && !text->isEmpty()) {
        m_cellEditor->setAttributedStringValue(*text);
    } else {
        // A single space carries the user font for the first keystroke, which replaces it.
        TextAttributes typing;
        if (const auto font = shellServices().vekDefaultUserFont())
            typing.font = *font;
        // The space is selected and carries the user font as the typing attributes, so the first
        // keystroke replaces it in that font.
        m_cellEditor->setAttributedStringValue(AttributedString(QStringLiteral(" "), typing));
        m_cellEditor->setSelectedRange({0, 1});
        m_cellEditor->setTypingAttributes(typing);
    }
    // A cell without a decodable color is edited on white.
    Color background = Color::whiteColor();
    if (const PropertyList color = cellItemWithID(m_editingCell).value(CellColorKey); color.isData())
        if (auto decoded = unarchiveColorWithData(color.dataValue()))
            background = *decoded.value;
    m_cellEditor->setBackgroundColor(background);
}

void VekObjGrid::setCurrentEditingCell(const QString &key)
{
    m_editingCell = key;
    // Every setting posts the notification. endCellEditing clears the key directly and posts
    // nothing.
    NotificationCenter::defaultCenter().postNotificationName(VekObjGridCellSelectionDidChangeNotification, this);
}

std::optional<PropertyList> VekObjGrid::editorRecordChange() const
{
    // Works out the record the open cell should have and gives no value when nothing would change.
    // For example, opening an empty cell with no record and leaving its space untouched gives an
    // empty record, so no record is ever created.
    if (!m_cellEditor || !positionOfCell(m_editingCell, nullptr, nullptr))
        return std::nullopt;
    AttributedString text = m_cellEditor->attributedStringValue();
    const auto stored = textOfCell(m_editingCell);
    // The placeholder space of an empty cell is no content.
    if (text.string() == QStringLiteral(" ") && !stored)
        text = AttributedString();
    const PropertyList old = cellItemWithID(m_editingCell);
    PropertyList record = old.isDictionary() ? old : PropertyList::dictionary();
    // Clearing the text also drops the alignment but keeps a background color.
    if (text.isEmpty()) {
        record.remove(CellTextKey);
        record.remove(CellAlignKey);
    } else if (stored != text || !old.contains(CellAlignKey)
               || old.value(CellAlignKey).intValue() != alignmentAtStart(text)) {
        record.insert(CellTextKey, PropertyList::fromData(rtfOf(text)));
        record.insert(CellAlignKey, PropertyList::fromInt(alignmentAtStart(text)));
    }
    // A stored alignment that differs from the text's first paragraph is rewritten even when the
    // text itself is unchanged.
    if (record == old || (old.isAbsent() && record.count() == 0))
        return std::nullopt;
    return record;
}

void VekObjGrid::storeEditorText()
{
    const auto record = editorRecordChange();
    if (!record)
        return;
    // Each change records the table as it was, so undo finds the editor and the record
    // agreeing; typed changes coalesce into steps "Typing" as in text boxes.
    registerSnapshotUndo();
    storeCellRecord(m_editingCell, *record);
    contentsDidChange();
    didChange();
}

void VekObjGrid::endCellEditing()
{
    // Nothing is left to store: the record took each change as it was made.
    if (!m_cellEditor)
        return;
    // Typing in the next cell is a step of its own.
    if (UndoManager *undo = undoManager())
        undo->breakCoalescing();
    m_editingCell.clear();
    // The handlers are detached first, so the closing editor can no longer call back into the
    // table.
    m_cellEditor->setEndHandler(nullptr);
    m_cellEditor->setTextChangeHandler(nullptr);
    m_cellEditor->setLinesDrawer(nullptr);
    if (CanvasServices *view = vekView(); view && view->editingObject().get() == this)
        view->setEditingObject(shared_from_this(), nullptr);
    // The editor is moved aside, not destroyed. It therefore stays alive when this runs from its
    // own end handler through cellEditorDidEndEditing.
    m_retiredCellEditor = std::move(m_cellEditor);
    contentsDidChange();
    didChange();
}

void VekObjGrid::cellEditorDidEndEditing(CellTextMovement movement)
{
    switch (movement) {
    case CellTextMovement::Tab: {
        int column = -1, row = -1;
        if (!positionOfCell(m_editingCell, &column, &row)) {
            endCellEditing();
            return;
        }
        // Tab moves right and wraps to the next row. In a 3×2 table, (2,0) goes to (0,1), and
        // (2,1) wraps to (0,0).
        if (column + 1 < numberOfGridColumns())
            ++column;
        else {
            column = 0;
            row = row + 1 < numberOfGridRows() ? row + 1 : 0;
        }
        const QString next = cellIDOfColumn(column, row);
        endCellEditing();
        openNextCellAfter(next);
        return;
    }
    case CellTextMovement::Return:
        endCellEditing();
        // Return also drops the open-cell flag, so the ring around the whole table can show again.
        // The outset redraw erases the cell marks.
        m_haveSelection = false;
        redisplayOutset();
        return;
    default: endCellEditing(); return;
    }
}

void VekObjGrid::openNextCellAfter(const QString &key)
{
    // The next cell opens from the event loop, once the key that ended this one is handled.
    std::weak_ptr<VekObject> weakSelf = weak_from_this();
    // The queued call reopens a cell only if the table still exists, is still the view's editing
    // object, and the key still names a cell. With no application object it runs at once.
    const auto open = [weakSelf, key] {
        auto self = std::static_pointer_cast<VekObjGrid>(weakSelf.lock());
        if (!self)
            return;
        CanvasServices *view = self->vekView();
        int column = -1, row = -1;
        if (view && view->editingObject() == self && self->positionOfCell(key, &column, &row))
            self->startEditCellAt(column, row);
    };
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, open, Qt::QueuedConnection);
    else
        open();
}

// ---- Cell commands ----

void VekObjGrid::changeSelectedCellTexts(const std::function<void(AttributedString &)> &change, int alignment)
{
    // Only cells that already have text are changed, under one undo snapshot. An alignment of 0 or
    // more is written into each closed cell's record. A negative one leaves the stored alignment
    // alone.
    const auto keys = selectedCellKeys(false);
    if (!keys || keys->isEmpty())
        return;
    registerSnapshotUndo();
    for (const QString &key : *keys) {
        if (!positionOfCell(key, nullptr, nullptr))
            continue;
        // The open cell is changed inside its editor, with its selection kept. Its record is then
        // rebuilt from the editor, which also derives the alignment from the text.
        if (key == m_editingCell && m_cellEditor) {
            // The open cell changes in its editor, and its record follows the editor.
            AttributedString text = m_cellEditor->attributedStringValue();
            if (text.isEmpty())
                continue;
            change(text);
            const TextRange selection = m_cellEditor->selectedRange();
            m_cellEditor->setAttributedStringValue(text);
            m_cellEditor->setSelectedRange(selection);
            if (const auto record = editorRecordChange())
                storeCellRecord(key, *record);
            continue;
        }
        const PropertyList old = cellItemWithID(key);
        auto text = textOfRecord(old);
        if (!text)
            continue;
        change(*text);
        PropertyList record = old;
        record.insert(CellTextKey, PropertyList::fromData(rtfOf(*text)));
        if (alignment >= 0)
            record.insert(CellAlignKey, PropertyList::fromInt(alignment));
        storeCellRecord(key, record);
    }
    didChange();
}

void VekObjGrid::applyFontToSelectedCells(const QString &fontName)
{
    changeSelectedCellTexts(
        [&](AttributedString &text) {
            text.modifyAttributes({0, text.length()}, [&](TextAttributes &a) {
                // A run without a font takes the platform's default size.
                a.font = Font{fontName, a.font ? a.font->size : 12.0f};
            });
        },
        -1);
}

void VekObjGrid::applyFontSizeToSelectedCells(float size)
{
    const QString fallback = userFontName();
    changeSelectedCellTexts(
        [&](AttributedString &text) {
            text.modifyAttributes({0, text.length()}, [&](TextAttributes &a) {
                // A font whose name isn't installed is replaced by the user font at the new size.
                const bool usable = a.font && fontExists(a.font->name);
                a.font = Font{usable ? a.font->name : fallback, size};
            });
        },
        -1);
}

void VekObjGrid::applyFontColorToSelectedCells(const Color &color)
{
    changeSelectedCellTexts(
        [&](AttributedString &text) {
            text.modifyAttributes({0, text.length()}, [&](TextAttributes &a) { a.foregroundColor = color; });
        },
        -1);
}

void VekObjGrid::applyAlignmentToSelectedCells(int alignment)
{
    // For example, 7 becomes 4. This keeps the value within the 0 to 4 range accepted when records
    // are read.
    alignment = std::clamp(alignment, 0, 4);
    changeSelectedCellTexts(
        [&](AttributedString &text) {
            text.modifyAttributes({0, text.length()}, [&](TextAttributes &a) {
                ParagraphStyle style = a.paragraphStyle.value_or(ParagraphStyle());
                style.alignment = TextAlignment(alignment);
                a.paragraphStyle = style;
            });
        },
        alignment);
}

void VekObjGrid::applyBGColorToSelectedCells(const std::optional<Color> &color)
{
    // Passes all as true, so selected positions without records can gain a color. No color, or a
    // color that colorShows rejects for its alpha, clears instead. If archiving fails, the command
    // stops before any undo is registered.
    const auto keys = selectedCellKeys(true);
    if (!keys || keys->isEmpty())
        return;
    const bool clearing = !color || !colorShows(color->alphaComponent());
    QByteArray archived;
    if (!clearing) {
        const auto data = archivedDataWithRootObject(*color);
        if (!data)
            return;
        archived = *data.value;
    }
    registerSnapshotUndo();
    for (const QString &key : *keys) {
        if (!positionOfCell(key, nullptr, nullptr))
            continue;
        PropertyList record = cellItemWithID(key);
        // Clearing a cell that has no record creates nothing.
        if (record.isAbsent() && clearing)
            continue;
        if (record.isAbsent())
            record = PropertyList::dictionary();
        if (clearing)
            record.remove(CellColorKey);
        else
            record.insert(CellColorKey, PropertyList::fromData(archived));
        storeCellRecord(key, record);
        // The open editor's background follows the cell, and becomes white when cleared, just as
        // loadCellEditor does.
        if (key == m_editingCell && m_cellEditor)
            m_cellEditor->setBackgroundColor(clearing ? Color::whiteColor() : *color);
    }
    didChange();
}
