// Pixel helpers shared by the kernels that are not templates.
#include "platform/filters/filter_kernels.h"

#include <array>
#include <cstring>

// A null image, or one already in the premultiplied format, comes back as it is. Any other is
// converted band by band through parallelRows: each band is a QImage over the source's own rows,
// given the source's colour table so indexed images keep their palette, and its converted rows are
// copied into the output.
QImage premultipliedArgb(const QImage &image)
{
    constexpr QImage::Format premultipliedFormat = QImage::Format_ARGB32_Premultiplied;
    if (image.isNull() || image.format() == premultipliedFormat)
        return image;
    QImage out(image.size(), premultipliedFormat);
    const qsizetype inStride = image.bytesPerLine(), outStride = out.bytesPerLine();
    const uchar *in = image.constBits();
    uchar *bits = out.bits();
    parallelRows(image.height(), [&](int y0, int y1) {
        // The band's rows as an image of their own over the same memory, converted by Qt.
        QImage band(in + y0 * inStride, image.width(), y1 - y0, inStride, image.format());
        band.setColorTable(image.colorTable());
        const QImage converted = band.convertToFormat(premultipliedFormat);
        for (int y = y0; y < y1; ++y)
            std::memcpy(bits + y * outStride, converted.constScanLine(y - y0), size_t(outStride));
    });
    return out;
}

QPointF centerOf(const ImageFilter &filter, QSize size)
{
    const std::vector<double> c = filter.vector(QStringLiteral("inputCenter"));
    if (c.size() < 2)
        return QPointF(size.width() / 2.0, size.height() / 2.0);
    // The filter's y grows upwards, so it is mirrored: with a height of 100, a centre y of 30
    // lands on row 70.
    return QPointF(c[0], size.height() - c[1]);
}

float cosineOfTurns(double t)
{
    constexpr int steps = 4096;
    // Built once, on the first call; it holds steps + 1 entries, so table[i + 1] stays in range
    // for the last step.
    static const std::array<float, steps + 1> table = [] {
        std::array<float, steps + 1> values{};
        for (int i = 0; i <= steps; ++i)
            values[size_t(i)] = float(std::cos(2 * 3.14159265358979323846 * i / steps));
        return values;
    }();
    // Only the fraction of t counts. For t = 1.25 the position is 0.25 * 4096 = 1024, which gives
    // table[1024], cos(pi/2) = 0; the min keeps a fraction that rounds up to 4096 on the last
    // step.
    const double position = (t - std::floor(t)) * steps;
    const int i = std::min(int(position), steps - 1);
    const float f = float(position - i);
    return table[size_t(i)] + (table[size_t(i) + 1] - table[size_t(i)]) * f;
}
