// The pixel budget shared by every image decoder and image allocation.
#include "platform/image/pixel_budget.h"

#include <QColor>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace PixelBudget {

bool allows(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width <= maxPixels && height <= maxPixels && width * height <= maxPixels;
}

QString refusal(qint64 width, qint64 height)
{
    return QStringLiteral("the image is too large (%1 x %2 pixels; at most %3 million pixels are read)")
        .arg(width)
        .arg(height)
        .arg(maxPixels / 1000000);
}

QImage allocate(int width, int height, QImage::Format format)
{
    if (!allows(width, height))
        return {};
    QImage image(width, height, format);
    return image.isNull() ? QImage() : image;   // Qt answers a null image when memory runs out
}

QImage allocateFilled(int width, int height, QImage::Format format, const QColor &fill)
{
    QImage image = allocate(width, height, format);
    if (image.isNull())
        return image;
#ifdef MADV_POPULATE_WRITE
    // The whole pages inside the pixels; a kernel without this advice (before Linux 5.14)
    // refuses it and the fill faults the pages in as before.
    static const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(image.bits());
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t end = (start + std::uintptr_t(image.sizeInBytes())) & ~(page - 1);
    if (end > first)
        madvise(reinterpret_cast<void *>(first), end - first, MADV_POPULATE_WRITE);
#endif
    image.fill(fill);
    return image;
}

QSize fitted(double width, double height)
{
    if (!(width >= 0.5) || !(height >= 0.5))   // also false for NaN
        return {};
    double w = std::min(width, double(maxPixels));
    double h = std::min(height, double(maxPixels));
    if (w * h > double(maxPixels)) {
        const double scale = std::sqrt(double(maxPixels) / (w * h));
        w *= scale;
        h *= scale;
    }
    const auto pixels = [](double v) { return int(std::clamp(std::floor(v + 0.5), 1.0, double(maxPixels))); };
    QSize size(pixels(w), pixels(h));
    while (qint64(size.width()) * size.height() > maxPixels)   // rounding up may overshoot by a row
        size.setHeight(size.height() - 1);
    return size;
}

}   // namespace PixelBudget
