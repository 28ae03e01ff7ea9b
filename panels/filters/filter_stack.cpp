/*
 * Turns an image filter into a stack entry: a dictionary with one key, the filter's name, mapping
 * to the parameters the user set. Numbers are stored as floats and the centre as a point string.
 * Picture inputs and light positions are left out, and the monochrome tint is kept as its
 * brightness. The entry readers and the localized count titles work on the same one-key form.
 */
#include "panels/filters/filter_stack.h"

#include "platform/foundation/localized_strings.h"
#include "platform/geometry/geometry.h"

#include <QDebug>

#include <algorithm>

namespace {

// Inputs that are pictures or fixed by the filter type, never parameters the user set.
bool isLeftOut(const QString &key)
{
    static const QStringList keys = {QStringLiteral("inputImage"), QStringLiteral("inputBackgroundImage"),
                                     QStringLiteral("inputShadingImage"), QStringLiteral("inputLightPosition"),
                                     QStringLiteral("inputLightPointsAt")};
    return keys.contains(key);
}

QString countTitle(const char *format, qsizetype count)
{
    // Only counts above 1 add "s": 1 gives "1 Filter", 3 gives "3 Filters", and 0 gives "0
    // Filter".
    return localizedString(QString::fromLatin1(format)).arg(count).arg(count > 1 ? QStringLiteral("s") : QString());
}

}   // namespace

PropertyList filterStackEntry(const ImageFilter &filter)
{
    const QString center = QStringLiteral("inputCenter"), color = QStringLiteral("inputColor");
    PropertyList parameters = PropertyList::dictionary();
    for (const QString &key : filter.inputKeys()) {
        if (isLeftOut(key))
            continue;
        if (key == color) {
            // The monochrome tint is grey: its brightness is what the slider set. The panel's
            // filters hold that value as a number too, exact where the colour keeps 16 bits.
            if (filter.name() == QLatin1String("CIColorMonochrome")
                && !filter.hasNumber(QStringLiteral("inputBrightness"))) {
                const QColor tint = filter.color(color, Qt::black).toRgb();
                // The brightness is the largest of the tint's channels, so a grey of 0.5 in each
                // channel gives 0.5. This is stored only when the filter holds no brightness
                // number of its own.
                parameters.insert(QStringLiteral("inputBrightness"),
                                  PropertyList::fromFloat(float(std::max({tint.redF(), tint.greenF(), tint.blueF()}))));
            }
        } else if (filter.hasNumber(key)) {
            parameters.insert(key, PropertyList::fromFloat(float(filter.number(key))));
        } else if (const std::vector<double> v = filter.vector(key); key == center && v.size() >= 2) {
            parameters.insert(key, PropertyList(stringFromPoint(Point(float(v.at(0)), float(v.at(1))))));
        } else if (!filter.hasColor(key)) {
            qWarning("need to save %s for key %s", filter.hasVector(key) ? "vector" : "image", qUtf8Printable(key));
        }
    }
    PropertyList entry = PropertyList::dictionary();
    entry.insert(filter.name(), parameters);
    return entry;
}

QString filterNameOfEntry(const PropertyList &entry)
{
    // Only a dictionary with exactly one key counts as an entry; anything else has an empty name.
    return entry.isDictionary() && entry.count() == 1 ? entry.keys().first() : QString();
}

PropertyList parametersOfEntry(const PropertyList &entry)
{
    const QString name = filterNameOfEntry(entry);
    // An entry without a name gives an empty parameter list.
    return name.isEmpty() ? PropertyList() : entry.value(name);
}

QString filterCountTitle(qsizetype count)
{
    return countTitle("%1 Filter%2", count);
}
QString parameterCountTitle(qsizetype count)
{
    return countTitle("%1 parameter%2", count);
}
