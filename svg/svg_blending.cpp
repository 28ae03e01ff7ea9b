// The blend modes' colour arithmetic (CSS Compositing and Blending).
#include "svg/svg_blending.h"

#include <algorithm>
#include <cmath>

namespace {

float hardLight(float b, float s)
{
    // Multiplies below s = 0.5 and screens above it, with 2s as the factor: b = 0.5 and s = 0.75
    // give 0.5 + 0.5 - 0.25 = 0.75.
    return s <= 0.5f ? b * 2 * s : b + (2 * s - 1) - b * (2 * s - 1);
}

// One channel of a separable mode: backdrop b, source s.
float separable(SvgBlendMode mode, float b, float s)
{
    switch (mode) {
    case SvgBlendMode::Multiply: return b * s;
    case SvgBlendMode::Screen: return b + s - b * s;
    // Overlay is hard light with the backdrop and source swapped.
    case SvgBlendMode::Overlay: return hardLight(s, b);
    case SvgBlendMode::Darken: return std::min(b, s);
    case SvgBlendMode::Lighten: return std::max(b, s);
    // A black backdrop stays black, and a white source gives white before the division is reached,
    // which also keeps 1 - s from being zero.
    case SvgBlendMode::ColorDodge: return b <= 0 ? 0 : s >= 1 ? 1 : std::min(1.0f, b / (1 - s));
    case SvgBlendMode::ColorBurn: return b >= 1 ? 1 : s <= 0 ? 0 : 1 - std::min(1.0f, (1 - b) / s);
    case SvgBlendMode::HardLight: return hardLight(b, s);
    case SvgBlendMode::SoftLight: {
        if (s <= 0.5f)
            return b - (1 - 2 * s) * b * (1 - b);
        // d is the soft-light curve: a polynomial up to b = 0.25 and the square root beyond it.
        const float d = b <= 0.25f ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
        return b + (2 * s - 1) * (d - b);
    }
    case SvgBlendMode::Difference: return std::abs(b - s);
    case SvgBlendMode::Exclusion: return b + s - 2 * b * s;
    default: return s;
    }
}

float lum(const SvgRgb &c)
{
    return 0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2];
}

SvgRgb withLum(SvgRgb c, float l)
{
    const float d = l - lum(c);
    for (float &v : c)
        v += d;
    // The shift by the luminosity difference can push a channel out of 0 to 1. Each channel is
    // then scaled toward L until the lowest reaches 0 or the highest reaches 1, and the luminosity
    // is kept.
    const float L = lum(c), n = std::min({c[0], c[1], c[2]}), x = std::max({c[0], c[1], c[2]});
    for (float &v : c) {
        if (n < 0)
            v = L + (v - L) * L / (L - n);
        if (x > 1)
            v = L + (v - L) * (1 - L) / (x - L);
    }
    return c;
}

float sat(const SvgRgb &c)
{
    return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
}

SvgRgb withSat(SvgRgb c, float s)
{
    std::array<int, 3> order{0, 1, 2};
    // order lists the channel indices from the smallest value to the largest, so lo, mid and hi
    // refer into c.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return c[size_t(a)] < c[size_t(b)]; });
    float &lo = c[size_t(order[0])], &mid = c[size_t(order[1])], &hi = c[size_t(order[2])];
    if (hi > lo) {
        // The middle channel keeps its relative place: (0.2, 0.5, 0.8) with s = 0.3 becomes (0,
        // 0.15, 0.3).
        mid = (mid - lo) * s / (hi - lo);
        hi = s;
    } else {
        mid = hi = 0;
    }
    lo = 0;
    return c;
}

}   // namespace

SvgRgb svgBlended(SvgBlendMode mode, const SvgRgb &b, const SvgRgb &s)
{
    switch (mode) {
    case SvgBlendMode::Hue: return withLum(withSat(s, sat(b)), lum(b));
    case SvgBlendMode::Saturation: return withLum(withSat(b, sat(s)), lum(b));
    case SvgBlendMode::Color: return withLum(s, lum(b));
    case SvgBlendMode::Luminosity: return withLum(b, lum(s));
    default: return {separable(mode, b[0], s[0]), separable(mode, b[1], s[1]), separable(mode, b[2], s[2])};
    }
}
