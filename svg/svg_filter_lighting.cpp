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

// Each value of a line replaced by its mean over `width` pixels around the pixel's centre
// (the line's pixels as constant over each, the line ending at its ends).
void averageAlong(double *line, int n, ptrdiff_t stride, double width)
{
    std::vector<double> before(size_t(n) + 1, 0);   // the sum of the pixels before each
    for (int i = 0; i < n; ++i)
        before[size_t(i) + 1] = before[size_t(i)] + line[i * stride];
    const auto integral = [&](double t) {
        t = std::clamp(t, 0.0, double(n));
        const int whole = std::min(int(t), n - 1);
        return before[size_t(whole)] + (t - whole) * (before[size_t(whole) + 1] - before[size_t(whole)]);
    };
    for (int i = 0; i < n; ++i) {
        const double from = std::max(i + 0.5 - width / 2, 0.0), to = std::min(i + 0.5 + width / 2, double(n));
        line[i * stride] = (integral(to) - integral(from)) / (to - from);
    }
}

// The input's alpha (0 to 1), averaged over a cell of `cell` by `cell` pixels around each
// pixel (as a drawing at the cells' resolution holds it), read between its pixels.
class AlphaSurface {
public:
    AlphaSurface(const QImage &image, double cell)
        : m_w(image.width()), m_h(image.height()), m_alpha(size_t(m_w) * size_t(m_h))
    {
        for (int y = 0; y < m_h; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < m_w; ++x)
                m_alpha[size_t(y) * size_t(m_w) + size_t(x)] = qAlpha(line[x]) / 255.0;
        }
        if (cell <= 1)
            return;
        parallelRows(m_h, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y)
                averageAlong(m_alpha.data() + size_t(y) * size_t(m_w), m_w, 1, cell);
        });
        parallelRows(m_w, [&](int x0, int x1) {
            for (int x = x0; x < x1; ++x)
                averageAlong(m_alpha.data() + x, m_h, m_w, cell);
        });
    }
    int width() const { return m_w; }
    int height() const { return m_h; }
    double at(int x, int y) const { return m_alpha[size_t(y) * size_t(m_w) + size_t(x)]; }
    // Bilinear between the four pixels around (x, y), in pixel indices.
    double between(double x, double y) const
    {
        x = std::clamp(x, 0.0, double(m_w - 1));
        y = std::clamp(y, 0.0, double(m_h - 1));
        const int x0 = int(x), y0 = int(y), x1 = std::min(x0 + 1, m_w - 1), y1 = std::min(y0 + 1, m_h - 1);
        const double fx = x - x0, fy = y - y0;
        const double top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * fx;
        const double bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * fx;
        return top + (bottom - top) * fy;
    }

private:
    int m_w, m_h;
    std::vector<double> m_alpha;
};

// The alpha's slope along x (or y) at pixel (x, y) as the filter effects' Sobel kernels take
// it, on a grid of cells `cell` pixels wide: the mean of the differences from a cell before
// to a cell after, over the row and the rows a cell to either side (the row weighing
// double); where the image ends within a cell, the one-sided difference stretched to two
// cells, as the kernels at the edges do.
double slope(const AlphaSurface &alpha, int x, int y, bool alongX, double cell)
{
    const int n = alongX ? alpha.width() : alpha.height(), m = alongX ? alpha.height() : alpha.width();
    const double at = alongX ? x : y, side = alongX ? y : x;
    const double before = std::max(at - cell, 0.0), after = std::min(at + cell, double(n - 1));
    if (!(after > before))
        return 0;
    const double stretch = 2 * cell / (after - before);
    double sum = 0, weights = 0;
    for (int k = -1; k <= 1; ++k) {
        const double row = side + k * cell;
        // Rows beyond the image's edge are left out (a cell across reaches past it).
        if (row < -0.5 || row > m - 0.5)
            continue;
        const double weight = k == 0 ? 2 : 1;
        const auto value = [&](double along) { return alongX ? alpha.between(along, row) : alpha.between(row, along); };
        sum += weight * (value(after) - value(before));
        weights += weight;
    }
    return stretch * sum / weights;
}

// The light over the image's alpha, its slopes taken across cells of `cell` pixels (the
// alpha averaged over each, as a drawing at that resolution holds it).
QImage litPixels(const QImage &image, const SvgFilterStep &step, const QTransform &userToPixel,
                 double pixelsPerOutputPixel, double cell, const std::array<float, 4> &color)
{
    const double unitX = std::hypot(userToPixel.m11(), userToPixel.m12()),
                 unitY = std::hypot(userToPixel.m21(), userToPixel.m22()), unitZ = (unitX + unitY) / 2;
    const std::vector<double> &n = step.numbers;
    const double surfaceScale = n[0], constant = n[1], exponent = n[2];
    // A height of the surface in the picture's pixels, for an alpha.
    const double heightScale = surfaceScale * pixelsPerOutputPixel;
    const int light = int(n[SvgLightKind]);
    const bool specular = step.mode == 1;
    const int w = image.width(), h = image.height();
    const AlphaSurface alpha(image, cell);
    const double *place = n.data() + SvgLightKind + 1;
    Vector position{0, 0, 0}, spotDirection{0, 0, 0};
    double spotExponent = 1, coneCosine = -2;
    Vector distant{0, 0, 1};
    if (light == 0) {
        const double azimuth = place[0] * M_PI / 180, elevation = place[1] * M_PI / 180;
        distant = {std::cos(azimuth) * std::cos(elevation), std::sin(azimuth) * std::cos(elevation),
                   std::sin(elevation)};
    } else {
        const QPointF p = userToPixel.map(QPointF(place[0], place[1]));
        position = {p.x(), p.y(), place[2] * unitZ};
        if (light == 2) {
            const QPointF q = userToPixel.map(QPointF(place[3], place[4]));
            spotDirection = Vector{q.x() - position.x, q.y() - position.y, place[5] * unitZ - position.z}.normalized();
            spotExponent = place[6];
            if (place[7] < 360)
                coneCosine = std::cos(std::abs(place[7]) * M_PI / 180);
        }
    }
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    parallelRows(h, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const Vector normal = Vector{-surfaceScale * slope(alpha, x, y, true, cell),
                                             -surfaceScale * slope(alpha, x, y, false, cell), 1}
                                          .normalized();
                Vector toLight = distant;
                double r = color[0], g = color[1], b = color[2];
                if (light != 0) {
                    toLight = Vector{position.x - (x + 0.5), position.y - (y + 0.5),
                                     position.z - alpha.at(x, y) * heightScale}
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

}   // namespace

QImage svgLit(const QImage &image, const SvgFilterStep &step, const QTransform &userToPixel,
              double pixelsPerOutputPixel, const std::array<float, 4> &color)
{
    const double kernelX = step.numbers[3], kernelY = step.numbers[4];
    if (!(kernelX > 0 && kernelY > 0))
        return litPixels(image, step, userToPixel, pixelsPerOutputPixel, pixelsPerOutputPixel, color);
    // A kernel unit: the alpha resampled to a pixel a unit, lit there and the light
    // resampled back, as the filter effects define it.
    const double unitX = std::hypot(userToPixel.m11(), userToPixel.m12()),
                 unitY = std::hypot(userToPixel.m21(), userToPixel.m22());
    const QSize size = image.size();
    // Units smaller than a pixel are lit on the pixels.
    const auto along = [](int pixels, double unit) {
        return std::clamp(int(std::lround(pixels / std::max(unit, 1.0))), 1, pixels);
    };
    const QSize units(along(size.width(), kernelX * unitX), along(size.height(), kernelY * unitY));
    const double sx = double(units.width()) / size.width(), sy = double(units.height()) / size.height();
    const QImage lit = litPixels(image.scaled(units, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), step,
                                 userToPixel * QTransform::fromScale(sx, sy), pixelsPerOutputPixel * std::sqrt(sx * sy),
                                 1, color);
    return lit.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
