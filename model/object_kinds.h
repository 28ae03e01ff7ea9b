// The kinds a drawing object keeps as numbers in its dictionary form: the number each member
// stands for is the one stored, so the dictionary converts with a plain cast.
#pragma once

// On which pages an object repeats ("repeatType"; a file's number outside 0 - 3 reads as None).
enum class RepeatKind : int {
    None = 0,
    OddPages = 1,
    EvenPages = 2,
    EveryPage = 3,
};

// What a path clips of the object in front of it ("clipType"). A file may hold other numbers
// (3 to 1000): such a path is still a clip and clips drawing as Inside does, but text flow,
// the selection's clip and the drawing bounds pass over it; the number is written back as read.
enum class ClipKind : int {
    None = 0,
    Inside = 1,    // the object shows inside the path
    Outside = 2,   // the object shows outside the path
};

// Whether a path of this kind clips the object in front of it.
constexpr bool isClip(ClipKind kind)
{
    return int(kind) > 0;
}

// How an object's fill shades ("gradType"; a file's number outside 0 - 5 reads as None).
enum class GradientType : int {
    None = 0,
    Linear = 1,
    Angular = 2,
    Circular = 3,
    Oval = 4,
    Radial = 5,
};

// How a path's line is drawn ("lineDrawPattern"). A file may hold other numbers (6 to 1000):
// they draw a plain line, but the redraw area still grows by half the line width and the
// renderer does not clip the object to it, as for a pattern; the number is written back as read.
enum class LineDrawPattern : int {
    Plain = 0,
    Spray = 1,
    SprayScatter = 2,
    ParallelLines = 3,
    Blur = 4,
    Brush = 5,
};
