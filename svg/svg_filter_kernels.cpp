// Filter primitives pixel by pixel, as the filter effects define them: colours worked
// unpremultiplied where a primitive reads colours (matrices, transfers, blending, maps),
// premultiplied where it moves or mixes pixels (blur, offset, compositing, morphology).
#include "svg/svg_filter_kernels.h"

#include "platform/filters/filter_kernels.h"
#include "platform/graphics/parallel_rows.h"
#include "svg/svg_blending.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace {

using Line = const QRgb *;

// Runs `rows(y0, y1)` over the image's rows: on all cores for a large image, at once on
// this thread for a small one, where starting the threads would cost more than the work (a
// long chain of primitives makes many passes over small pictures, and thousands of filtered
// shapes a few passes each over pictures of a few hundred pixels a side).
void forRows(QSize size, const std::function<void(int y0, int y1)> &rows)
{
    if (qint64(size.width()) * size.height() >= 512 * 512)
        parallelRows(size.height(), rows);
    else
        rows(0, size.height());
}

QRgb *row(QImage &image, int y)
{
    return reinterpret_cast<QRgb *>(image.scanLine(y));
}
Line row(const QImage &image, int y)
{
    return reinterpret_cast<Line>(image.constScanLine(y));
}

// Every pixel of `out` made from the pixels at the same place in the inputs.
template <class Pixel> QImage perPixel(const QImage &a, const Pixel &pixel)
{
    QImage out(a.size(), QImage::Format_ARGB32_Premultiplied);
    forRows(a.size(), [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            Line in = row(a, y);
            QRgb *o = row(out, y);
            for (int x = 0; x < a.width(); ++x)
                o[x] = pixel(in[x], x, y);
        }
    });
    return out;
}

int byte(float v)
{
    return int(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Premultiplied components from 0 to 1, each at most the alpha.
QRgb fromPremultiplied(float r, float g, float b, float a)
{
    a = std::clamp(a, 0.0f, 1.0f);
    return qRgba(byte(std::min(r, a)), byte(std::min(g, a)), byte(std::min(b, a)), byte(a));
}

// The transposed copy of the image (rows become columns), so that a pass along columns is
// a pass along rows of the copy.
QImage transposed(const QImage &image)
{
    QImage out(image.height(), image.width(), QImage::Format_ARGB32_Premultiplied);
    forRows(out.size(), [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            QRgb *o = row(out, y);
            for (int x = 0; x < out.width(); ++x)
                o[x] = row(image, x)[y];
        }
    });
    return out;
}

// A box blur along one row: each pixel the mean of the window [x - left, x + right],
// pixels beyond the row transparent.
void boxRow(const QRgb *in, QRgb *out, int n, int left, int right)
{
    const quint32 width = quint32(left + right + 1);
    quint32 sum[4] = {0, 0, 0, 0};
    const auto add = [&](QRgb p, int sign) {
        sum[0] += quint32(sign * qRed(p));
        sum[1] += quint32(sign * qGreen(p));
        sum[2] += quint32(sign * qBlue(p));
        sum[3] += quint32(sign * qAlpha(p));
    };
    for (int j = 0; j <= std::min(right, n - 1); ++j)
        add(in[j], 1);
    for (int x = 0; x < n; ++x) {
        const quint32 a = (sum[3] + width / 2) / width;
        out[x] = qRgba(int(std::min(a, (sum[0] + width / 2) / width)), int(std::min(a, (sum[1] + width / 2) / width)),
                       int(std::min(a, (sum[2] + width / 2) / width)), int(a));
        if (x + 1 + right < n)
            add(in[x + 1 + right], 1);
        if (x - left >= 0)
            add(in[x - left], -1);
    }
}

// A Gaussian along one row by its sampled kernel (for small deviations, where three boxes
// are too coarse).
void gaussianRow(const QRgb *in, QRgb *out, int n, const std::vector<float> &kernel)
{
    const int r = int(kernel.size() / 2);
    for (int x = 0; x < n; ++x) {
        float s[4] = {0, 0, 0, 0};
        for (int k = -r; k <= r; ++k) {
            const int i = x + k;
            if (i < 0 || i >= n)
                continue;
            const float w = kernel[size_t(k + r)];
            s[0] += w * float(qRed(in[i]));
            s[1] += w * float(qGreen(in[i]));
            s[2] += w * float(qBlue(in[i]));
            s[3] += w * float(qAlpha(in[i]));
        }
        out[x] = fromPremultiplied(s[0] / 255, s[1] / 255, s[2] / 255, s[3] / 255);
    }
}

// The blur along the rows: for deviations of 2 and more three box blurs of width d (two of
// them shifted half a pixel either way, and one of d + 1, when d is even), below that the
// Gaussian itself.
QImage blurRows(const QImage &image, double sigma)
{
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    const int n = image.width();
    // Beyond twice the row, a wider box changes nothing more.
    sigma = std::min(sigma, 2.0 * n + 2);
    std::vector<float> kernel;
    int d = 0;
    if (sigma < 2) {
        const int r = int(std::ceil(3 * sigma));
        float total = 0;
        for (int k = -r; k <= r; ++k)
            total += kernel.emplace_back(float(std::exp(-(k * k) / (2 * sigma * sigma))));
        for (float &w : kernel)
            w /= total;
    } else {
        d = int(std::floor(sigma * 3 * std::sqrt(2 * M_PI) / 4 + 0.5));
    }
    forRows(image.size(), [&](int y0, int y1) {
        std::vector<QRgb> a(static_cast<size_t>(n)), b(static_cast<size_t>(n));
        for (int y = y0; y < y1; ++y) {
            Line in = row(image, y);
            QRgb *o = row(out, y);
            if (d == 0) {
                gaussianRow(in, o, n, kernel);
            } else if (d % 2 == 1) {
                boxRow(in, a.data(), n, d / 2, d / 2);
                boxRow(a.data(), b.data(), n, d / 2, d / 2);
                boxRow(b.data(), o, n, d / 2, d / 2);
            } else {
                boxRow(in, a.data(), n, d / 2, d / 2 - 1);
                boxRow(a.data(), b.data(), n, d / 2 - 1, d / 2);
                boxRow(b.data(), o, n, d / 2, d / 2);
            }
        }
    });
    return out;
}

// Applies `op` (min or max) over the window [x - r, x + r] of each channel along the rows,
// in time independent of r (van Herk / Gil-Werman: running extremes within blocks of the
// window's width, forwards and backwards). Beyond the row lie transparent pixels.
template <class Op> QImage extremeRows(const QImage &image, int r, Op op)
{
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    const int n = image.width();
    r = std::min(r, n);
    const int k = 2 * r + 1, padded = n + 2 * r;
    const auto channel = [](QRgb p, int shift) { return uchar((p >> shift) & 0xff); };
    forRows(image.size(), [&](int y0, int y1) {
        const size_t length = static_cast<size_t>(padded);
        std::vector<uchar> v(length), forward(length), backward(length);
        for (int y = y0; y < y1; ++y) {
            Line in = row(image, y);
            QRgb *o = row(out, y);
            if (r > 0 && r >= n - 1) {
                // Every window holds the whole row and some of the transparent pixels beyond
                // it: each pixel takes the extreme of all of them (a reach of a million pixels
                // costs one pass).
                QRgb all = 0;
                for (int x = 0; x < n; ++x)
                    for (int shift = 0; shift < 32; shift += 8)
                        all = (all & ~(QRgb(0xff) << shift))
                              | (QRgb(op(channel(all, shift), channel(in[x], shift))) << shift);
                std::fill(o, o + n, all);
                continue;
            }
            for (int shift = 0; shift < 32; shift += 8) {
                for (int i = 0; i < padded; ++i) {
                    const int x = i - r;
                    v[size_t(i)] = x >= 0 && x < n ? channel(in[x], shift) : 0;
                }
                // Extremes running forwards from the start of each block of k, and backwards
                // from its end.
                for (int block = 0; block < padded; block += k) {
                    const int last = std::min(block + k, padded) - 1;
                    forward[size_t(block)] = v[size_t(block)];
                    for (int i = block + 1; i <= last; ++i)
                        forward[size_t(i)] = op(forward[size_t(i - 1)], v[size_t(i)]);
                    backward[size_t(last)] = v[size_t(last)];
                    for (int i = last - 1; i >= block; --i)
                        backward[size_t(i)] = op(backward[size_t(i + 1)], v[size_t(i)]);
                }
                for (int x = 0; x < n; ++x) {
                    // Window [x - r, x + r] in the row is [x, x + 2r] padded.
                    const uchar e = op(backward[size_t(x)], forward[size_t(x + 2 * r)]);
                    o[x] = shift == 0 ? QRgb(e) : (o[x] & ~(QRgb(0xff) << shift)) | (QRgb(e) << shift);
                }
            }
            for (int x = 0; x < n; ++x) {
                const int a = qAlpha(o[x]);
                o[x] = qRgba(std::min(qRed(o[x]), a), std::min(qGreen(o[x]), a), std::min(qBlue(o[x]), a), a);
            }
        }
    });
    return out;
}

// Straight colour lookup tables from linear light to sRGB and back, over 256 levels.
const std::array<uchar, 256> &transferTable(bool toLinear)
{
    static const auto make = [](bool linear) {
        std::array<uchar, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            const double v = linear ? (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4))
                                    : (c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055);
            t[size_t(i)] = uchar(std::lround(std::clamp(v, 0.0, 1.0) * 255));
        }
        return t;
    };
    static const std::array<uchar, 256> toLinearTable = make(true), toSrgbTable = make(false);
    return toLinear ? toLinearTable : toSrgbTable;
}

}   // namespace

QImage svgBlankImage(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void svgClearOutside(QImage &image, const QRect &keep)
{
    const QRect inside = keep.intersected(image.rect());
    for (int y = 0; y < image.height(); ++y) {
        QRgb *line = row(image, y);
        if (y < inside.top() || y > inside.bottom() || inside.isEmpty()) {
            std::fill(line, line + image.width(), QRgb(0));
            continue;
        }
        std::fill(line, line + inside.left(), QRgb(0));
        std::fill(line + inside.right() + 1, line + image.width(), QRgb(0));
    }
}

void svgConvertColorSpace(QImage &image, bool toLinear)
{
    const std::array<uchar, 256> &table = transferTable(toLinear);
    // Shared pixels are copied once here, not by each thread that asks for a row.
    image.bits();
    forRows(image.size(), [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            QRgb *line = row(image, y);
            for (int x = 0; x < image.width(); ++x) {
                const int a = qAlpha(line[x]);
                if (a == 0)
                    continue;
                const auto channel = [&](int c) {
                    const int s = std::min(255, (c * 255 + a / 2) / a);
                    return (table[size_t(s)] * a + 127) / 255;
                };
                line[x] = qRgba(channel(qRed(line[x])), channel(qGreen(line[x])), channel(qBlue(line[x])), a);
            }
        }
    });
}

QImage svgAlphaOf(const QImage &image)
{
    return perPixel(image, [](QRgb p, int, int) { return p & 0xff000000u; });
}

QImage svgBlurred(const QImage &image, double sx, double sy)
{
    QImage out = sx > 0 ? blurRows(image, sx) : image;
    if (sy > 0)
        out = transposed(blurRows(transposed(out), sy));
    return out;
}

QImage svgOffset(const QImage &image, double dx, double dy)
{
    const int ox = int(std::lround(std::clamp(dx, -1e6, 1e6))), oy = int(std::lround(std::clamp(dy, -1e6, 1e6)));
    const int w = image.width(), h = image.height();
    return perPixel(image, [&](QRgb, int x, int y) {
        const int sx = x - ox, sy = y - oy;
        return sx >= 0 && sx < w && sy >= 0 && sy < h ? row(image, sy)[sx] : QRgb(0);
    });
}

QImage svgFlood(QSize size, const QRect &area, const std::array<float, 4> &color)
{
    QImage out = svgBlankImage(size);
    const QRgb pixel = premultiplied({color[0], color[1], color[2], color[3]});
    const QRect inside = area.intersected(out.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        std::fill(row(out, y) + inside.left(), row(out, y) + inside.right() + 1, pixel);
    return out;
}

QImage svgComposite(const QImage &in, const QImage &in2, SvgCompositeOperator op, const std::vector<double> &k)
{
    const float k1 = float(k.at(0)), k2 = float(k.at(1)), k3 = float(k.at(2)), k4 = float(k.at(3));
    return perPixel(in, [&](QRgb a, int x, int y) {
        const QRgb b = row(in2, y)[x];
        const float aa = qAlpha(a) / 255.0f, ab = qAlpha(b) / 255.0f;
        float fa = 1, fb = 0;   // the shares of A and B
        switch (op) {
        case SvgCompositeOperator::Over:
            fa = 1;
            fb = 1 - aa;
            break;
        case SvgCompositeOperator::In:
            fa = ab;
            fb = 0;
            break;
        case SvgCompositeOperator::Out:
            fa = 1 - ab;
            fb = 0;
            break;
        case SvgCompositeOperator::Atop:
            fa = ab;
            fb = 1 - aa;
            break;
        case SvgCompositeOperator::Xor:
            fa = 1 - ab;
            fb = 1 - aa;
            break;
        case SvgCompositeOperator::Lighter:
            fa = 1;
            fb = 1;
            break;
        case SvgCompositeOperator::Arithmetic: {
            const auto mix = [&](int ca, int cb) {
                const float i1 = ca / 255.0f, i2 = cb / 255.0f;
                return std::clamp(k1 * i1 * i2 + k2 * i1 + k3 * i2 + k4, 0.0f, 1.0f);
            };
            return fromPremultiplied(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)),
                                     mix(qAlpha(a), qAlpha(b)));
        }
        }
        const auto mix = [&](int ca, int cb) { return (fa * ca + fb * cb) / 255.0f; };
        return fromPremultiplied(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)),
                                 mix(qAlpha(a), qAlpha(b)));
    });
}

QImage svgBlend(const QImage &source, const QImage &backdrop, SvgBlendMode mode)
{
    return perPixel(source, [&](QRgb s, int x, int y) {
        const QRgb b = row(backdrop, y)[x];
        const Rgba cs = straight(s), cb = straight(b);
        const float as = cs.a, ab = cb.a;
        if (as == 0)
            return b;
        if (ab == 0)
            return s;
        const SvgRgb mixed = svgBlended(mode, {cb.r, cb.g, cb.b}, {cs.r, cs.g, cs.b});
        const auto channel = [&](float vs, float vb, float m) {
            return (1 - ab) * as * vs + (1 - as) * ab * vb + as * ab * m;
        };
        return fromPremultiplied(channel(cs.r, cb.r, mixed[0]), channel(cs.g, cb.g, mixed[1]),
                                 channel(cs.b, cb.b, mixed[2]), as + ab - as * ab);
    });
}

QImage svgColorMatrix(const QImage &image, const std::array<float, 20> &m)
{
    return perPixel(image, [&](QRgb p, int, int) {
        const Rgba c = straight(p);
        const auto out = [&](int r) {
            const float *v = &m[size_t(r) * 5];
            return std::clamp(v[0] * c.r + v[1] * c.g + v[2] * c.b + v[3] * c.a + v[4], 0.0f, 1.0f);
        };
        return premultiplied({out(0), out(1), out(2), out(3)});
    });
}

QImage svgComponentTransfer(const QImage &image, const std::array<SvgTransferFunction, 4> &functions)
{
    std::array<std::array<float, 256>, 4> tables{};
    for (size_t c = 0; c < 4; ++c) {
        const SvgTransferFunction &f = functions[c];
        const std::vector<float> &v = f.values;
        const size_t n = v.size();
        for (int i = 0; i < 256; ++i) {
            const float x = i / 255.0f;
            float y = x;
            switch (f.type) {
            case SvgTransferFunction::Type::Identity: break;
            case SvgTransferFunction::Type::Table:
                if (n == 1) {
                    y = v[0];
                } else if (n > 1) {
                    const size_t k = std::min(size_t(x * float(n - 1)), n - 2);
                    y = v[k] + (x - float(k) / float(n - 1)) * float(n - 1) * (v[k + 1] - v[k]);
                }
                break;
            case SvgTransferFunction::Type::Discrete:
                if (n > 0)
                    y = v[std::min(size_t(x * float(n)), n - 1)];
                break;
            case SvgTransferFunction::Type::Linear: y = f.slope * x + f.intercept; break;
            case SvgTransferFunction::Type::Gamma: y = f.amplitude * std::pow(x, f.exponent) + f.offset; break;
            }
            tables[c][size_t(i)] = std::isfinite(y) ? std::clamp(y, 0.0f, 1.0f) : 0.0f;
        }
    }
    return perPixel(image, [&](QRgb p, int, int) {
        const Rgba c = straight(p);
        const auto at = [&](size_t k, float v) { return tables[k][size_t(byte(v))]; };
        return premultiplied({at(0, c.r), at(1, c.g), at(2, c.b), at(3, c.a)});
    });
}

QImage svgMorphology(const QImage &image, int rx, int ry, bool dilate)
{
    const auto pick = [dilate](uchar a, uchar b) { return dilate ? std::max(a, b) : std::min(a, b); };
    QImage out = rx > 0 ? extremeRows(image, rx, pick) : image;
    if (ry > 0)
        out = transposed(extremeRows(transposed(out), ry, pick));
    return out;
}

QImage svgConvolved(const QImage &image, const SvgFilterStep &step)
{
    const int ox = step.orderX, oy = step.orderY;
    const int tx = int(step.numbers[0]), ty = int(step.numbers[1]);
    const float divisor = float(step.numbers[2]), bias = float(step.numbers[3]);
    const int w = image.width(), h = image.height();
    // The channels (colour unpremultiplied when the alpha is kept) as floats, padded by the
    // kernel's reach with what the edge mode puts beyond the image, so that the sums read
    // without bounds checks.
    const int pw = w + ox - 1, ph = h + oy - 1;
    std::vector<std::array<float, 4>> padded(size_t(pw) * size_t(ph));
    const auto source = [&](int x, int y) -> QRgb {
        if (step.mode == 0) {   // the edge pixels repeated
            x = std::clamp(x, 0, w - 1);
            y = std::clamp(y, 0, h - 1);
        } else if (step.mode == 1) {   // the image wrapped round
            x = ((x % w) + w) % w;
            y = ((y % h) + h) % h;
        } else if (x < 0 || x >= w || y < 0 || y >= h) {
            return 0;
        }
        return row(image, y)[x];
    };
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            const QRgb q = source(x - tx, y - ty);
            std::array<float, 4> &v = padded[size_t(y) * size_t(pw) + size_t(x)];
            if (step.preserveAlpha) {
                const Rgba c = straight(q);
                v = {c.r, c.g, c.b, c.a};
            } else {
                v = {qRed(q) / 255.0f, qGreen(q) / 255.0f, qBlue(q) / 255.0f, qAlpha(q) / 255.0f};
            }
        }
    // The kernel turned by half a turn, as convolution applies it.
    std::vector<float> kernel(size_t(ox) * size_t(oy));
    for (size_t k = 0; k < kernel.size(); ++k)
        kernel[kernel.size() - 1 - k] = float(step.numbers[4 + k]);
    return perPixel(image, [&](QRgb p, int x, int y) {
        float s[4] = {0, 0, 0, 0};
        for (int j = 0; j < oy; ++j) {
            const std::array<float, 4> *line = &padded[size_t(y + j) * size_t(pw) + size_t(x)];
            const float *k = &kernel[size_t(j) * size_t(ox)];
            for (int i = 0; i < ox; ++i)
                for (int c = 0; c < 4; ++c)
                    s[c] += k[i] * line[i][size_t(c)];
        }
        if (step.preserveAlpha) {
            const float a = qAlpha(p) / 255.0f;
            return premultiplied({s[0] / divisor + bias, s[1] / divisor + bias, s[2] / divisor + bias, a});
        }
        const float a = std::clamp(s[3] / divisor + bias, 0.0f, 1.0f);
        return fromPremultiplied(s[0] / divisor + bias * a, s[1] / divisor + bias * a, s[2] / divisor + bias * a, a);
    });
}

QImage svgTiled(const QImage &image, const QRect &tile, const QRect &area)
{
    const QRect t = tile.intersected(image.rect());
    if (t.isEmpty())
        return svgBlankImage(image.size());
    QImage out = perPixel(image, [&](QRgb, int x, int y) {
        const int sx = t.left() + ((x - t.left()) % t.width() + t.width()) % t.width();
        const int sy = t.top() + ((y - t.top()) % t.height() + t.height()) % t.height();
        return row(image, sy)[sx];
    });
    svgClearOutside(out, area);
    return out;
}

QImage svgDisplaced(const QImage &image, const QImage &map, double sx, double sy, int xChannel, int yChannel)
{
    const int w = image.width(), h = image.height();
    return perPixel(image, [&](QRgb, int x, int y) {
        const Rgba m = straight(row(map, y)[x]);
        const float channels[4] = {m.r, m.g, m.b, m.a};
        // Compared before any conversion: a huge scale moves far beyond what an int holds.
        const double px = std::floor(x + 0.5 + sx * (channels[xChannel] - 0.5));
        const double py = std::floor(y + 0.5 + sy * (channels[yChannel] - 0.5));
        return px >= 0 && px < w && py >= 0 && py < h ? row(image, int(py))[int(px)] : QRgb(0);
    });
}
