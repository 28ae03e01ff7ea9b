// Generators of light effects on a plane (no input image): a star with a cross of rays,
// a sun with striations, and a lens halo. Colours fade to clear; y grows upwards in the
// filters' coordinates, so the centre's y is mirrored into the image.
#include "platform/filters/filter_kernels.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;

// Every generator draws on a square of this side and ignores its input image.
QSize plane()
{
    return QSize(ImageFilter::generatorSide, ImageFilter::generatorSide);
}

Rgba tinted(const QColor &color, double strength)
{
    // The strength is clamped to 0..1 and scales the colour's own alpha; generate premultiplies
    // the straight colour.
    return Rgba{float(color.redF()), float(color.greenF()), float(color.blueF()),
                float(std::clamp(strength, 0.0, 1.0) * color.alphaF())};
}

// Pseudo-random striation brightness at an angle: a few sines of unrelated frequencies.
double striation(double angle)
{
    // The three amplitudes sum to 0.5, so the result stays between 0 and 1.
    return 0.5 + 0.25 * std::sin(angle * 23) + 0.15 * std::sin(angle * 57 + 1.3) + 0.1 * std::sin(angle * 131 + 2.1);
}

QImage starShine(const ImageFilter &f, const QImage &)
{
    const QPointF c = centerOf(f, plane());
    const QColor color = f.color("inputColor", Qt::white);
    const double radius = std::max(0.1, f.number("inputRadius", 50)), crossScale = f.number("inputCrossScale", 15),
                 crossAngle = f.number("inputCrossAngle", 0.6),
                 crossWidth = std::max(0.1, f.number("inputCrossWidth", 2.5));
    return generate(plane(), [&](int x, int y) {
        // dy is flipped so that it grows upwards, like the mirrored centre.
        const double dx = x + 0.5 - c.x(), dy = c.y() - (y + 0.5);
        const double d = std::hypot(dx, dy);
        // The glow falls to e^-3, about 5%, at the radius.
        double light = std::exp(-d / radius * 3);
        // Two perpendicular arms. along and across are the point's coordinates turned by the arm's
        // angle. Each ray decays across over crossWidth and along over radius * crossScale / 4:
        // 187.5 pixels with the defaults. The sum can pass 1, which tinted clamps.
        for (double arm : {crossAngle, crossAngle + pi / 2}) {
            const double along = std::abs(dx * std::cos(arm) + dy * std::sin(arm));
            const double across = std::abs(-dx * std::sin(arm) + dy * std::cos(arm));
            light += std::exp(-across / crossWidth) * std::exp(-along / (radius * std::max(0.1, crossScale) / 4));
        }
        return tinted(color, light);
    });
}

QImage sunbeams(const ImageFilter &f, const QImage &)
{
    const QPointF c = centerOf(f, plane());
    const QColor color = f.color("inputColor", QColor(255, 128, 0));
    const double sun = std::max(0.1, f.number("inputSunRadius", 40)),
                 reach = std::max(sun, f.number("inputMaxStriationRadius", 2.58) * sun),
                 strength = f.number("inputStriationStrength", 0.5),
                 contrast = f.number("inputStriationContrast", 1.375);
    return generate(plane(), [&](int x, int y) {
        const double dx = x + 0.5 - c.x(), dy = c.y() - (y + 0.5);
        const double d = std::hypot(dx, dy);
        if (d <= sun)
            return tinted(color, 1);
        // Linear from 1 at the sun's edge to 0 at reach, which the max keeps at sun or beyond; the
        // 1e-9 covers reach equal to sun. With sun 40 and reach 103.2, d = 71.6 gives a fade of
        // 0.5, squared to 0.25.
        const double fade = std::max(0.0, 1 - (d - sun) / (reach - sun + 1e-9));
        const double rays = std::pow(striation(std::atan2(dy, dx)), std::max(0.1, contrast)) * strength;
        return tinted(color, fade * fade * (0.3 + rays));
    });
}

QImage lenticularHalo(const ImageFilter &f, const QImage &)
{
    const QPointF c = centerOf(f, plane());
    const QColor color = f.color("inputColor", QColor(255, 230, 200));
    const double radius = f.number("inputHaloRadius", 70), width = std::max(0.1, f.number("inputHaloWidth", 87)),
                 overlap = f.number("inputHaloOverlap", 0.77), strength = f.number("inputStriationStrength", 0.5),
                 contrast = f.number("inputStriationContrast", 1);
    return generate(plane(), [&](int x, int y) {
        const double dx = x + 0.5 - c.x(), dy = c.y() - (y + 0.5);
        const double d = std::hypot(dx, dy);
        // The striation's 0..1 range is centred on 0.5 here, so the rays brighten some angles and
        // dim others around 1.
        const double rays = 1 + strength * (std::pow(striation(std::atan2(dy, dx)), std::max(0.1, contrast)) - 0.5);
        // Red, green and blue rings a little apart, as a lens splits light.
        auto ring = [&](double shift) {
            // A parabola that is 1 on the ring's middle line and 0 at half the width from it.
            const double t = (d - radius - shift) / (width / 2);
            return std::abs(t) >= 1 ? 0.0 : (1 - t * t) * rays;
        };
        // At an overlap of 1 the three rings coincide. The defaults give 0.23 * 43.5, about 10
        // pixels.
        const double spread = (1 - overlap) * width / 2;
        const double r = ring(spread), g = ring(0), b = ring(-spread);
        const double alpha = std::max({r, g, b});
        if (alpha <= 0)
            return Rgba{0, 0, 0, 0};
        // Rgba is straight, so each channel is divided by the alpha: the strongest ring keeps its
        // full colour and the others are scaled down in proportion.
        return Rgba{float(color.redF() * r / alpha), float(color.greenF() * g / alpha),
                    float(color.blueF() * b / alpha), float(std::min(1.0, alpha) * color.alphaF())};
    });
}

}   // namespace

void addGeneratorKernels(std::map<QString, FilterKernel> &kernels)
{
    kernels["CIStarShineGenerator"] = starShine;
    kernels["CISunbeamsGenerator"] = sunbeams;
    kernels["CILenticularHaloGenerator"] = lenticularHalo;
}
