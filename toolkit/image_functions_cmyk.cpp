// CMYK versions of images: per pixel through cmykColor, colour-managed, and by formula.
#include "toolkit/image_functions.h"
#include "toolkit/image_functions_private.h"

#include "platform/image/generic_cmyk.h"
#include "toolkit/cmyk_color.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Clamps to 0..1 and rounds to the nearest byte value; for example 0.5 gives 127.5, which
// std::lround rounds away from zero to 128.
unsigned byteOf(float v)
{
    return unsigned(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}   // namespace

Image imageInCMYKColorSpace(const Image &image, bool noAlpha)
{
    const BitmapRep bitmap = image.bitmap();
    if (bitmap.isNull())
        return {};
    // Already CMYK: the Image itself is returned, with no conversion.
    if (bitmap.isCMYK())
        return image;
    if (bitmap.hasAlpha() && !noAlpha)
        return imageInCMYKA(image);
    return imageInCMYKnoAlpha(image);
}

Image imageInCMYKA(const Image &image)
{
    const BitmapRep source = image.bitmap();
    if (source.isNull() || !source.hasAlpha())
        return {};
    // Same pixel size, with an alpha channel; the size in points is copied over so the resolution
    // stays the same.
    BitmapRep cmyk = BitmapRep::cmykBitmap(source.pixelsWide(), source.pixelsHigh(), true);
    cmyk.setSize(source.size());
    // Images repeat few colours; each distinct pixel goes through cmykColor once.
    QHash<quint64, std::array<unsigned, 5>> converted;
    for (int y = 0; y < source.pixelsHigh(); ++y) {
        for (int x = 0; x < source.pixelsWide(); ++x) {
            unsigned int s[4] = {0, 0, 0, 0};
            source.getPixel(s, x, y);
            // Packs the four samples one byte each into a single key for the cache below.
            const quint64 key = quint64(s[0]) | quint64(s[1]) << 8 | quint64(s[2]) << 16 | quint64(s[3]) << 24;
            auto found = converted.constFind(key);
            if (found == converted.constEnd()) {
                float c, m, yellow, k, a;
                cmykColor(pixelColor(source, x, y)).getCyan(&c, &m, &yellow, &k, &a);
                // insert answers an iterator to the new entry, so the setPixel below reads the
                // cached bytes the same way for the first pixel of a colour and for its repeats.
                found = converted.insert(key, {byteOf(c), byteOf(m), byteOf(yellow), byteOf(k), byteOf(a)});
            }
            cmyk.setPixel(found->data(), x, y);
        }
    }
    Image result(image.size());
    result.addRepresentation(ImageRep(cmyk));
    return result;
}

Image imageInCMYKnoAlpha(const Image &image)
{
    const BitmapRep bitmap = image.bitmap();
    if (bitmap.isNull())
        return {};
    // The Image built from the converted bitmap does not carry the source Image's size in points,
    // so the next line restores it.
    Image result = convertBitmapImageRep(bitmap, *ColorSpace::genericCMYKColorSpace());
    result.setSize(image.size());
    return result;
}

Image convertBitmapImageRep(const BitmapRep &bitmap, const ColorSpace &space)
{
    if (bitmap.isNull())
        return {};
    switch (space.colorSpaceModel()) {
    case ColorSpaceModel::CMYK: return Image(convertToGenericCMYK(bitmap));
    case ColorSpaceModel::RGB: {
        // RGB888 has no alpha channel, so transparency is dropped; the size in points is kept from
        // the source bitmap.
        BitmapRep rgb(bitmap.toQImage().convertToFormat(QImage::Format_RGB888));
        rgb.setSize(bitmap.size());
        return Image(rgb);
    }
    case ColorSpaceModel::Gray: {
        // Grayscale8 holds one byte per pixel and no alpha; the size in points is kept as above.
        BitmapRep grey(bitmap.toQImage().convertToFormat(QImage::Format_Grayscale8));
        grey.setSize(bitmap.size());
        return Image(grey);
    }
    // Any other model answers an invalid Image.
    default: return {};
    }
}
