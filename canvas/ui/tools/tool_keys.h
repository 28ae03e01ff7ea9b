// What each tool does with the keys the canvas leaves to it (the edited object and the
// delete key had theirs first): the arrow nudges the selection or turns the pages, the
// drawing tools nudge the selection, the marker chooses its colour and thickness, and the
// contour tool drops the contour under way on Escape. The tool's row (tool_behaviour.cpp)
// names which of these its keys are.
#pragma once

#include "platform/geometry/geometry.h"

#include <QChar>

#include <functional>

class ContourCapture;
class InteractionCanvas;

enum class ToolKeys {
    Selection,   // the arrow keys nudge the selection; with none, up and down turn the pages
    Drawing,     // the arrow keys nudge the selection
    Marker,      // digits 1 to 5 choose the marker's colour, up and down its thickness
    Contour,     // Escape drops the contour under way; else as Drawing
};

// What the keys act on.
struct ToolKeyTarget {
    InteractionCanvas &canvas;
    ContourCapture &contour;
    // Moves the selection by the offset as one undo step "Nudge".
    std::function<void(Point)> nudgeSelection;
};

// The platform's key codes of the characters the tools use.
inline constexpr char16_t EscapeKey = 0x1B, DeleteKey = 0x7F;
inline constexpr char16_t UpArrow = 0xF700, DownArrow = 0xF701, LeftArrow = 0xF702, RightArrow = 0xF703;

// A key in the platform's character codes, with its modifier flags; false when the tool has
// no use for it. With markers selected, the other tools' digits recolour them.
bool toolKeyDown(ToolKeys keys, ToolKeyTarget &target, QChar c, unsigned modifierFlags);
