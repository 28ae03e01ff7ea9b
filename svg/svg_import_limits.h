// The bounds one SVG import keeps to, so that no file makes it take unbounded time or memory.
#pragma once

#include <QtGlobal>

// Elements visited (copies made by `use` included) and nesting depth of one walk.
inline constexpr int SvgMaximumElements = 2000000;
inline constexpr int SvgMaximumDepth = 512;
// The memory the objects one import makes take, from their descriptions during the walk to
// the drawing objects and what drawing them keeps (indexes, outlines): a share for each object
// and one for each element of its outline. A file whose objects would take more is refused.
// Half a million small shapes fit; a million do not.
inline constexpr qint64 SvgObjectBytes = 1024;
inline constexpr qint64 SvgPathElementBytes = 48;
inline constexpr qint64 SvgMaximumObjectBytes = qint64(640) << 20;
// Elements all `use` instances together may copy (the groups holding them included).
inline constexpr qint64 SvgMaximumUseCopiedElements = 150000;
// Bytes of names, attributes and text all instances of markers, patterns, masks and clip paths
// together copy (a path's data is most of it, and what drawing it costs grows with it).
inline constexpr qint64 SvgMaximumInstanceBytes = 16 * 1024 * 1024;

// Pixels of all the pictures one import makes (fills drawn as images, layers); beyond them,
// pictures come at a lower resolution.
inline constexpr double SvgMaximumPicturePixels = 32e6;

// Pixels of the distinct pictures one import reads (image elements and filter images, each
// counted once however often it is shown), as many as a document read back decodes; beyond
// them, pictures are left out.
inline constexpr qint64 SvgMaximumDecodedPicturePixels = qint64(128) << 20;

// Work of all the filter effects of one import, in passes over a pixel of the pictures as
// they are made, at the resolution of the output (a blur makes several, a convolution one per
// kernel entry): about five seconds of filtering for any output, a PDF's pictures at 150 dpi as
// a bitmap's at its own. And the pixels of the images one layer holds at once (its content,
// mask and backdrop, its filter's results). Beyond them, the pictures come at a lower resolution.
inline constexpr double SvgMaximumFilterWork = 2.5e8;
inline constexpr double SvgMaximumLayerImagePixels = 32e6;
// Filter primitives all the filtered elements of one import run together (each costs a few
// passes however small its picture); a file beyond them is refused.
inline constexpr qint64 SvgMaximumFilterPrimitives = 100000;

// Page area (square points) all the layer pictures of one import cover together: each is
// drawn over its area whenever the page is, so thousands of page-sized ones make every
// drawing take minutes. A file beyond it is refused.
inline constexpr double SvgMaximumLayerArea = 400e6;

// The defaults are the application's; the fuzz target keeps to smaller ones, so that a file
// built to multiply its content is refused after a fraction of the work (the import takes the
// same paths either way).
struct SvgImportLimits {
    int elements = SvgMaximumElements;
    int depth = SvgMaximumDepth;
    qint64 objectBytes = SvgMaximumObjectBytes;
    qint64 useCopiedElements = SvgMaximumUseCopiedElements;
    qint64 instanceBytes = SvgMaximumInstanceBytes;
};
