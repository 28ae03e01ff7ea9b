// The tools of the tool palette, top to bottom. A tool's number is its row in the palette and
// the tag of its item in the Tools menu; everything else names the tool by its member.
#pragma once

#include <optional>

enum class VekTool : int {
    Arrow = 0,      // selects, moves and resizes
    Shape = 1,      // draws a shape, or places the objects chosen in the object-set palette
    Freehand = 2,   // draws a free-hand path
    PointPen = 3,   // draws and edits a path point by point
    Contour = 4,    // captures the outline of what lies under the clicks
    Marker = 5,     // draws marker strokes
    Text = 6,       // makes a text box
    Field = 7,      // makes a page-number or date field
    Table = 8,      // makes a table
};

inline constexpr int VekToolCount = 9;

// The tool of a palette row or menu tag; none for a number out of range.
constexpr std::optional<VekTool> vekToolFromNumber(int number)
{
    if (number < 0 || number >= VekToolCount)
        return std::nullopt;
    return VekTool(number);
}
