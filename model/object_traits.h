// What a kind of drawing object is, as the inspector, the menus and the tools ask it.
//
// Each kind declares its traits once and hands them to VekObject's constructor; callers read
// them through the object's accessors (canTransform() and the others). What changes with the
// object's state is asked elsewhere: whether it has path operations (pathOperations()), a
// natural size (naturalSizing()) or clips (clipType()).
#pragma once

#include "platform/geometry/geometry.h"

#include <optional>

// Which kind an object is: the one question code asks of a kind. A kind's stored name (the
// "class" of its dictionary form) and its factory are its row in object_registry.cpp.
enum class ObjectKind {
    Object,        // the plain object (a rectangle or oval shape)
    Path,          // a Bezier path
    Obj,           // an object set's placeholder shape
    Spaceholder,   // a space holder that text flows around
    Points,        // a point-by-point polyline or curve
    Free,          // a free-hand stroke
    Marker,        // a highlighter stroke
    Format,        // a page number or date field
    Image,         // a picture
    Text,          // a rich-text box
    Grid,          // a table
};

struct ObjectTraits {
    // Has a line of its own (width, colour, pattern).
    bool canDrawStroke = true;
    bool canDrawFill = true;
    // May repeat on other pages.
    bool canRepeat = true;
    // May be rotated, skewed and flipped.
    bool canTransform = true;
    // May be kept in the object-set palette.
    bool canGoToObjMatrix = true;
    // Opens in-place editing on a double-click.
    bool isEditable = false;
    // A knob drag stops where the object would become narrower or lower than this (and so
    // never flips it through an edge); without one the object may shrink to nothing and flip.
    std::optional<Size> smallestKnobSize;
};
