// The two-circle gradient solved for each pixel, with the gradient's stops and spread.
#include "svg/svg_radial_rows.h"

#include "platform/graphics/parallel_rows.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Colours along the gradient from 0 to 1, as Qt mixes the stops.
constexpr int ColorSteps = 1024;

std::vector<QRgb> colorTable(const QGradient &gradient)
{
    QImage strip(ColorSteps, 1, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QLinearGradient along(0.5, 0, ColorSteps - 0.5, 0);
    along.setStops(gradient.stops());
    along.setInterpolationMode(gradient.interpolationMode());
    QPainter painter(&strip);
    painter.fillRect(strip.rect(), along);
    painter.end();
    const auto *line = reinterpret_cast<const QRgb *>(strip.constScanLine(0));
    return std::vector<QRgb>(line, line + ColorSteps);
}

// The place t taken into 0 to 1 by the spread.
double spread(double t, QGradient::Spread method)
{
    switch (method) {
    case QGradient::RepeatSpread: return t - std::floor(t);
    case QGradient::ReflectSpread: {
        const double m = t - 2 * std::floor(t / 2);
        return m > 1 ? 2 - m : m;
    }
    default: return std::clamp(t, 0.0, 1.0);
    }
}

// The circles of the gradient: the focal circle (f, fr) at 0, the circle (c, r) at 1.
struct Circles {
    QPointF focal, towardCentre;      // f, and c - f
    double focalRadius, radiusStep;   // fr, and r - fr
    double a;                         // |c - f|² - (r - fr)²: 0 for a focal point on the edge

    // The largest place whose circle passes through p with a radius of at least 0; nothing
    // where none does.
    std::optional<double> place(QPointF p) const
    {
        const QPointF q = p - focal;
        const double b = QPointF::dotProduct(q, towardCentre) + focalRadius * radiusStep;
        const double c = QPointF::dotProduct(q, q) - focalRadius * focalRadius;
        const auto reaches = [this](double t) { return focalRadius + t * radiusStep >= 0; };
        if (a == 0) {
            // A focal point on the edge: one circle passes through each point before it,
            // none behind it.
            if (b == 0)
                return std::nullopt;
            const double t = c / (2 * b);
            return reaches(t) ? std::optional<double>(t) : std::nullopt;
        }
        const double discriminant = b * b - a * c;
        if (discriminant < 0)
            return std::nullopt;
        const double root = std::sqrt(discriminant);
        const double t1 = (b + root) / a, t2 = (b - root) / a;
        const double larger = std::max(t1, t2), smaller = std::min(t1, t2);
        if (reaches(larger))
            return larger;
        if (reaches(smaller))
            return smaller;
        return std::nullopt;
    }
};

Circles circlesOf(const QRadialGradient &gradient)
{
    Circles circles{gradient.focalPoint(), gradient.center() - gradient.focalPoint(), gradient.focalRadius(),
                    gradient.radius() - gradient.focalRadius(), 0};
    const double d2 = QPointF::dotProduct(circles.towardCentre, circles.towardCentre);
    const double a = d2 - circles.radiusStep * circles.radiusStep;
    // A focal point within a rounding of the edge is on it.
    circles.a = std::abs(a) <= 1e-9 * (d2 + circles.radiusStep * circles.radiusStep) ? 0 : a;
    return circles;
}

}   // namespace

bool svgFocalPointOutside(const QRadialGradient &gradient)
{
    const QPointF d = gradient.center() - gradient.focalPoint();
    return gradient.focalRadius() <= gradient.radius() && std::hypot(d.x(), d.y()) >= gradient.radius() * (1 - 1e-9);
}

QImage svgRadialGradientRows(const QRadialGradient &gradient, const QTransform &fromImage, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    const std::vector<QRgb> colors = colorTable(gradient);
    const Circles circles = circlesOf(gradient);
    const QGradient::Spread method = gradient.spread();
    parallelRows(size.height(), [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                const std::optional<double> t = circles.place(fromImage.map(QPointF(x + 0.5, y + 0.5)));
                if (!t) {
                    line[x] = 0;
                    continue;
                }
                line[x] = colors[size_t(std::lround(spread(*t, method) * (ColorSteps - 1)))];
            }
        }
    });
    return image;
}
