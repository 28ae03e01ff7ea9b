// Transformed and redrawn copies of images: rotation, shear, flips, resizing,
// tinting, and the copies at pixel size.
#include "toolkit/image_functions.h"
#include "toolkit/image_functions_private.h"

#include "platform/geometry/affine_transform.h"
#include "toolkit/geometry_extensions.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// The fields go in QTransform's (m11, m12, m21, m22, dx, dy) order, so the painter applies the
// same matrix the AffineTransform describes.
QTransform toQTransform(const AffineTransform &t)
{
    return QTransform(t.m11, t.m12, t.m21, t.m22, t.tX, t.tY);
}

// The image drawn through t about its centre, on a canvas of the transformed image
// rectangle's bounds, the centre of the image on the centre of the canvas.
Image drawnTransformed(const Image &image, const AffineTransform &t)
{
    const Size s = image.size();
    // The canvas is the bounding box of the transformed image rectangle; for example a 100 x 50
    // image rotated by 45 degrees gives about 106 x 106, rotated by 90 degrees gives 50 x 100.
    const Rect bounds = t.transformBezierPath(BezierPath::bezierPathWithRect(Rect(0, 0, s.width, s.height))).bounds();
    const Size canvas = bounds.size;
    return Image::imageByDrawing(canvas, [&](QPainter &p) {
        // Painter transforms apply to points in reverse call order: each point is first shifted so
        // the image centre is at the origin, then transformed by t, then moved to the canvas
        // centre.
        p.translate(canvas.width / 2, canvas.height / 2);
        p.setTransform(toQTransform(t), true);
        p.translate(-s.width / 2, -s.height / 2);
        image.drawInRect(p, QRectF(0, 0, s.width, s.height));
    });
}

QRectF fullRect(Size s)
{
    return QRectF(0, 0, s.width, s.height);
}

bool isOneOf(unsigned value, std::initializer_list<unsigned> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

float mix(float a, float b, float t)
{
    return a + (b - a) * t;
}

}   // namespace

Image rotateSkewXSkewY(const Image &image, int degrees, float skewX, float skewY)
{
    // Nothing to apply: the Image itself comes back without a redraw.
    if (degrees == 0 && skewX == 0 && skewY == 0)
        return image;
    // The angle and the shear are meant for a y-up image; in our y-down images the same
    // look is the opposite rotation and the opposite shear.
    AffineTransform t;
    // Only positive angles are applied; a negative one leaves the rotation out while any shear
    // still applies.
    if (degrees > 0)
        t.rotateByDegrees(-degrees);
    if (skewX != 0 || skewY != 0)
        skewXBy(t, -skewX, -skewY);
    return drawnTransformed(image, t);
}

Image resizeProportionallyTo(const Image &image, float side)
{
    const Size s = image.size();
    // Zero, negative or NaN sizes fail the first test and come back unchanged, as do images whose
    // longer side is shorter than side.
    if (!(s.width > 0 && s.height > 0) || std::max(s.width, s.height) < side)
        return image;
    // A square image takes the second branch. For example, 200 x 100 with side 50 gives 50 x 25,
    // and 100 x 200 gives 25 x 50.
    const Size target = s.height > s.width ? Size{side * s.width / s.height, side}
                                           : Size{side, side * s.height / s.width};
    // Reached when the longer side already equals side, which leaves the size unchanged.
    if (target == s)
        return image;
    return Image::imageByDrawing(target, [&](QPainter &p) { image.drawInRect(p, fullRect(target)); });
}

Image createDefaultResolutionImage(const Image &image, float *resolution)
{
    const BitmapRep bitmap = image.bitmap();
    if (bitmap.isNull())
        return {};
    if (resolution)
        *resolution = image.size().width > 0 ? bitmap.pixelsWide() / image.size().width * 72.0f : 72.0f;
    BitmapRep copy = bitmap;
    copy.setSize(Size{float(bitmap.pixelsWide()), float(bitmap.pixelsHigh())});
    Image atPixels(copy);
    // The same pixels: a JPEG file still goes into PDF as its own bytes.
    if (image.representations().size() == 1 && image.representations().front().bitmap())
        atPixels.setSourceData(image.sourceData());
    return atPixels;
}

Image colorWith(const Image &image, const Color &color, unsigned modifierFlags)
{
    const BitmapRep source = image.bitmap();
    Image result(image.size());
    // The tint works in calibrated RGB; a colour without that conversion ends in the empty,
    // correctly sized result below.
    const std::optional<Color> rgb = color.colorUsingColorSpaceName(CalibratedRGBColorSpace);
    if (!rgb || source.isNull())
        return result;

    float hue, saturation, brightness, alpha;
    rgb->getHue(&hue, &saturation, &brightness, &alpha);
    // The flags are compared as whole values, so a set of flags that is not exactly one of the
    // listed values turns neither option on.
    const bool everything = isOneOf(modifierFlags,
                                    {AlternateKeyMask, AlternateKeyMask | 0x20, AlternateKeyMask | 0x120});
    const bool keepGreys = !everything
                           && isOneOf(modifierFlags, {ShiftKeyMask, ShiftKeyMask | 0x2, ShiftKeyMask | 0x102});
    // With the option flag, all three stops equal the colour, so every pixel maps to it whatever
    // its grey level.
    const Color dark = everything ? *rgb : Color::colorWithCalibratedHue(hue, 1, 0, 1);
    const Color light = everything ? *rgb : Color::colorWithCalibratedHue(hue, 0, 1, 1);
    // Rows hold RGBA for the dark stop, the colour itself and the light stop, in that order.
    float stops[3][4];
    dark.getRed(&stops[0][0], &stops[0][1], &stops[0][2], &stops[0][3]);
    rgb->getRed(&stops[1][0], &stops[1][1], &stops[1][2], &stops[1][3]);
    light.getRed(&stops[2][0], &stops[2][1], &stops[2][2], &stops[2][3]);

    QImage pixels = straightRgba(source);
    for (int y = 0; y < pixels.height(); ++y) {
        uchar *p = pixels.scanLine(y);
        for (int x = 0; x < pixels.width(); ++x, p += 4) {
            if (keepGreys && p[0] == p[1] && p[1] == p[2])
                continue;
            // For example, pure red (255, 0, 0) has grey 0.3, which falls in the lower half with t
            // = 0.6, so it lands 60% of the way from the dark stop to the colour.
            const float grey = (0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2]) / 255.0f;
            const float *from = grey <= 0.5f ? stops[0] : stops[1];
            const float *to = grey <= 0.5f ? stops[1] : stops[2];
            const float t = grey <= 0.5f ? grey / 0.5f : (grey - 0.5f) / 0.5f;
            for (int i = 0; i < 3; ++i)
                p[i] = uchar(std::lround(std::clamp(mix(from[i], to[i], t), 0.0f, 1.0f) * 255));
            // Colour channels are replaced, but alpha is the pixel's own alpha scaled by the
            // interpolated stop alpha, so a translucent colour thins the image without making
            // transparent pixels visible.
            p[3] = uchar(std::lround(p[3] * std::clamp(mix(from[3], to[3], t), 0.0f, 1.0f)));
        }
    }
    // The pixels are straight RGBA; the size in points is kept from the source so the resolution
    // does not change.
    BitmapRep tinted(pixels);
    tinted.setSize(source.size());
    result.addRepresentation(ImageRep(tinted));
    return result;
}
