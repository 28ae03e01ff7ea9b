// The canvas as a new user meets it: a table just drawn, or a cell double-clicked, takes
// typing at once, with the cell's lines drawn around the open editor (on the screen's pixels,
// also after Add Row); the editor and its caret go with the table or the cell; a shape just
// drawn shows resize knobs, so that its corner resizes it, and the toolbar's control-points
// button says what it does.
#include "tests/app/desktop/desktop_driver.h"

#include "model/text/grid_cell_editor.h"
#include "panels/table_options_panel.h"
#include "tests/support/gtest_waits.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// How many of the path's points lie on the vertical line x (in the object's page coordinates).
int pointsAtX(const VekObject &object, float x)
{
    int count = 0;
    const BezierPath path = object.bezierPath();
    for (const PathElement &element : path.elements())
        if (element.kind != ClosePathBezierPathElement && std::abs(element.endPoint().x - x) < 0.5f)
            ++count;
    return count;
}

// How far a straight line from `from` to `to` (page points, level or upright) fails to show:
// the lightest of its points' darkest pixel within a pixel across it (0 black all along,
// 255 where it is gone somewhere).
int lineGap(const CanvasDriver &canvas, const QImage &shot, Point from, Point to)
{
    const QPoint a = canvas.at(from.x, from.y), b = canvas.at(to.x, to.y);
    const bool upright = a.x() == b.x();
    int lightest = 0;
    for (int along = upright ? a.y() : a.x(); along <= (upright ? b.y() : b.x()); ++along) {
        int darkest = 255;
        for (int across = -1; across <= 1; ++across) {
            const QPoint p = upright ? QPoint(a.x() + across, along) : QPoint(along, a.y() + across);
            if (shot.rect().contains(p))
                darkest = std::min(darkest, qGray(shot.pixel(p)));
        }
        lightest = std::max(lightest, darkest);
    }
    return lightest;
}

// The cell's right and bottom lines show beside the open editor as they do beside the cells
// after and below it, which no editor covers.
void expectLinesAroundOpenCell(const CanvasDriver &canvas, const VekObjGrid &table, int column, int row)
{
    const QImage shot = shotOf(canvas);
    const Rect open = table.cellFrameOfColumn(column, row);
    const Rect below = table.cellFrameOfColumn(column, row + 1), after = table.cellFrameOfColumn(column + 1, row);
    ASSERT_FALSE(below.isEmpty());
    ASSERT_FALSE(after.isEmpty());
    const int rightElsewhere = lineGap(canvas, shot, {below.maxX(), below.minY() + 4},
                                       {below.maxX(), below.maxY() - 4});
    const int bottomElsewhere = lineGap(canvas, shot, {after.minX() + 4, after.maxY()},
                                        {after.maxX() - 4, after.maxY()});
    EXPECT_LT(rightElsewhere, 100);
    EXPECT_LT(bottomElsewhere, 100);
    EXPECT_LE(lineGap(canvas, shot, {open.maxX(), open.minY() + 4}, {open.maxX(), open.maxY() - 4}),
              rightElsewhere + 16);
    EXPECT_LE(lineGap(canvas, shot, {open.minX() + 4, open.maxY()}, {open.maxX() - 4, open.maxY()}),
              bottomElsewhere + 16);
}

}   // namespace

TEST_F(WindowTest, ATableTakesTypingRightAfterItIsDrawnAndAfterADoubleClickOnACell)
{
    VekDocumentWindow &window = start();
    CanvasDriver canvas(window);
    const auto table = drawTable(canvas);
    ASSERT_TRUE(table);
    // Straight after the drag, the first cell is open.
    canvas.type(QStringLiteral("abc"));
    EXPECT_EQ(cellText(*table, 0, 0), QStringLiteral("abc"));
    // The open editor leaves the cell's lines on the screen.
    ASSERT_TRUE(table->currentCellEditor());
    expectLinesAroundOpenCell(canvas, *table, 0, 0);
    canvas.key(Qt::Key_Return);

    // Later, a double-click on another cell of the table opens that cell.
    canvas.click(450, 500);
    ASSERT_FALSE(canvas.view.editingObject());
    canvas.doubleClick(cellMiddle(*table, 1, 1).x, cellMiddle(*table, 1, 1).y);
    canvas.type(QStringLiteral("xyz"));
    EXPECT_EQ(cellText(*table, 1, 1), QStringLiteral("xyz"));
    canvas.key(Qt::Key_Return);

    expectTableUndoneAwayAndRedoneWith(canvas, table->cells());
}

TEST_F(WindowTest, AnOpenCellKeepsItsLinesThroughAddRowAndClosesWhenItsCellOrTableGoes)
{
    VekDocumentWindow &window = start();
    window.resize(1600, 1000);
    QTRY_COMPARE(window.size(), QSize(1600, 1000));
    CanvasDriver canvas(window);
    const auto table = drawTable(canvas);
    ASSERT_TRUE(table);
    const Rect drawn = table->bounds();
    // The panel shows the open (empty) cell's font and size as typing then takes them, also
    // when no installed face has that name (fontconfig stands in for it).
    TableOptionsPanel &panel = tableOptions();
    QCoreApplication::processEvents();
    const QString shownFont = panel.gridCellFont->currentText();
    const QString shownSize = panel.gridCellFontSize->currentText();
    canvas.type(QStringLiteral("abc"));
    const Font typed = *table->textOfColumn(0, 0)->attributesAt(0).font;
    EXPECT_EQ(shownFont, typed.name);
    EXPECT_EQ(shownSize, QString::number(int(typed.size)));

    // Add Row from the panel while the first cell is open, then again while a cell of the
    // last row is open: the editor stays in its cell and the cell's lines show around it.
    for (int round = 0; round < 2; ++round) {
        const int rows = table->numberOfGridRows();
        const int openRow = round == 0 ? 0 : rows - 1;
        if (round == 1) {
            activate(window);
            const Rect cell = table->cellFrameOfColumn(0, openRow);
            canvas.click(cell.midX(), cell.midY());
            canvas.type(QStringLiteral("xy"));
        }
        QTest::mouseClick(buttonTitled(panel, QStringLiteral("Add Row")), Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(table->numberOfGridRows(), rows + 1);
        ASSERT_TRUE(table->currentCellEditor());
        const Rect cell = table->cellFrameOfColumn(0, openRow), editor = table->currentCellEditor()->frame();
        EXPECT_TRUE(containsRect(cell, editor) && editor.height() > cell.height() - 2)
            << "the editor left its cell after Add Row, round " << round;
        expectLinesAroundOpenCell(canvas, *table, 0, openRow);
    }

    // The open cell's column goes (the panel's column count set to 1): so do the editor and
    // its caret, and the table takes no typing.
    activate(window);
    const Rect right = table->cellFrameOfColumn(1, 1);
    canvas.click(right.midX(), right.midY());
    ASSERT_TRUE(table->currentCellEditor());
    auto *columns = panel.findChildren<QLineEdit *>().value(0);
    ASSERT_TRUE(columns);
    ASSERT_EQ(columns->text(), QStringLiteral("2"));
    columns->selectAll();
    QTest::keyClicks(columns, QStringLiteral("1"));
    QTest::keyClick(columns, Qt::Key_Return);
    ASSERT_EQ(table->numberOfGridColumns(), 1);
    EXPECT_FALSE(table->currentCellEditor());
    EXPECT_FALSE(canvas.view.editorView());
    EXPECT_EQ(inkIn(canvas,
                    {table->bounds().maxX() + 5, drawn.minY(), drawn.maxX() - table->bounds().maxX(), drawn.height()}),
              0);

    // Undo until the table is gone: no editor, no caret; redo brings the table back whole.
    activate(window);
    canvas.click(table->cellFrameOfColumn(0, 0).midX(), table->cellFrameOfColumn(0, 0).midY());
    ASSERT_TRUE(table->currentCellEditor());
    const PropertyList cells = table->cells();
    const Rect area = insetRect(table->bounds(), -4, -4);
    undoAllThenRedoAll(
        canvas,
        [&] {
            EXPECT_FALSE(onlyTableOf(window.document()));
            EXPECT_FALSE(canvas.view.editingObject());
            EXPECT_FALSE(canvas.view.editorView());
            EXPECT_EQ(inkIn(canvas, area), 0);
        },
        [&] {
            const auto again = onlyTableOf(window.document());
            ASSERT_TRUE(again);
            EXPECT_EQ(again->cells(), cells);
            EXPECT_EQ(again->numberOfGridColumns(), 1);
            EXPECT_EQ(again->bounds().height(), area.height() - 8);
        });
}

TEST_F(WindowTest, AShapeJustDrawnResizesByItsCornerAndLaterShowsItsPoints)
{
    VekDocumentWindow &window = start();
    window.resize(1600, 960);
    activate(window);
    CanvasDriver canvas(window);
    ASSERT_TRUE(canvas.view.shouldDrawControlPoints());   // the toolbar's default
    drawRectangle(canvas, {40, 40}, {200, 120});
    const auto shape = window.document().objects().front();
    ASSERT_TRUE(shape->hasEditablePath());
    ASSERT_EQ(canvas.view.selectedObjects().size(), 1u);
    const Rect drawn = shape->bounds();

    // The corner knob resizes the whole shape: both right-hand corners move.
    canvas.drag({drawn.maxX(), drawn.maxY()}, {drawn.maxX() + 40, drawn.maxY() + 20});
    const Rect resized = shape->bounds();
    EXPECT_NEAR(resized.width(), drawn.width() + 40, 1);
    EXPECT_NEAR(resized.height(), drawn.height() + 20, 1);
    EXPECT_EQ(pointsAtX(*shape, resized.maxX()), 2);

    // Deselected and selected again, it shows its points: the corner drags one point.
    canvas.click(450, 500);
    canvas.click(resized.midX(), resized.midY());
    ASSERT_EQ(canvas.view.selectedObjects().size(), 1u);
    canvas.drag({resized.maxX(), resized.maxY()}, {resized.maxX() + 30, resized.maxY()});
    EXPECT_EQ(pointsAtX(*shape, shape->bounds().maxX()), 1);

    // The toolbar's button says so.
    auto *toggle = window.findChild<QToolButton *>(QStringLiteral("viewOption1"));
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->toolTip().contains(QStringLiteral("resize knobs")));
}
