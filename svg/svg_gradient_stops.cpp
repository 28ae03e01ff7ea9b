// The colours of a gradient's stops as Qt paints them, made once for every shape it fills.
#include "svg/svg_gradient_stops.h"

#include "svg/svg_graphics_state.h"

#include <algorithm>

namespace {

// A gradient is painted through a table of this many colours: more stops than that cannot show.
constexpr qsizetype MaximumGradientStops = 1024;

// The colours of the stops at as many evenly spaced offsets as the table holds.
QGradientStops resampled(const QGradientStops &stops)
{
    QGradientStops even;
    even.reserve(MaximumGradientStops);
    qsizetype next = 0;
    for (qsizetype k = 0; k < MaximumGradientStops; ++k) {
        const double offset = double(k) / double(MaximumGradientStops - 1);
        while (next < stops.size() && stops[next].first < offset)
            ++next;
        if (next == 0 || next == stops.size()) {
            even.append({offset, stops[std::min(next, stops.size() - 1)].second});
            continue;
        }
        const QGradientStop &a = stops[next - 1], &b = stops[next];
        const double t = (offset - a.first) / (b.first - a.first);
        auto mix = [t](float u, float v) { return float(u + (v - u) * t); };
        even.append({offset, QColor::fromRgbF(
                                 mix(a.second.redF(), b.second.redF()), mix(a.second.greenF(), b.second.greenF()),
                                 mix(a.second.blueF(), b.second.blueF()), mix(a.second.alphaF(), b.second.alphaF()))});
    }
    return even;
}

}   // namespace

QColor svgStopColor(const SvgStop &stop)
{
    const Color &c = stop.color;
    return QColor::fromRgbF(float(c.redComponent()), float(c.greenComponent()), float(c.blueComponent()),
                            std::clamp(c.alphaComponent() * stop.opacity, 0.0f, 1.0f));
}

// The server's stops as Qt takes them, made once for all the shapes it paints. Stops at one
// offset make a hard edge: the later stop takes over just after it.
const QGradientStops &svgGradientStops(const SvgDefinition &server, SvgImportTables &tables)
{
    if (const auto made = tables.gradientStops.constFind(&server); made != tables.gradientStops.cend())
        return *made;
    QGradientStops stops;
    stops.reserve(qsizetype(server.stops.size()));
    for (const SvgStop &stop : server.stops) {
        double offset = stop.offset;
        if (!stops.isEmpty() && offset <= stops.last().first)
            offset = std::min(1.0, stops.last().first + 1e-6);
        if (!stops.isEmpty() && offset <= stops.last().first)
            stops.last().second = svgStopColor(stop);
        else
            stops.append({offset, svgStopColor(stop)});
    }
    return *tables.gradientStops.insert(&server, stops.size() > MaximumGradientStops ? resampled(stops) : stops);
}
