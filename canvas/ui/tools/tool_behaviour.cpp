/*
 * Keeps one fixed row of behaviour for each palette tool and returns a tool's row by the tool's
 * enumerator value, so the canvas reads fields instead of testing which tool is selected. A row's
 * press kind decides, in startToolPress, which interaction a mouse press starts. A creation tool's
 * press gets a creation interaction fed the row's maker. The contour tool's press gets the contour
 * interaction over the capture shared by all its presses. The arrow's press gets the select
 * interaction.
 */
#include "canvas/ui/tools/tool_behaviour.h"

#include "canvas/ui/interactions/contour_interaction.h"
#include "canvas/ui/interactions/select_interaction.h"
#include "model/vek_obj_format.h"
#include "model/vek_obj_free.h"
#include "model/vek_obj_grid.h"
#include "model/vek_obj_marker.h"
#include "model/vek_obj_obj.h"
#include "model/vek_obj_points.h"
#include "model/vek_obj_text.h"

namespace {

// Wraps Kind::create in a plain function so that each creation row can hold it in its makes field.
template <class Kind> std::shared_ptr<VekObject> make()
{
    return Kind::create();
}

using enum ToolPress;

// One row per tool, in the palette's order.
const ToolBehaviour Behaviours[VekToolCount] = {
    {.tool = VekTool::Arrow, .press = Select, .keys = ToolKeys::Selection, .controlClick = ControlClick::ToObjectSet},
    {.tool = VekTool::Shape,
     .press = Create,
     .makes = make<VekObjObj>,
     .cursor = CursorKind::Crosshair,
     .controlClick = ControlClick::ToObjectSetWhileOptionsShown},
    {.tool = VekTool::Freehand, .press = Create, .makes = make<VekObjFree>, .cursor = CursorKind::Pen},
    {.tool = VekTool::PointPen,
     .press = Create,
     .makes = make<VekObjPoints>,
     .cursor = CursorKind::PointPen,
     .extendsEditedPoints = true},
    {.tool = VekTool::Contour,
     .press = Contour,
     .cursor = CursorKind::Arrow,
     .cursorOverEverything = true,
     .keys = ToolKeys::Contour},
    {.tool = VekTool::Marker,
     .press = Create,
     .makes = make<VekObjMarker>,
     .cursor = CursorKind::Marker,
     .keys = ToolKeys::Marker},
    {.tool = VekTool::Text, .press = Create, .makes = make<VekObjText>, .cursor = CursorKind::Crosshair},
    {.tool = VekTool::Field, .press = Create, .makes = make<VekObjFormat>, .cursor = CursorKind::Field},
    // The table tool leaves the cursor to the shell's.
    {.tool = VekTool::Table, .press = Create, .makes = make<VekObjGrid>},
};

}   // namespace

const ToolBehaviour &toolBehaviour(VekTool tool)
{
    // The tool's value is the row index, so the table's rows must stay in VekTool's order and
    // count.
    return Behaviours[int(tool)];
}

bool ToolBehaviour::controlClickDragsToObjectSet(std::optional<VekTool> visibleOptions) const
{
    switch (controlClick) {
    case ControlClick::AsPlainClick: return false;
    case ControlClick::ToObjectSet: return true;
    // Only the shape row uses this case: the control-drag happens only while the shown options are
    // its own tool's. No shown options (an empty optional) compares unequal to any tool.
    case ControlClick::ToObjectSetWhileOptionsShown: return visibleOptions == tool;
    }
    // Reached only for a value outside the three enumerators.
    return false;
}

std::unique_ptr<CanvasInteraction> startToolPress(const ToolBehaviour &behaviour, InteractionCanvas &canvas,
                                                  ContourCapture &contour, ContourCloseQuestion askToClose)
{
    switch (behaviour.press) {
    // The row's maker decides the kind of the new object; rows that do not create keep it null.
    case ToolPress::Create: return std::make_unique<CreationInteraction>(canvas, behaviour.makes);
    // The capture belongs to the canvas and outlives this interaction, so a contour can grow over
    // many presses.
    case ToolPress::Contour: return std::make_unique<ContourInteraction>(canvas, contour, std::move(askToClose));
    case ToolPress::Select: break;
    }
    // Select breaks out of the switch and lands here, as does any value the switch does not name.
    return std::make_unique<SelectInteraction>(canvas);
}
