// Recorded drawing (recording_paint_device.h) as PDF content operators, for the pictures PDF
// holds as vectors (PdfMaskedDrawing): paths filled and stroked in plain colours, each under
// its transform, clip and opacity.
#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

struct RecordedDraw;

struct PdfDrawingOperators {
    QByteArray operators;
    QByteArray states;   // the graphics states the operators name: "/a0 << /ca 0.5 /CA 0.5 >>"
};

// The operators that draw `draws` in the device's coordinates (y down: the caller maps them),
// the colours as grey levels (their luminance) when `grey`. Nothing when a draw is anything
// else than such a path (text, an image, a gradient or pattern, a dashed or hairline pen, a
// composition other than source-over), which only pixels show as drawn.
std::optional<PdfDrawingOperators> pdfDrawingOperators(const std::vector<RecordedDraw> &draws, bool grey);
