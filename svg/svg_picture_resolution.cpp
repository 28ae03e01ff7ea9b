// The resolution of an import's pictures and the pixels of one picture.
#include "svg/svg_picture_resolution.h"

#include <algorithm>
#include <cmath>

double SvgPictureResolution::pixelsPerPointFor(const std::optional<Size> &page) const
{
    const double chosen = forPage && page && page->width > 0 && page->height > 0 ? forPage(*page) : pixelsPerPoint;
    // A resolution that is not a positive number draws the pictures as for a window.
    return std::isfinite(chosen) && chosen > 0 ? chosen : SvgWindowPicturePixelsPerPoint;
}

double svgFullPicturePixels(const Size &area, double pixelsPerPoint)
{
    return std::min(double(area.width) * area.height, SvgPictureMaximumArea) * pixelsPerPoint * pixelsPerPoint;
}

QSize svgPicturePixels(const Size &area, double pixelsPerPoint, double allowed)
{
    const double pixels = double(area.width) * area.height * pixelsPerPoint * pixelsPerPoint;
    const double most = std::min(svgFullPicturePixels(area, pixelsPerPoint), std::max(allowed, 1.0));
    const double scale = pixels > most ? pixelsPerPoint * std::sqrt(most / pixels) : pixelsPerPoint;
    // Sides rounded up cover the area, unless that would hold more than the picture may: then
    // rounded down. A side is never longer than the pixels the whole picture may hold.
    const auto side = [most](double length, bool up) {
        return int(std::clamp(up ? std::ceil(length) : std::floor(length), 1.0, std::ceil(most)));
    };
    const double width = area.width * scale, height = area.height * scale;
    const bool up = std::ceil(width) * std::ceil(height) <= most;
    return QSize(side(width, up), side(height, up));
}
