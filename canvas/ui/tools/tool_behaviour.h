// What each tool of the palette makes of the canvas's mouse, keys and cursor, in one table
// (tool_behaviour.cpp): the canvas asks the selected tool's row instead of naming tools, and
// the tool chooses the interaction its own press starts.
#pragma once

#include "canvas/contour_capture.h"
#include "canvas/ui/interactions/creation_interaction.h"
#include "canvas/ui/tools/tool_keys.h"
#include "model/services/cursor_rect.h"
#include "model/services/vek_tool.h"

#include <memory>
#include <optional>

class CanvasInteraction;
class InteractionCanvas;

// What the tool's own press starts, once the canvas's modes and the edited object had theirs.
enum class ToolPress {
    Select,    // selects, moves and resizes what lies under it, or drags a rubber band
    Create,    // drags out a new object of the tool's kind
    Contour,   // adds a point to the contour under way: one contour takes many clicks
};

// When a control-click drags the selection into the object-set palette.
enum class ControlClick {
    AsPlainClick,                   // never: the tool presses as without control
    ToObjectSet,                    // always
    ToObjectSetWhileOptionsShown,   // while the tool's options (the object sets) are shown
};

struct ToolBehaviour {
    VekTool tool;
    ToolPress press;
    // The kind a creation tool makes; null for the others.
    ObjectMaker makes = nullptr;
    // The cursor over the whole canvas; none leaves the cursor areas of the edited and the
    // selected objects.
    std::optional<CursorKind> cursor = std::nullopt;
    // Whether that cursor shows even over the grab area and an edited object.
    bool cursorOverEverything = false;
    // Whether its presses go on adding points to the point path being edited (other tools
    // end the editing of a point path).
    bool extendsEditedPoints = false;
    // What the tool does with the keys (tool_keys.h).
    ToolKeys keys = ToolKeys::Drawing;
    ControlClick controlClick = ControlClick::AsPlainClick;

    // The arrow's part of the canvas: table borders, caps-lock path editing, the selection's
    // cursor areas, turning pages with the arrow keys while nothing is selected.
    bool worksOnSelection() const { return press == ToolPress::Select; }
    // Whether a control-click drags the selection into the object-set palette, the options
    // of `visibleOptions` being shown.
    bool controlClickDragsToObjectSet(std::optional<VekTool> visibleOptions) const;
};

const ToolBehaviour &toolBehaviour(VekTool tool);

// The interaction the tool's own press starts on the canvas; the contour tool's works on
// the canvas's capture, which lasts over many presses.
std::unique_ptr<CanvasInteraction> startToolPress(const ToolBehaviour &behaviour, InteractionCanvas &canvas,
                                                  ContourCapture &contour, ContourCloseQuestion askToClose);
