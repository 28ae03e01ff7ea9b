// A press that did its work when it was chosen (a shift-click that deselects, a double-click
// on an editable object): the drag after it does nothing until the release.
#pragma once

#include "canvas/ui/interactions/canvas_interaction.h"

class ClickInteraction : public CanvasInteraction {
public:
    bool press(const MouseEvent &) override { return true; }
};
