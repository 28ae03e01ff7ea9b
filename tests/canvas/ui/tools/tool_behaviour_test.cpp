// The tools' table: each row belongs to its tool, a creation tool's kind can be dragged out,
// and the canvas shows each tool's cursor and routes its control-clicks by the row.
#include "canvas/ui/tools/tool_behaviour.h"

#include "model/vek_object.h"
#include "tests/canvas/ui/canvas_session.h"

namespace {

TEST(ToolBehaviour, EachRowIsItsToolsAndEveryCreationToolMakesAKindThatIsDraggedOut)
{
    for (int number = 0; number < VekToolCount; ++number) {
        SCOPED_TRACE(number);
        const VekTool tool = VekTool(number);
        const ToolBehaviour &behaviour = toolBehaviour(tool);
        EXPECT_EQ(behaviour.tool, tool);
        EXPECT_EQ(behaviour.press == ToolPress::Create, behaviour.makes != nullptr);
        if (behaviour.makes) {
            const auto object = behaviour.makes();
            ASSERT_TRUE(object);
            EXPECT_TRUE(object->creation());
        }
    }
}

TEST(ToolBehaviour, AControlClickGoesToTheObjectSetsWithTheArrowOrTheShapeToolShowingThem)
{
    const struct {
        VekTool tool;
        std::optional<VekTool> visibleOptions;
        bool toObjectSet;
    } cases[] = {
        {VekTool::Arrow, std::nullopt, true},    {VekTool::Arrow, VekTool::Table, true},
        {VekTool::Shape, VekTool::Shape, true},  {VekTool::Shape, std::nullopt, false},
        {VekTool::Shape, VekTool::Field, false}, {VekTool::Freehand, VekTool::Shape, false},
        {VekTool::Table, VekTool::Table, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.tool));
        EXPECT_EQ(toolBehaviour(c.tool).controlClickDragsToObjectSet(c.visibleOptions), c.toObjectSet);
    }
}

// Over a selected object the arrow shows the selection's areas, the drawing tools their own
// cursor, the table tool none of its own; the contour tool shows the arrow even over the
// grab area.
TEST_F(CanvasSession, EachToolShowsItsCursorOverASelectedObject)
{
    add(Rect(10, 10, 100, 50));
    click({60, 35});
    const struct {
        VekTool tool;
        CursorKind cursor;
    } cases[] = {
        {VekTool::Arrow, CursorKind::OpenHand}, {VekTool::Shape, CursorKind::Crosshair},
        {VekTool::Freehand, CursorKind::Pen},   {VekTool::PointPen, CursorKind::PointPen},
        {VekTool::Contour, CursorKind::Arrow},  {VekTool::Marker, CursorKind::Marker},
        {VekTool::Text, CursorKind::Crosshair}, {VekTool::Field, CursorKind::Field},
        {VekTool::Table, CursorKind::Arrow},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.tool));
        shell.tool = c.tool;
        view->resetCursorRects();
        EXPECT_EQ(view->cursorKindAtPoint({60, 35}), c.cursor);
    }
    view->grabArea().begin();
    shell.tool = VekTool::Freehand;
    view->resetCursorRects();
    EXPECT_EQ(view->cursorKindAtPoint({60, 35}), CursorKind::Crosshair);
    shell.tool = VekTool::Contour;
    view->resetCursorRects();
    EXPECT_EQ(view->cursorKindAtPoint({60, 35}), CursorKind::Arrow);
    view->grabArea().end();
}

}   // namespace
