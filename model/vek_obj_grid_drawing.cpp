// Drawing a table: fill, cell backgrounds and texts, grid and border lines, the outline,
// the resize outline and the marks of a selected table, column, row or picked cells.
//
// Lines are built in the table's own coordinates (half-point positions from the stored
// edges) and moved to the floored origin of the rectangle drawn into; cells and marks use
// the frames the geometry queries give, which follow the bounds.
#include "model/services/canvas_services.h"
#include "model/services/shell_services.h"
#include "model/vek_obj_grid.h"
#include "model/vek_obj_grid_keys.h"
#include "platform/foundation/archiving.h"
#include "platform/geometry/affine_transform.h"
#include "platform/graphics/graphics_context.h"
#include "platform/text/layout_manager.h"
#include "platform/text/text_container.h"
#include "toolkit/text_extensions.h"

#include <cmath>

namespace {

// Added to floored edge positions so that lines fall on half points. For example, a last row with
// origin 10 and height 20.3 puts the bottom line at floor(30.3) + 0.5 = 30.5.
constexpr float LineOffset = 0.5f;
// The gap kept between a cell's frame and its text on every side. A cell 20 wide lays its text out
// in 16.
constexpr float CellTextInset = 2.0f;
// How far outside the bounds the frame lies while the table is still being dragged out.
constexpr float CreationFrameOutset = 1.0f;

// The highlight ring drawn around a selected table, column, row or cell: a soft band just
// outside the rectangle.
void drawFocusRing(GraphicsContext &context, const Rect &rect)
{
    // The path lies 1.5 outside the rectangle and the stroke is 3 wide, so the band reaches from
    // the rectangle's edge out to 3 points beyond it.
    BezierPath ring = BezierPath::bezierPathWithRect(insetRect(rect, -1.5f, -1.5f));
    ring.setLineWidth(3.0f);
    context.setStrokeColor(Color::colorWithCalibratedRed(0.3f, 0.55f, 0.95f, 0.6f));
    context.strokePath(ring);
}

// Each segment starts with a move, so consecutive lines in one path stay separate and are never
// joined.
void addLine(BezierPath &path, Point from, Point to)
{
    path.moveToPoint(from);
    path.lineToPoint(to);
}

// A cell's text laid out in its frame, inset on every side, wrapping at the inset width.
// Lines are broken at the cell's width; a text taller than the cell runs on below it.
class CellTextLayout {
public:
    // The container is 1.0e6 high, so only the inset width decides where lines break.
    CellTextLayout(const AttributedString &text, const Rect &frame)
        : m_inner(insetRect(frame, CellTextInset, CellTextInset)), m_container(Size{m_inner.width(), 1.0e6f})
    {
        // With no fragment padding, the inset alone sets the text's distance from the cell edge.
        // This keeps drawn and placed text in the same spot.
        m_container.setLineFragmentPadding(0);
        m_layout.addTextContainer(&m_container);
        m_layout.setAttributedString(text);
    }
    ~CellTextLayout() { m_layout.removeTextContainer(&m_container); }
    // Copying is forbidden because the layout manager holds the address of this object's own
    // container, and a copy would point at the original's container.
    CellTextLayout(const CellTextLayout &) = delete;
    CellTextLayout &operator=(const CellTextLayout &) = delete;

    // Nothing is laid out into a frame narrower or lower than the insets.
    TextRange glyphs()
    {
        // For example, a frame 4 wide inset by 2 on each side leaves a width of 0, so the range is
        // empty and nothing is drawn or placed.
        if (m_inner.width() <= 0 || m_inner.height() <= 0)
            return {};
        return m_layout.glyphRangeForTextContainer(&m_container);
    }
    void draw()
    {
        if (const TextRange range = glyphs(); !range.isEmpty())
            m_layout.drawGlyphsForGlyphRange(range, m_inner.origin);
    }
    std::vector<PlacedText> placed()
    {
        // Gives the glyph positions without drawing them, from the same inset origin that draw()
        // uses.
        const TextRange range = glyphs();
        return range.isEmpty() ? std::vector<PlacedText>() : m_layout.placedText(range, m_inner.origin);
    }

private:
    Rect m_inner;
    TextContainer m_container;
    LayoutManager m_layout;
};

}   // namespace

// Builds the grid and border paths in table coordinates and then shifts them by the drawn
// rectangle's floored origin. Each column contributes a grid line at its left edge. The last
// column adds a closing line. Borders are drawn where a record's flag equals exactly 1.
VekObjGrid::Lines VekObjGrid::linesInRect(const Rect &rect) const
{
    Lines lines;
    BezierPath &grid = lines.grid;
    BezierPath &borders = lines.borders;
    const int columnCount = numberOfGridColumns();
    const int rowCount = numberOfGridRows();

    // Vertical lines need at least one row, because they run from y 0.5 down to the bottom of the
    // last row in the order.
    if (m_drawLineV == 1 && columnCount > 0 && rowCount > 0) {
        const PropertyList lastRow = m_rows.value(m_rowOrder.last());
        const float bottom = std::floor(lastRow.value(OriginYKey).floatValue() + lastRow.value(HeightKey).floatValue())
                             + LineOffset;
        for (int i = 0; i < columnCount; ++i) {
            const PropertyList record = m_columns.value(m_columnOrder[i]);
            // An identifier in the order with no dictionary record draws no line at all, not even
            // a grid line.
            if (!record.isDictionary())
                continue;
            const float x = record.value(OriginXKey).floatValue();
            // Only the right edge is floored; x is used as stored. A right border therefore sits
            // on a whole point, and the closing grid line sits half a point past it.
            const float right = std::floor(x + record.value(WidthKey).floatValue());
            addLine(grid, {x, LineOffset}, {x, bottom});
            if (record.value(LineLKey).intValue() == 1)
                addLine(borders, {x, LineOffset}, {x, bottom});
            if (record.value(LineRKey).intValue() == 1)
                addLine(borders, {right, LineOffset}, {right, bottom});
            // For example, a last column at origin 100 with width 50.7 gives right = 150, so the
            // closing line is drawn at x 150.5.
            if (i == columnCount - 1)
                addLine(grid, {right + LineOffset, LineOffset}, {right + LineOffset, bottom});
        }
    }
    if (m_drawLineH == 1 && rowCount > 0 && columnCount > 0) {
        const PropertyList lastColumn = m_columns.value(m_columnOrder.last());
        const float right = std::floor(lastColumn.value(OriginXKey).floatValue()
                                       + lastColumn.value(WidthKey).floatValue())
                            + LineOffset;
        for (int j = 0; j < rowCount; ++j) {
            const PropertyList record = m_rows.value(m_rowOrder[j]);
            if (!record.isDictionary())
                continue;
            const float y = record.value(OriginYKey).floatValue();
            const float bottom = std::floor(y + record.value(HeightKey).floatValue());
            addLine(grid, {LineOffset, y}, {right, y});
            if (record.value(LineTKey).intValue() == 1)
                addLine(borders, {LineOffset, y}, {right, y});
            if (record.value(LineBKey).intValue() == 1)
                addLine(borders, {LineOffset, bottom}, {right, bottom});
            if (j == rowCount - 1)
                addLine(grid, {LineOffset, bottom + LineOffset}, {right, bottom + LineOffset});
        }
    }
    // For a rectangle at (12.6, 40.2) the paths move by (12, 40), which keeps the half-point
    // positions from the edges.
    AffineTransform move;
    move.translateXBy(std::floor(rect.minX()), std::floor(rect.minY()));
    grid.transformUsingAffineTransform(move);
    borders.transformUsingAffineTransform(move);
    return lines;
}

// Walks every column and then every row. A cell is looked up by the key of its position, so
// records under keys that name no current position are never drawn.
std::vector<VekObjGrid::DrawnCell> VekObjGrid::drawnCells() const
{
    std::vector<DrawnCell> cells;
    if (m_cells.count() == 0)
        return cells;
    for (int i = 0; i < numberOfGridColumns(); ++i) {
        for (int j = 0; j < numberOfGridRows(); ++j) {
            const PropertyList record = m_cells.value(cellIDOfColumn(i, j));
            if (!record.isDictionary())
                continue;
            DrawnCell cell{cellFrameOfColumn(i, j), std::nullopt, std::nullopt};
            // A color that cannot be decoded leaves the cell without a background.
            if (record.value(CellColorKey).isData())
                if (auto color = unarchiveColorWithData(record.value(CellColorKey).dataValue()))
                    cell.color = *color.value;
            if (auto text = textOfCellRecord(record); text && !text->isEmpty())
                cell.text = std::move(text);
            // A record holding only an alignment, or only empty text, produces nothing to draw and
            // is left out.
            if (cell.color || cell.text)
                cells.push_back(std::move(cell));
        }
    }
    return cells;
}

std::vector<PlacedText> VekObjGrid::placedCellText(const AttributedString &text, const Rect &frame)
{
    // Uses the same layout as drawing, so the positions returned match where the text is painted.
    return CellTextLayout(text, frame).placed();
}

void VekObjGrid::drawInViewIsSelected(CanvasServices *view, bool selected)
{
    GraphicsContext *context = GraphicsContext::current();
    if (!context)
        return;
    // While this table is the one being created and has no rows yet, only its outline is shown, 1
    // point outside the bounds.
    if (view && view->creatingObject().get() == this && m_rowOrder.isEmpty()) {
        // Still being dragged out: only a frame.
        GraphicsStateSaver saver(*context);
        BezierPath frame = BezierPath::bezierPathWithRect(
            insetRect(m_bounds, -CreationFrameOutset, -CreationFrameOutset));
        frame.setLineWidth(1.0f);
        context->setStrokeColor(systemKnobColor());
        context->strokePath(frame);
        return;
    }
    drawInViewInRect(view, m_bounds);
    // The canvas passes its own selection as `selected`; the ring around the whole table gives
    // way to the marks of a selected column, row or cells and to an open cell.
    const bool selectedHere = selected || (view && view->objectIsSelected(*this));
    const bool innerSelection = m_haveSelection || m_selectedColumn >= 0 || m_selectedRow >= 0
                                || !m_multipleCellSelection.isEmpty();
    // With a view, the ring also needs a context that shows selection. Without a view, a selected
    // table always gets its ring.
    if (selectedHere && !innerSelection && (!view || context->showsSelection())) {
        GraphicsStateSaver saver(*context);
        drawFocusRing(*context, m_bounds);
    }
}

void VekObjGrid::strokeLinesInRect(CanvasServices *view, const Rect &rect, Lines lines) const
{
    GraphicsContext *context = GraphicsContext::current();
    if (!context)
        return;
    GraphicsStateSaver saver(*context);
    // Grid lines are 1 point wide when there is no view or when the context prints line widths.
    // Otherwise the width is 0.
    lines.grid.setLineWidth(!view || context->hasFeature(OutputFeature::PrintedLineWidths) ? 1.0f : 0.0f);
    context->setStrokeColor(m_gridColor);
    if (!lines.grid.isEmpty())
        context->strokePath(lines.grid);
    if (!lines.borders.isEmpty()) {
        // Borders keep the grid color set just above; only their width differs.
        lines.borders.setLineWidth(BorderLineWidth);
        context->strokePath(lines.borders);
    }
    // The table's own outline comes last, in its stroke color and width, so it lies over the grid
    // and borders at the rectangle's edge.
    if (drawsStroke()) {
        BezierPath outline = BezierPath::bezierPathWithRect(rect);
        outline.setLineWidth(lineWidth());
        context->setStrokeColor(strokeColor());
        context->strokePath(outline);
    }
}

// Paints in this order: fill, cell backgrounds and texts, lines, the resize outline, then
// selection marks. Lines come after the cells so that cell backgrounds cannot hide them.
void VekObjGrid::drawInViewInRect(CanvasServices *view, const Rect &rect)
{
    GraphicsContext *context = GraphicsContext::current();
    if (!context)
        return;
    GraphicsStateSaver saver(*context);
    auto [grid, borders] = linesInRect(rect);

    // A table without grid lines has no fill.
    if (!grid.isEmpty()) {
        // The filled area is the bounds of the grid path, so it follows the lines rather than the
        // rectangle passed in.
        const BezierPath area = BezierPath::bezierPathWithRect(grid.bounds());
        fillup(&area);
    }

    // In a CMYK document, cell texts are drawn after conversion by attributedStringUsingCMYK.
    const bool cmyk = documentUsesCMYK();
    for (const DrawnCell &cell : drawnCells()) {
        if (cell.color) {
            context->setFillColor(*cell.color);
            context->fillRect(cell.frame);
        }
        if (cell.text)
            CellTextLayout(cmyk ? attributedStringUsingCMYK(*cell.text) : *cell.text, cell.frame).draw();
    }

    strokeLinesInRect(view, rect, {std::move(grid), std::move(borders)});
    if (m_temporalBP) {
        context->setStrokeColor(systemKnobColor());
        context->strokePath(*m_temporalBP);
    }

    // A view that hides selection gets no marks. Drawing with no view still draws them.
    if (view && !context->showsSelection())
        return;
    // Picked cells take precedence over a selected column, and a column over a row. Only one kind
    // of mark is drawn at a time.
    if (!m_multipleCellSelection.isEmpty()) {
        for (const QString &key : m_multipleCellSelection) {
            int column = -1, row = -1;
            // Picked keys that no longer name a cell are skipped instead of being marked.
            if (positionOfCell(key, &column, &row))
                drawFocusRing(*context, cellFrameOfColumn(column, row));
        }
    } else if (m_selectedColumnRect != Rect()) {
        drawFocusRing(*context, m_selectedColumnRect);
    } else if (m_selectedRowRect != Rect()) {
        drawFocusRing(*context, m_selectedRowRect);
    }
}
