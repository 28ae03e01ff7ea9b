/*
 * Draws a light effect with one of three named image generators. The effect index picks both the
 * generator and the row of input names that val1 to val4 fill. The colour is converted to
 * calibrated RGB, with opaque white when that fails. The generator's square output is then scaled
 * into a transparent image of the asked size and trimmed.
 */
#include "panels/filters/effect_images.h"

#include "platform/filters/image_filter.h"
#include "platform/graphics/color_conversion.h"
#include "platform/image/bitmap_rep.h"
#include "toolkit/image_functions.h"

#include <QPainter>
#include <QtDebug>

#include <algorithm>
#include <cmath>

QImage generateCIFilterImage(int effect, Size size, const Color &color, float val1, float val2, float val3, float val4)
{
    static const char *const generators[] = {"CIStarShineGenerator", "CISunbeamsGenerator",
                                             "CILenticularHaloGenerator"};
    // Any index outside 0 to 2 gives a null image and a warning.
    if (effect < 0 || effect > 2) {
        qWarning("Failed to get a filter.");
        return QImage();
    }
    auto filter = ImageFilter::filterWithName(QString::fromLatin1(generators[effect]));
    const double side = ImageFilter::generatorSide;
    // The effect is centred in the generator's square of generatorSide pixels.
    filter->setVector(QStringLiteral("inputCenter"), {side / 2, side / 2});
    const std::optional<Color> rgb = color.colorUsingColorSpaceName(QStringLiteral("NSCalibratedRGBColorSpace"));
    filter->setColor(QStringLiteral("inputColor"), rgb ? toQColor(*rgb) : QColor(255, 255, 255, 255));
    // Each row pairs input names with values: val1 to val4 fill the first four and the rest are
    // fixed. The sunbeams row has only five inputs, and its sixth slot has a null name that the
    // loop below skips.
    const std::pair<const char *, float> inputs[3][6] = {
        {{"inputRadius", val1},
         {"inputCrossScale", val2},
         {"inputCrossAngle", val3},
         {"inputCrossWidth", val4},
         {"inputCrossOpacity", -2.0f},
         {"inputEpsilon", -2.0f}},
        {{"inputSunRadius", val1},
         {"inputMaxStriationRadius", val2},
         {"inputStriationStrength", val3},
         {"inputStriationContrast", val4},
         {"inputTime", 0.0f},
         {nullptr, 0}},
        {{"inputHaloRadius", val1},
         {"inputHaloWidth", val2},
         {"inputHaloOverlap", val3},
         {"inputStriationStrength", val4},
         {"inputStriationContrast", 1.0f},
         {"inputTime", 0.0f}},
    };
    for (const auto &[key, value] : inputs[effect])
        if (key)
            filter->setNumber(QString::fromLatin1(key), double(value));
    const QImage plane = filter->outputImage();
    // Sizes are rounded up and kept at least one pixel, so 10.2 by 0 becomes 11 by 1.
    QImage drawn(std::max(1, int(std::ceil(size.width))), std::max(1, int(std::ceil(size.height))),
                 QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, size.width, size.height), plane);
    }
    const BitmapRep trimmed = trimToSize(BitmapRep(drawn), Size(0, 0));
    // When trimming gives a null bitmap, the untrimmed drawing is returned instead.
    return trimmed.isNull() ? drawn : trimmed.toQImage();
}
