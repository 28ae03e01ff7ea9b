// Square icon images.
#include "toolkit/image_functions.h"

#include <algorithm>
#include <cmath>

namespace {

// The rectangle of a w x h picture fitted into a square of side s (the longer side fills
// it) and centred.
QRectF fittedInSquare(float w, float h, float s)
{
    if (!(w > 0 && h > 0))
        return QRectF(0, 0, s, s);
    const double scale = s / std::max(w, h);
    const double fw = w * scale, fh = h * scale;
    return QRectF((s - fw) / 2, (s - fh) / 2, fw, fh);
}

int iconSideFor(int largerPixelSide)
{
    for (int side : {512, 256, 128, 32})
        if (largerPixelSide >= side)
            return side;
    return 16;
}

// One square bitmap of side pixels holding the representation fitted and centred.
BitmapRep squareBitmap(const ImageRep &rep, float side)
{
    const QRectF target = fittedInSquare(rep.pixelsWide(), rep.pixelsHigh(), side);
    const Image drawn = Image::imageByDrawing(Size{side, side}, [&](QPainter &p) { rep.drawInRect(p, target); });
    return drawn.bitmap();
}

}   // namespace

Image squareImageInSize(const Image &image, float side, bool exclusive)
{
    const std::optional<ImageRep> largest = getLargestRep(image);
    const int whole = int(side);
    if (largest && largest->pixelsWide() == whole && largest->pixelsHigh() == whole && image.size() == Size{side, side})
        return image;

    Image result(Size{side, side});
    if (largest) {
        result.addRepresentation(ImageRep(squareBitmap(*largest, side)));
        if (!exclusive) {
            for (const ImageRep &rep : image.representations()) {
                if (rep.pixelsWide() == largest->pixelsWide() && rep.pixelsHigh() == largest->pixelsHigh())
                    continue;
                const int t = iconSideFor(std::max(rep.pixelsWide(), rep.pixelsHigh()));
                result.addRepresentation(ImageRep(squareBitmap(rep, float(t))));
            }
        }
    }
    if (!result.isValid()) {
        const Size s = image.size();
        result = Image::imageByDrawing(
            Size{side, side}, [&](QPainter &p) { image.drawInRect(p, fittedInSquare(s.width, s.height, side)); });
    }
    return result;
}
