// The table's structure commands: borders, counts, equal sizes, moves, border drags and the
// column and row clipboard, each undone and redone exactly; and a whole scripted session.
#include "grid_fixture.h"

#include "model/vek_obj_grid_keys.h"
#include "platform/text/rtf.h"

namespace {

// Reads one number from a grid record: the record is found by its column or row id, then the field
// by key. The tests use it for origins, widths and heights.
float edge(const PropertyList &records, const QString &id, const QString &key)
{
    return records.value(id).value(key).floatValue();
}

}   // namespace

// Adds to the shared grid fixture a snapshot of a table and a checker that a command forms exactly
// one undo step.
class GridStructureTest : public GridTest {
protected:
    // Everything a structure command may change, to compare undo and redo against.
    struct State {
        // The dictionary form holds the orders, records, cells and line switches. Bounds are kept
        // beside it because inserting columns and dragging the last row change the table's frame.
        PropertyList dict;
        Rect bounds;
        friend bool operator==(const State &a, const State &b) { return a.dict == b.dict && a.bounds == b.bounds; }
    };
    static State state(const VekObjGrid &table) { return {table.propertyListRepresentation(), table.bounds()}; }

    // Runs the command as one step and checks that undo gives back `before` and redo the result.
    void expectUndoRedo(VekObjGrid &table, const std::function<void()> &command)
    {
        const State before = state(table);
        command();
        // Closing the group makes everything the command registered a single step, so one undo
        // must reverse all of it.
        doc.undo.closeEventGroup();
        const State after = state(table);
        // Stops the test if the command left the table as it was, since an unchanged table would
        // pass both comparisons below without testing anything.
        ASSERT_FALSE(after == before) << "the command changed nothing";
        doc.undo.undo();
        doc.undo.closeEventGroup();
        EXPECT_TRUE(state(table) == before);
        doc.undo.redo();
        doc.undo.closeEventGroup();
        EXPECT_TRUE(state(table) == after);
    }

    // Row i gets texts[i]. Each cell is clicked open, typed into and closed with Return, so an
    // empty string leaves that cell without text.
    void fillColumn(VekObjGrid &table, int column, const QStringList &texts)
    {
        for (int row = 0; row < texts.size(); ++row) {
            clickCell(table, column, row);
            type(table, texts[row]);
            pressKey(table, Qt::Key_Return);
        }
    }

    MouseEvent downAt(Point p) { return MouseEvent{EventType::LeftMouseDown, p}; }
};

TEST_F(GridStructureTest, BordersOfTheSelectedColumnOrRow)
{
    auto table = makeTable();
    // setLineType takes the line type first and the border index second. With no column or row
    // selected, the call registers no undo at all.
    table->setLineType(1, 0);   // nothing selected: nothing happens
    EXPECT_EQ(doc.undo.canUndo(), false);
    selectColumnByStrip(*table, 2);
    expectUndoRedo(*table, [&] { table->setLineType(1, 1); });
    // Index 1 is the right border of the selected column, and index 0, its left border, stays
    // untouched.
    EXPECT_EQ(table->lineTypeFor(1), 1);
    EXPECT_EQ(table->lineTypeFor(0), 0);
    // Type 0 removes the LineRKey field from the record instead of storing a zero.
    table->setLineType(0, 1);
    EXPECT_FALSE(table->columns().value("C2").contains(LineRKey));
    selectRowByStrip(*table, 1);
    // For a selected row the border indices are 2 and 3, and only the one given changes.
    table->setLineType(1, 2);
    EXPECT_EQ(table->lineTypeFor(2), 1);
    EXPECT_EQ(table->lineTypeFor(3), 0);
}

TEST_F(GridStructureTest, CountsBelowOneBeepAndHugeCountsAreHeld)
{
    auto table = makeTable();
    // The refused call leaves the count at the 4 the table was built with.
    table->setNumberOfGridColumns(0);
    EXPECT_EQ(shell.beeps, 1);
    EXPECT_EQ(table->numberOfGridColumns(), 4);
    // A request past the limit is clamped to MaxGridLines rather than refused.
    table->setNumberOfGridRows(1000000);
    EXPECT_EQ(table->numberOfGridRows(), VekObjGrid::MaxGridLines);
}

TEST_F(GridStructureTest, InsertingInFrontOfTheSelectedColumn)
{
    shell.columns = 3;
    // Three columns across 300 points make each 100 wide, with edges at 0.5, 100.5 and 200.5.
    auto table = makeTable(Rect(10, 10, 300, 90));
    fillColumn(*table, 1, {"b0"});
    selectColumnByStrip(*table, 1);
    // Growing from 3 to 5 with C1 selected puts the new ids C3 and C4 in front of it, and the
    // selection moves with C1 to position 3.
    expectUndoRedo(*table, [&] { table->setNumberOfGridColumns(5); });
    EXPECT_EQ(table->columnOrder(), (QStringList{"C0", "C3", "C4", "C1", "C2"}));
    EXPECT_EQ(table->selectedColumn(), 3);
    EXPECT_EQ(table->selectedColumnRect(), table->rectOfGridColumn(3));
    // Each inserted column is 100 wide, so the width grows from 300 by 2 × 100 to 500, and each
    // column right of C0 sits one column further on.
    EXPECT_FLOAT_EQ(table->bounds().width(), 500);
    EXPECT_FLOAT_EQ(edge(table->columns(), "C3", OriginXKey), 100.5f);
    EXPECT_FLOAT_EQ(edge(table->columns(), "C4", OriginXKey), 200.5f);
    EXPECT_FLOAT_EQ(edge(table->columns(), "C1", OriginXKey), 300.5f);
    EXPECT_FLOAT_EQ(edge(table->columns(), "C2", OriginXKey), 400.5f);
    // The cell the user sees keeps its text, and the Tab walk still starts there.
    EXPECT_EQ(text(*table, 3, 0), QStringLiteral("b0"));
    // The Tab walk follows the display order: from C1R0 at position 3 the next cell is C2R0 at
    // position 4.
    table->startEditCellAt(3, 0);
    pressKey(*table, Qt::Key_Tab);
    EXPECT_EQ(table->currentEditingCell(), QStringLiteral("C2R0"));
}

TEST_F(GridStructureTest, AppendingWithoutSelectionUsesTheLastColumn)
{
    auto table = makeTable();
    PropertyList columns = table->columns();
    // Replaces the last column's record by a 40-wide one at 300.5, whose width the appended
    // columns then copy.
    columns.insert("C3", gridRecord(OriginXKey, 300.5f, WidthKey, 40));
    table->setColumns(columns, false);
    table->setNumberOfGridRows(4);
    // With nothing selected, the new columns follow the last one and take its width: C4 starts at
    // 300.5 + 40 = 340.5 and C5 is 40 wide.
    table->setNumberOfGridColumns(6);
    EXPECT_FLOAT_EQ(edge(table->columns(), "C4", OriginXKey), 340.5f);
    EXPECT_FLOAT_EQ(edge(table->columns(), "C5", WidthKey), 40);
    // The new row starts where the last row ends, at 90.5.
    EXPECT_FLOAT_EQ(edge(table->rows(), "R3", OriginYKey), 90.5f);
    EXPECT_FLOAT_EQ(table->bounds().width(), 480);
}

TEST_F(GridStructureTest, DeletingTheSelectedColumnRestoresItsCellsOnUndo)
{
    auto table = makeTable();
    fillColumn(*table, 1, {"one", "two", "three"});
    fillColumn(*table, 2, {"right"});
    selectColumnByStrip(*table, 1);
    // Removing C1 takes its three cells with it, and the later undo has to bring all three back.
    expectUndoRedo(*table, [&] { table->deleteSelection(); });
    EXPECT_EQ(table->columnOrder(), (QStringList{"C0", "C2", "C3"}));
    // C2 slides left into the freed place, from 200.5 to 100.5.
    EXPECT_FLOAT_EQ(edge(table->columns(), "C2", OriginXKey), 100.5f);
    EXPECT_EQ(text(*table, 1, 0), QStringLiteral("right"));
    // Only "right" is left, so the count drops from four words to one.
    EXPECT_EQ(table->wordCount(), 1);
    EXPECT_EQ(table->selectedColumn(), 1);   // the column that moved into its place
    doc.undo.undo();
    // Undo restores the cell records themselves, checked through the bottom cell and against the
    // stored RTF of C1R1.
    EXPECT_EQ(text(*table, 1, 2), QStringLiteral("three"));
    EXPECT_EQ(table->textOfColumn(1, 1),
              attributedStringWithRTF(table->cellItemWithID("C1R1").value(CellTextKey).dataValue()));

    // Without a selection the last column goes; its number is given again.
    table->endEditingInView(&doc.canvas);
    // Ending and restarting editing with an empty event leaves no column selected.
    table->startEditingWithEvent(MouseEvent{}, &doc.canvas);
    // With no selection, shrinking to 3 drops the last column, C3.
    table->setNumberOfGridColumns(3);
    EXPECT_EQ(table->columnOrder(), (QStringList{"C0", "C1", "C2"}));
    // C3 comes back because it is the free id again.
    table->setNumberOfGridColumns(4);
    EXPECT_EQ(table->columnOrder().last(), QStringLiteral("C3"));
}

TEST_F(GridStructureTest, EqualSizesDropBorders)
{
    auto table = makeTable();
    selectColumnByStrip(*table, 0);
    // Sets the left border (index 0) on C0, so that equalising the widths has a border to drop.
    table->setLineType(1, 0);
    PropertyList rows = table->rows();
    // Shrinks R1 to 5, so that equal heights have something to restore.
    rows.insert("R1", gridRecord(OriginYKey, 30.5f, HeightKey, 5));
    table->setRows(rows, false);
    // Closes the setup's group so that the first expectUndoRedo undoes only the width change.
    doc.undo.closeEventGroup();
    expectUndoRedo(*table, [&] { table->setAllColumnsSameWidth(); });
    EXPECT_FALSE(table->columns().value("C0").contains(LineLKey));
    expectUndoRedo(*table, [&] { table->setAllRowsSameHeight(); });
    // Equal heights bring R1 back to 30, a third of the table's 90-point height.
    EXPECT_FLOAT_EQ(edge(table->rows(), "R1", HeightKey), 30);
}

TEST_F(GridStructureTest, MovingARowKeepsThePairsOuterEdges)
{
    auto table = makeTable();
    PropertyList rows = table->rows();
    // R0 is 10 high over R1, which is 30 high, so together they span 0.5 to 40.5.
    rows.insert("R0", gridRecord(OriginYKey, 0.5f, HeightKey, 10));
    rows.insert("R1", gridRecord(OriginYKey, 10.5f, HeightKey, 30));
    table->setRows(rows, false);
    selectRowByStrip(*table, 0);
    // The top row cannot move up, so the call beeps and changes nothing.
    table->moveSelectionUp();
    EXPECT_EQ(shell.beeps, 1);
    // The key press moves R0 below R1. keyDownWhileEditing returns true when it handles the key.
    expectUndoRedo(*table, [&] { EXPECT_TRUE(table->keyDownWhileEditing(QChar(0xF701), 0, &doc.canvas)); });
    EXPECT_EQ(table->rowOrder(), (QStringList{"R1", "R0", "R2"}));
    // The pair keeps its outer edges: R1 now starts at 0.5 and R0 at 0.5 + 30 = 30.5, so the span
    // still ends at 40.5.
    EXPECT_FLOAT_EQ(edge(table->rows(), "R1", OriginYKey), 0.5f);
    EXPECT_FLOAT_EQ(edge(table->rows(), "R0", OriginYKey), 30.5f);
    EXPECT_EQ(table->selectedRow(), 1);

    selectColumnByStrip(*table, 3);
    // Column 3 is the last column, so moving it right beeps a second time.
    table->moveSelectionRight();
    EXPECT_EQ(shell.beeps, 2);
}

TEST_F(GridStructureTest, DraggingAColumnBorderStopsBeforeTheNeighbourVanishes)
{
    auto table = makeTable();
    PropertyList columns = table->columns();
    // A 20-wide neighbour at 200.5 limits how far C1's right border can go.
    columns.insert("C2", gridRecord(OriginXKey, 200.5f, WidthKey, 20));
    table->setColumns(columns, false);
    const State before = state(*table);
    // The point is one point inside C1's right edge, where a click grabs the border.
    const float border = table->rectOfGridColumn(1).maxX() - 1;
    // The drag and the release are queued before the click, which then plays them as the border
    // drag.
    doc.canvas.events.drag({border + 10, 50});
    doc.canvas.events.drag({border + 60, 50});
    doc.canvas.events.up({border + 60, 50});
    click(*table, {border, 50});
    // A move of 60 would swallow C2. C1 grows only by 19, from 100 to 119, leaving C2 one point
    // wide at 200.5 + 19 = 219.5.
    EXPECT_FLOAT_EQ(edge(table->columns(), "C1", WidthKey), 119);
    EXPECT_FLOAT_EQ(edge(table->columns(), "C2", WidthKey), 1);
    EXPECT_FLOAT_EQ(edge(table->columns(), "C2", OriginXKey), 219.5f);
    // An inner border only trades width between neighbours, so the frame stays.
    EXPECT_EQ(table->bounds(), before.bounds);
    EXPECT_FALSE(table->temporalBP());
    doc.undo.undo();
    // The whole drag is one undo step.
    EXPECT_TRUE(state(*table) == before);
}

TEST_F(GridStructureTest, DraggingTheLastRowGrowsTheTableAsOneStep)
{
    auto table = makeTable();
    const State before = state(*table);
    const float border = table->rectOfGridRow(2).maxY() - 1;
    doc.canvas.events.drag({150, border + 5});
    doc.canvas.events.drag({150, border + 12});
    doc.canvas.events.up({150, border + 12});
    click(*table, {150, border});
    // Only the last position counts: the row becomes 30 + 12 = 42 high, and the table grows from
    // 90 to 102.
    EXPECT_FLOAT_EQ(edge(table->rows(), "R2", HeightKey), 42);
    EXPECT_FLOAT_EQ(table->bounds().height(), 102);
    const State after = state(*table);
    doc.undo.undo();
    EXPECT_TRUE(state(*table) == before);
    doc.undo.redo();
    EXPECT_TRUE(state(*table) == after);

    // A row above the last pushes the rows below it down and grows the table.
    const float middle = table->rectOfGridRow(0).maxY() - 1;
    // Dragged 10 up from R0's bottom edge, the same rule shrinks the table: R0 goes from 30 to 20,
    // R1 follows to 20.5, and the height falls from 102 to 92.
    doc.canvas.events.drag({150, middle - 10});
    doc.canvas.events.up({150, middle - 10});
    click(*table, {150, middle});
    EXPECT_FLOAT_EQ(edge(table->rows(), "R0", HeightKey), 20);
    EXPECT_FLOAT_EQ(edge(table->rows(), "R1", OriginYKey), 20.5f);
    EXPECT_FLOAT_EQ(table->bounds().height(), 92);
}

TEST_F(GridStructureTest, CopyAndPasteAColumnOfCells)
{
    auto table = makeTable();
    // The empty middle string leaves C0R1 without text; it only gets the red background below.
    fillColumn(*table, 0, {"a", "", "c"});
    clickCell(*table, 0, 1);
    table->applyBGColorToSelectedCells(Color::colorWithCalibratedRed(1, 0, 0));
    pressKey(*table, Qt::Key_Return);
    fillColumn(*table, 2, {"x", "y", "z"});

    selectColumnByStrip(*table, 0);
    // copyWhileEditing returns true when it handles the copy, and it keeps one record per row of
    // the column.
    EXPECT_TRUE(table->copyWhileEditing(&doc.canvas));
    ASSERT_EQ(table->copiedColumn().size(), 3u);
    // The clipboard's RTF joins only the texts that exist, "a" and "c" with ", ", and skips the
    // empty cell.
    EXPECT_EQ(attributedStringWithRTF(clipboard.contents.value(RTFMimeType))->string(), QStringLiteral("a, c"));

    selectColumnByStrip(*table, 2);
    // Pasting onto column 2 replaces x, y and z with the copied records.
    expectUndoRedo(*table, [&] { table->pasteWhileEditing(&doc.canvas); });
    EXPECT_EQ(text(*table, 2, 0), QStringLiteral("a"));
    EXPECT_FALSE(table->cells().contains("C2R1"));   // the colour-only cell was copied as empty
    EXPECT_EQ(text(*table, 2, 2), QStringLiteral("c"));
}

TEST_F(GridStructureTest, DeletingPickedCellsCanBeUndone)
{
    auto table = makeTable();
    fillColumn(*table, 3, {"p", "q"});
    // The first click opens C3R0 for editing, and the command-clicks then pick both cells.
    clickCell(*table, 3, 0);   // an open cell: the pick starts empty
    clickCell(*table, 3, 0, CommandKeyMask);
    clickCell(*table, 3, 1, CommandKeyMask);
    expectUndoRedo(*table, [&] { table->deleteWhileEditing(&doc.canvas); });
    // p and q were the only cells, so none remain.
    EXPECT_EQ(table->cells().count(), 0);
}

// The whole way through: create a 4 x 3 table, type with Tab, make a row bold, insert and
// delete a column, drag a row's border, copy and paste a column; then undo every step back
// to the empty table and redo them all, comparing the whole table at every step.
TEST_F(GridStructureTest, AScriptedSessionUndoesAndRedoesExactly)
{
    auto table = makeTable();
    // states[0] is the new table with no cells, and each later entry follows one step.
    std::vector<State> states{state(*table)};
    // Each call closes the undo group, so everything done since the previous step becomes one undo
    // step, and records the snapshot that undo must return to.
    const auto step = [&] {
        doc.undo.closeEventGroup();
        states.push_back(state(*table));
    };

    clickCell(*table, 0, 0);
    // A Tab after each word moves right; after "west" in C3R0 it wraps to C0R1.
    for (const char *word : {"north", "east", "south", "west"}) {
        type(*table, QString::fromLatin1(word));
        pressKey(*table, Qt::Key_Tab);
        step();
    }
    EXPECT_EQ(table->currentEditingCell(), QStringLiteral("C0R1"));
    // No step follows this Return, so closing the cell falls into the same group as the bold font.
    pressKey(*table, Qt::Key_Return);
    EXPECT_EQ(text(*table, 3, 0), QStringLiteral("west"));

    selectRowByStrip(*table, 0);
    table->applyFontToSelectedCells("Helvetica-Bold");
    step();
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(table->textOfColumn(column, 0)->attributesAt(0).font->name, QStringLiteral("Helvetica-Bold"));

    selectColumnByStrip(*table, 2);
    // From C0, C1, C2, C3 with column 2 selected, the new C4 goes in front of C2.
    table->setNumberOfGridColumns(5);
    step();
    EXPECT_EQ(table->columnOrder(), (QStringList{"C0", "C1", "C4", "C2", "C3"}));
    selectColumnByStrip(*table, 0);
    table->deleteSelection();
    step();
    EXPECT_EQ(table->columnOrder(), (QStringList{"C1", "C4", "C2", "C3"}));

    // R1's bottom border, dragged 8 down, so R1 grows from 30 to 38.
    const float border = table->rectOfGridRow(1).maxY() - 1;
    doc.canvas.events.drag({200, border + 8});
    doc.canvas.events.up({200, border + 8});
    click(*table, {200, border});
    step();
    EXPECT_FLOAT_EQ(edge(table->rows(), "R1", HeightKey), 38);

    selectColumnByStrip(*table, 0);
    // Position 0 now holds C1, whose top cell reads "east", and it is pasted into C4 at position
    // 1.
    table->copyCells();
    selectColumnByStrip(*table, 1);
    table->pasteCells();
    step();
    EXPECT_EQ(text(*table, 1, 0), QStringLiteral("east"));

    // Walks back from the last snapshot: after each undo the table must equal the snapshot taken
    // before that step.
    for (size_t i = states.size() - 1; i > 0; --i) {
        doc.undo.undo();
        EXPECT_TRUE(state(*table) == states[i - 1]) << "undo to step " << i - 1;
    }
    EXPECT_EQ(table->cells().count(), 0);
    // Redo then replays every step in order and must reach each recorded snapshot again.
    for (size_t i = 1; i < states.size(); ++i) {
        doc.undo.redo();
        EXPECT_TRUE(state(*table) == states[i]) << "redo of step " << i;
    }
}
