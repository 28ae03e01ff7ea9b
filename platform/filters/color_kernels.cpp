// Colour filters: each maps every pixel's colour on its own.
#include "platform/filters/filter_kernels.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Interpolates the colour channels from a (t = 0) to b (t = 1) and keeps a's alpha. A t above 1
// goes past b: with a.r 0.2, b.r 0.6 and t 2, the result is 1.0.
Rgba mix(const Rgba &a, const Rgba &b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}

QImage colorControls(const ImageFilter &f, const QImage &in)
{
    const float saturation = float(f.number("inputSaturation", 1)), brightness = float(f.number("inputBrightness", 0)),
                contrast = float(f.number("inputContrast", 1));
    return mapColors(in, [=](const Rgba &c) {
        const float l = luminance(c);
        // Saturation mixes from the grey of the pixel's luminance towards its colour, so 0 gives
        // grey and values above 1 push the colour further from grey.
        Rgba out = mix({l, l, l, c.a}, c, saturation);
        for (float *v : {&out.r, &out.g, &out.b})
            *v = (*v + brightness - 0.5f) * contrast + 0.5f;
        return out;
    });
}

QImage gammaAdjust(const ImageFilter &f, const QImage &in)
{
    // A table of the curve: a power per channel and pixel costs more than the rest.
    const float power = float(f.number("inputPower", 1));
    // The 1024 entries sample the curve evenly from 0 to 1, so the lookup rounds each value to the
    // nearest of 1024 steps instead of computing the power exactly.
    std::array<float, 1024> curve;
    for (size_t i = 0; i < curve.size(); ++i)
        curve[i] = std::pow(float(i) / float(curve.size() - 1), power);
    // Values are clamped to 0..1 before the lookup. For example, 0.5 maps to lround(511.5) = 512,
    // which is (512/1023)^power.
    auto at = [&curve](float v) { return curve[size_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 1023))]; };
    return mapColors(in, [&](const Rgba &c) { return Rgba{at(c.r), at(c.g), at(c.b), c.a}; });
}

// Turns the hue about the grey axis in the YIQ colour space.
QImage hueAdjust(const ImageFilter &f, const QImage &in)
{
    // The angle is in radians, as std::cos and std::sin take it.
    const float angle = float(f.number("inputAngle", 0)), cs = std::cos(angle), sn = std::sin(angle);
    return mapColors(in, [=](const Rgba &c) {
        const float y = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
        const float i = 0.596f * c.r - 0.274f * c.g - 0.322f * c.b;
        const float q = 0.211f * c.r - 0.523f * c.g + 0.312f * c.b;
        const float i2 = i * cs - q * sn, q2 = i * sn + q * cs;
        return Rgba{y + 0.956f * i2 + 0.621f * q2, y - 0.272f * i2 - 0.647f * q2, y - 1.106f * i2 + 1.703f * q2, c.a};
    });
}

QImage colorInvert(const ImageFilter &, const QImage &in)
{
    return mapColors(in, [](const Rgba &c) { return Rgba{1 - c.r, 1 - c.g, 1 - c.b, c.a}; });
}

QImage colorMonochrome(const ImageFilter &f, const QImage &in)
{
    const QColor tint = f.color("inputColor", Qt::gray);
    const float intensity = float(f.number("inputIntensity", 1));
    // The tint's own alpha is ignored; the output alpha comes from the pixel through mix.
    const Rgba t{float(tint.redF()), float(tint.greenF()), float(tint.blueF()), 1};
    return mapColors(in, [=](const Rgba &c) {
        const float l = luminance(c);
        // The tint is scaled by the pixel's luminance, and intensity blends from the original (0)
        // to the full tint (1).
        return mix(c, Rgba{t.r * l, t.g * l, t.b * l, c.a}, intensity);
    });
}

QImage sepiaTone(const ImageFilter &f, const QImage &in)
{
    const float intensity = float(f.number("inputIntensity", 1));
    return mapColors(in, [=](const Rgba &c) {
        const Rgba sepia{0.393f * c.r + 0.769f * c.g + 0.189f * c.b, 0.349f * c.r + 0.686f * c.g + 0.168f * c.b,
                         0.272f * c.r + 0.534f * c.g + 0.131f * c.b, c.a};
        return mix(c, sepia, intensity);
    });
}

// The luminance becomes the alpha of white.
QImage maskToAlpha(const ImageFilter &, const QImage &in)
{
    // Multiplying by the pixel's alpha keeps transparent pixels transparent, whatever their colour
    // channels hold.
    return mapColors(in, [](const Rgba &c) { return Rgba{1, 1, 1, luminance(c) * c.a}; });
}

// Each channel takes one of `levels` evenly spaced values.
QImage colorPosterize(const ImageFilter &f, const QImage &in)
{
    // There is one step fewer than there are levels, and at least one step. For example, with 6
    // levels a channel of 0.33 becomes round(1.65)/5 = 0.4.
    const float steps = float(std::max(1.0, std::round(f.number("inputLevels", 6)) - 1));
    return mapColors(in, [=](const Rgba &c) {
        auto level = [steps](float v) { return std::round(v * steps) / steps; };
        return Rgba{level(c.r), level(c.g), level(c.b), c.a};
    });
}

// The image over the background in hard light: multiply where the image is dark, screen
// where it is light.
QImage hardLightBlendMode(const ImageFilter &f, const QImage &in)
{
    const QImage background = premultipliedArgb(f.image("inputBackgroundImage")).scaled(in.size());
    // A missing background image leaves the input unchanged.
    if (background.isNull())
        return in;
    const Pixels over(in), under(background);
    return generate(in.size(), [&](int x, int y) {
        const Rgba top = straight(over.at(x, y)), bottom = straight(under.at(x, y));
        // For example, t = 0.25 over b = 0.8 gives 2 × 0.25 × 0.8 = 0.4.
        auto blend = [](float t, float b) { return t <= 0.5f ? 2 * t * b : 1 - 2 * (1 - t) * (1 - b); };
        const Rgba mixed{blend(top.r, bottom.r), blend(top.g, bottom.g), blend(top.b, bottom.b), bottom.a};
        // The blend is weighted by the top's alpha and keeps the bottom's alpha. Where the
        // background is fully transparent, the top pixel stands alone.
        return bottom.a > 0 ? mix(bottom, mixed, top.a) : top;
    });
}

}   // namespace

// These are registered without a spread function, so each output keeps the input's size.
void addColorKernels(std::map<QString, FilterKernel> &kernels)
{
    kernels["CIColorControls"] = colorControls;
    kernels["CIGammaAdjust"] = gammaAdjust;
    kernels["CIHueAdjust"] = hueAdjust;
    kernels["CIColorInvert"] = colorInvert;
    kernels["CIColorMonochrome"] = colorMonochrome;
    kernels["CISepiaTone"] = sepiaTone;
    kernels["CIMaskToAlpha"] = maskToAlpha;
    kernels["CIColorPosterize"] = colorPosterize;
    kernels["CIHardLightBlendMode"] = hardLightBlendMode;
}
