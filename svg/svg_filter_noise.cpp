// Turbulence: the lattice of 256 points per channel shuffled and given unit gradients by the
// Park-Miller generator from the seed, smooth noise between lattice points, and octaves of
// doubling frequency summed at halving weight (their magnitudes for turbulence).
#include "svg/svg_filter_noise.h"

#include "platform/graphics/parallel_rows.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The lattice has 256 points per axis, and coordinates are reduced to it by masking with 255, so
// the noise repeats every 256 lattice cells.
constexpr int LatticeSize = 0x100;
constexpr int LatticeMask = 0xff;
// Coordinates are shifted by this much so that they are positive, and int() then rounds down for
// any coordinate above -4096.
constexpr int PerlinOffset = 0x1000;

// The quotient and remainder split the modulus (16807 × 127773 + 2836 = 2147483647), so the next
// value is found without the product 16807 × seed overflowing.
constexpr long RandomModulus = 2147483647, RandomMultiplier = 16807, RandomQuotient = 127773, RandomRemainder = 2836;

// The seed is brought into 1 to modulus − 1: zero gives 1, and -4 gives -(-4) + 1 = 5.
long firstRandomSeed(long seed)
{
    if (seed <= 0)
        seed = -(seed % (RandomModulus - 1)) + 1;
    return std::min(seed, RandomModulus - 1);
}

// For a seed in 1 to modulus − 1, the result is seed × 16807 mod modulus and stays in that range.
long nextRandom(long seed)
{
    long result = RandomMultiplier * (seed % RandomQuotient) - RandomRemainder * (seed / RandomQuotient);
    if (result <= 0)
        result += RandomModulus;
    return result;
}

// Only the constructor writes the lattice, so the parallel rows can share it and read it without
// locks.
struct Lattice {
    // The tables hold 514 entries, two copies of the 256 and then two more, so that selector[i +
    // by] with i and by up to 255 stays in range.
    std::array<int, 2 * LatticeSize + 2> selector{};
    std::array<std::array<std::array<double, 2>, 2 * LatticeSize + 2>, 4> gradient{};

    explicit Lattice(long seed)
    {
        seed = firstRandomSeed(seed);
        int i = 0;
        for (int k = 0; k < 4; ++k) {
            for (i = 0; i < LatticeSize; ++i) {
                selector[size_t(i)] = i;
                auto &g = gradient[size_t(k)][size_t(i)];
                // Each component is (random mod 512 − 256) / 256, which lies in [-1, 1). An
                // all-zero pair is left unnormalised.
                for (double &v : g)
                    v = double(((seed = nextRandom(seed)) % (2 * LatticeSize)) - LatticeSize) / LatticeSize;
                const double length = std::sqrt(g[0] * g[0] + g[1] * g[1]);
                if (length > 0) {
                    g[0] /= length;
                    g[1] /= length;
                }
            }
        }
        // After the loop, i is 256, so the shuffle swaps entries 255 down to 1. Its draws come
        // after all four channels' gradients, and reordering these steps changes the noise that a
        // seed gives.
        while (--i) {
            const int kept = selector[size_t(i)];
            const int j = int((seed = nextRandom(seed)) % LatticeSize);
            selector[size_t(i)] = selector[size_t(j)];
            selector[size_t(j)] = kept;
        }
        // The copy repeats the first 258 entries past 256, which keeps the masked indices plus one
        // in range.
        for (i = 0; i < LatticeSize + 2; ++i) {
            selector[size_t(LatticeSize + i)] = selector[size_t(i)];
            for (int k = 0; k < 4; ++k)
                gradient[size_t(k)][size_t(LatticeSize + i)] = gradient[size_t(k)][size_t(i)];
        }
    }
};

// Width and height are the tile's size in lattice cells. wrapX and wrapY are the shifted lattice
// coordinates at which points wrap back by that size.
struct Stitch {
    int width = 0, height = 0, wrapX = 0, wrapY = 0;
};

double sCurve(double t)
{
    return t * t * (3 - 2 * t);
}
double lerp(double t, double a, double b)
{
    return a + t * (b - a);
}

double noise(const Lattice &lattice, int channel, double x, double y, const Stitch *stitch)
{
    // The lattice points are wrapped for stitching before they are reduced to the lattice.
    double t = x + PerlinOffset;
    // rx0 is the point's distance from its left lattice point, and rx1 = rx0 − 1 is its distance
    // from the right one.
    int bx0 = int(t), bx1 = bx0 + 1;
    const double rx0 = t - int(t), rx1 = rx0 - 1;
    t = y + PerlinOffset;
    int by0 = int(t), by1 = by0 + 1;
    const double ry0 = t - int(t), ry1 = ry0 - 1;
    if (stitch) {
        if (bx0 >= stitch->wrapX)
            bx0 -= stitch->width;
        if (bx1 >= stitch->wrapX)
            bx1 -= stitch->width;
        if (by0 >= stitch->wrapY)
            by0 -= stitch->height;
        if (by1 >= stitch->wrapY)
            by1 -= stitch->height;
    }
    bx0 &= LatticeMask;
    bx1 &= LatticeMask;
    by0 &= LatticeMask;
    by1 &= LatticeMask;
    // i and j select a column for the left and right lattice points. selector[i + by] then picks
    // the gradient of each corner.
    const int i = lattice.selector[size_t(bx0)], j = lattice.selector[size_t(bx1)];
    const auto &g = lattice.gradient[size_t(channel)];
    const auto dot = [&](int b, double rx, double ry) { return rx * g[size_t(b)][0] + ry * g[size_t(b)][1]; };
    const double sx = sCurve(rx0), sy = sCurve(ry0);
    const double a = lerp(sx, dot(lattice.selector[size_t(i + by0)], rx0, ry0),
                          dot(lattice.selector[size_t(j + by0)], rx1, ry0));
    const double b = lerp(sx, dot(lattice.selector[size_t(i + by1)], rx0, ry1),
                          dot(lattice.selector[size_t(j + by1)], rx1, ry1));
    return lerp(sy, a, b);
}

}   // namespace

QImage svgTurbulence(QSize size, const QRect &area, const QTransform &pixelToUser, const SvgFilterStep &step,
                     const Rect &tile)
{
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    double fx = step.numbers[0], fy = step.numbers[1];
    const QRect inside = area.intersected(out.rect());
    // A negative frequency, or an area that misses the image, gives a wholly transparent image.
    if (fx < 0 || fy < 0 || inside.isEmpty())
        return out;
    // A fractional seed is cut toward zero (4.7 seeds as 4, -4.7 as -4).
    const Lattice lattice(long(std::clamp(std::trunc(step.numbers[2]), -2e9, 2e9)));
    const bool fractal = step.mode == 1;
    Stitch first;
    const bool stitched = step.option2 == 1 && tile.size.width > 0 && tile.size.height > 0;
    if (stitched) {
        // Frequencies nudged so that a whole number of lattice cells fills the tile.
        const auto fit = [](double f, double extent) {
            if (f == 0)
                return f;
            const double low = std::floor(extent * f) / extent, high = std::ceil(extent * f) / extent;
            // The nearer frequency by ratio is taken. For a tile 100 wide and f = 0.025, the
            // candidates are 0.02 (ratio 1.25) and 0.03 (ratio 1.2), so 0.03 is chosen. When fewer
            // than one cell fits, low is 0 and high is taken.
            return low > 0 && f / low < high / f ? low : high;
        };
        fx = fit(fx, tile.size.width);
        fy = fit(fy, tile.size.height);
        first.width = int(tile.size.width * fx + 0.5);
        first.wrapX = int(tile.origin.x * fx + PerlinOffset + first.width);
        first.height = int(tile.size.height * fy + 0.5);
        first.wrapY = int(tile.origin.y * fy + PerlinOffset + first.height);
    }
    const int octaves = step.option;
    uchar *bits = out.bits();
    const qsizetype stride = out.bytesPerLine();
    parallelRows(inside.height(), [&](int r0, int r1) {
        for (int r = r0; r < r1; ++r) {
            const int y = inside.top() + r;
            auto *line = reinterpret_cast<QRgb *>(bits + y * stride);
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QPointF user = pixelToUser.map(QPointF(x + 0.5, y + 0.5));
                double channels[4];
                for (int c = 0; c < 4; ++c) {
                    // Each channel starts again from the first octave's wrap.
                    Stitch stitch = first;
                    double vx = user.x() * fx, vy = user.y() * fy, sum = 0, ratio = 1;
                    for (int o = 0; o < octaves; ++o) {
                        const double n = noise(lattice, c, vx, vy, stitched ? &stitch : nullptr);
                        sum += (fractal ? n : std::abs(n)) / ratio;
                        vx *= 2;
                        vy *= 2;
                        ratio *= 2;
                        if (stitched) {
                            stitch.width *= 2;
                            // The unshifted coordinate doubles with the frequency, and the shift
                            // is added back once: 2(w − P) + P.
                            stitch.wrapX = 2 * stitch.wrapX - PerlinOffset;
                            stitch.height *= 2;
                            stitch.wrapY = 2 * stitch.wrapY - PerlinOffset;
                        }
                    }
                    // Fractal sums, roughly in -1 to 1, are mapped to 0 to 1. With zero octaves,
                    // fractal noise gives grey at half opacity, and turbulence gives transparent.
                    channels[c] = std::clamp(fractal ? (sum + 1) / 2 : sum, 0.0, 1.0);
                }
                const double a = channels[3];
                const auto byte = [](double v) { return int(v * 255 + 0.5); };
                // The colour channels are premultiplied by the fourth channel, which is the alpha.
                line[x] = qRgba(byte(channels[0] * a), byte(channels[1] * a), byte(channels[2] * a), byte(a));
            }
        }
    });
    return out;
}
