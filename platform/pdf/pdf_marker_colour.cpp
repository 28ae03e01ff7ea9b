// Reads a marker fill's colour line from page contents.
#include "platform/pdf/pdf_marker_colour.h"

#include <QByteArray>
#include <QList>

#include <cmath>

std::optional<std::array<quint16, 3>> pdfMarkerColourAt(std::string_view contents, size_t lineBegin, size_t lineEnd)
{
    // The line's whitespace is collapsed, so it must split into exactly six items, the first two
    // being "/CSp" and "cs".
    const QList<QByteArray> items =
        QByteArray::fromRawData(contents.data() + lineBegin, qsizetype(lineEnd - lineBegin)).simplified().split(' ');
    if (items.size() != 6 || items[0] != "/CSp" || items[1] != "cs")
        return std::nullopt;
    std::array<quint16, 3> components;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const double value = items[2 + i].toDouble(&ok);
        if (!ok || value < 0 || value > 1)
            return std::nullopt;
        // Each component must lie in [0,1] and is scaled to 0..65535, rounded half away from zero:
        // 0.5 gives 32768.
        components[i] = quint16(std::lround(value * 65535));
    }
    return components;
}
