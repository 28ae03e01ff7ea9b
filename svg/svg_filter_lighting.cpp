// Lighting: surface normals from the alpha by Sobel differences (one-sided at the edges, as
// the filter effects define them), the light's direction and colour at each pixel, and the
// diffuse or specular Phong term.
#include "svg/svg_filter_lighting.h"

#include "platform/graphics/parallel_rows.h"

#include <algorithm>
#include <cmath>

namespace {

struct Vector {
    double x, y, z;
    Vector normalized() const
    {
        const double length = std::sqrt(x * x + y * y + z * z);
        return length > 0 ? Vector{x / length, y / length, z / length} : Vector{0, 0, 0};
    }
    double dot(const Vector &o) const { return x * o.x + y * o.y + z * o.z; }
};

// The surface's slope along x at (x, y) scaled as the filter effects' kernels scale it: the
// mean of the differences across the row and its neighbours (the row weighing double),
// doubled where only a one-sided difference exists.
double slope(const std::vector<double> &height, int w, int h, int x, int y, bool alongX)
{
    const int n = alongX ? w : h, at = alongX ? x : y;
    const int before = std::max(at - 1, 0), after = std::min(at + 1, n - 1);
    if (after == before)
        return 0;
    const double scale = (after - before == 2) ? 1 : 2;
    double sum = 0, weights = 0;
    for (int k = -1; k <= 1; ++k) {
        const int across = (alongX ? y : x) + k;
        if (across < 0 || across >= (alongX ? h : w))
            continue;
        const double weight = k == 0 ? 2 : 1;
        const auto value = [&](int along) {
            return alongX ? height[size_t(across) * size_t(w) + size_t(along)]
                          : height[size_t(along) * size_t(w) + size_t(across)];
        };
        sum += weight * (value(after) - value(before));
        weights += weight;
    }
    return scale * sum / weights;
}

}   // namespace

QImage svgLit(const QImage &image, const SvgFilterStep &step, const QTransform &userToPixel, double unitX, double unitY,
              const std::array<float, 4> &color)
{
    const double unitZ = (unitX + unitY) / 2;
    // numbers: surface scale, constant, exponent, light kind (0 distant, 1 point, 2 spot),
    // then azimuth, elevation or x, y, z (and for a spot: points-at x, y, z, exponent, cone).
    const double surfaceScale = step.numbers[0], constant = step.numbers[1], exponent = step.numbers[2];
    const int light = int(step.numbers[3]);
    const bool specular = step.mode == 1;
    const int w = image.width(), h = image.height();
    std::vector<double> height(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            height[size_t(y) * size_t(w) + size_t(x)] = surfaceScale * qAlpha(line[x]) / 255.0;
    }
    Vector position{0, 0, 0}, spotDirection{0, 0, 0};
    double spotExponent = 1, coneCosine = -2;
    Vector distant{0, 0, 1};
    if (light == 0) {
        const double azimuth = step.numbers[4] * M_PI / 180, elevation = step.numbers[5] * M_PI / 180;
        distant = {std::cos(azimuth) * std::cos(elevation), std::sin(azimuth) * std::cos(elevation),
                   std::sin(elevation)};
    } else {
        const QPointF p = userToPixel.map(QPointF(step.numbers[4], step.numbers[5]));
        position = {p.x(), p.y(), step.numbers[6] * unitZ};
        if (light == 2) {
            const QPointF q = userToPixel.map(QPointF(step.numbers[7], step.numbers[8]));
            spotDirection =
                Vector{q.x() - position.x, q.y() - position.y, step.numbers[9] * unitZ - position.z}.normalized();
            spotExponent = step.numbers[10];
            if (step.numbers[11] < 360)
                coneCosine = std::cos(std::abs(step.numbers[11]) * M_PI / 180);
        }
    }
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    parallelRows(h, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const Vector normal = Vector{-slope(height, w, h, x, y, true) * unitX,
                                             -slope(height, w, h, x, y, false) * unitY, 1}
                                          .normalized();
                Vector toLight = distant;
                double r = color[0], g = color[1], b = color[2];
                if (light != 0) {
                    toLight = Vector{position.x - (x + 0.5), position.y - (y + 0.5),
                                     position.z - height[size_t(y) * size_t(w) + size_t(x)] * unitZ}
                                  .normalized();
                    if (light == 2) {
                        const double along = -toLight.dot(spotDirection);
                        const double factor = along <= 0 || along < coneCosine ? 0 : std::pow(along, spotExponent);
                        r *= factor;
                        g *= factor;
                        b *= factor;
                    }
                }
                double term;
                if (specular) {
                    const Vector halfway = Vector{toLight.x, toLight.y, toLight.z + 1}.normalized();
                    term = constant * std::pow(std::max(normal.dot(halfway), 0.0), exponent);
                } else {
                    term = constant * std::max(normal.dot(toLight), 0.0);
                }
                const double cr = std::clamp(term * r, 0.0, 1.0), cg = std::clamp(term * g, 0.0, 1.0),
                             cb = std::clamp(term * b, 0.0, 1.0);
                // The specular colour is premultiplied by its alpha (the brightest channel)
                // already: added over the content, a white highlight stays white.
                const double a = specular ? std::max({cr, cg, cb}) : 1.0;
                const auto byte = [](double v) { return int(v * 255 + 0.5); };
                line[x] = qRgba(byte(cr), byte(cg), byte(cb), byte(a));
            }
        }
    });
    return out;
}
