// Shared pixel helpers of the image functions, and the lookups of representations.
#include "toolkit/image_functions.h"
#include "toolkit/image_functions_private.h"

#include <algorithm>
#include <cmath>

// Converts to non-premultiplied 8-bit RGBA, so byte 3 of each pixel is alpha and the colour bytes
// are not scaled by it; the scans and the tinting read the bytes directly on that basis.
QImage straightRgba(const BitmapRep &bitmap)
{
    return bitmap.toQImage().convertToFormat(QImage::Format_RGBA8888);
}

Color pixelColor(const BitmapRep &bitmap, int x, int y)
{
    // Five slots cover the widest layout read here (CMYK plus alpha); slots the bitmap does not
    // fill stay 0.
    unsigned int s[5] = {0, 0, 0, 0, 0};
    bitmap.getPixel(s, x, y);
    // Each sample is read as a byte value, 255 mapping to 1.
    auto f = [](unsigned v) { return float(v) / 255.0f; };
    if (bitmap.isCMYK())
        return Color::colorWithDeviceCyan(f(s[0]), f(s[1]), f(s[2]), f(s[3]), bitmap.hasAlpha() ? f(s[4]) : 1.0f);
    if (bitmap.samplesPerPixel() == 1)
        return Color::colorWithDeviceWhite(f(s[0]));
    if (!bitmap.hasAlpha())
        return Color::colorWithDeviceRed(f(s[0]), f(s[1]), f(s[2]));
    const float alpha = f(s[3]);
    // Premultiplied samples are divided by alpha to get the straight colour, clamped because
    // rounding can push the quotient past 1; for example red 128 at alpha 128 gives 1. At zero
    // alpha there is no division and the stored values are used.
    if (bitmap.isAlphaPremultiplied() && alpha > 0)
        return Color::colorWithDeviceRed(std::min(1.0f, f(s[0]) / alpha), std::min(1.0f, f(s[1]) / alpha),
                                         std::min(1.0f, f(s[2]) / alpha), alpha);
    return Color::colorWithDeviceRed(f(s[0]), f(s[1]), f(s[2]), alpha);
}

std::optional<ImageRep> getLargestRep(const Image &image)
{
    const ImageRep *best = nullptr;
    for (const ImageRep &rep : image.representations())
        if (!best || (rep.pixelsWide() >= best->pixelsWide() && rep.pixelsHigh() >= best->pixelsHigh()))
            best = &rep;
    if (!best)
        return std::nullopt;
    ImageRep copy = *best;
    const Size pixels{float(copy.pixelsWide()), float(copy.pixelsHigh())};
    // With the size in points equal to the pixel size, drawing the copy at its size puts one pixel
    // on each point.
    if (copy.size() != pixels)
        copy.setSize(pixels);
    return copy;
}
