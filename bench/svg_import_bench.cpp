// Importing SVG files into new documents against librsvg loading the same bytes, both in
// this process, interleaved iteration by iteration, with the machine's load beside them.
//
// BM_SvgImportGrowth/<paths>/<class rules>: files of 1,000 to 50,000 filled and stroked
// cubic paths, each path naming one of 10 or 1,000 class rules of a style sheet. Ours is the
// whole import (parse, walk, objects, page); librsvg's is rsvg_handle_new_from_data (parse
// and its element tree). "ns_per_path" and "growth" (the time per path over that of the
// 1,000-path file) show how import time grows: growth stays near 1 when it is linear.
// "ratio" is librsvg's time over ours.
//
// BM_SvgImportAndDrawVersusRsvg: 10,000 paths imported and the page drawn, against librsvg
// loading and rendering the same file into an image of the page's size.
//
// BM_SvgRichFeaturesVersusRsvg/<cells>: a file whose every cell uses what files from the wild
// do: colour functions and currentColor, a turned and a reflected gradient, a clip path in
// box units, markers on a polyline, a pattern with a nested pattern and a sliced image
// viewport; imported (and drawn) against librsvg loading (and rendering) it.
//
// BM_SvgCompositingVersusRsvg/<cells>: the same with what composites apart: a luminance mask
// in box units on a group, an alpha mask in user space, a half-opaque group of overlapping
// shapes, a shape with fill and stroke at an opacity, multiply and hue blending, an isolated
// group and paint-order; each such group becomes a picture on import.
//
// BM_SvgTextVersusRsvg/<lines>: a text-heavy file: lines of text in spans of other sizes,
// weights and colours, anchored, letter-spaced, shifted to superscripts, some vertical and
// some along a curve; imported (and drawn) against librsvg loading (and rendering) it.
//
// BM_SvgFiltersVersusRsvg/<cells>: the same with filter effects as drawing programs write
// them: a drop shadow (blur, offset, merge), a coloured glow (flood, composite, blur), a
// feDropShadow, a desaturating colour matrix, a multiply blend over a flood and an
// arithmetic composite; each filtered element becomes a picture on import.
//
// Every comparison also reports the CPU time of both sides ("cpu_ratio": librsvg's over ours).
// librsvg's GLib headers name a member "signals": they come before Qt defines that word.
#include "bench/librsvg_peer.h"
#include "bench/offscreen_application.h"

#include "canvas/document_renderer.h"
#include "canvas/offscreen_canvas.h"
#include "document/vek_document.h"
#include "platform/foundation/c_locale.h"
#include "platform/graphics/graphics_context.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// `count` filled and stroked cubic paths over a 1000 x 1000 page in a fixed pattern, each
// of one of `rules` classes that a style sheet colours.
QByteArray manyCubicPaths(int count, int rules)
{
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\">\n<style>\n";
    for (int r = 0; r < rules; ++r)
        svg += formatC(".c%d { fill: #%06x; stroke: black; stroke-width: 0.5 }\n", r, (r * 2654435761u) & 0xFFFFFF)
                   .toUtf8();
    svg += "</style>\n";
    for (int i = 0; i < count; ++i) {
        const double x = (i % 100) * 10.0, y = ((i / 100) % 100) * 10.0;
        svg += formatC("<path class=\"c%d\" d=\"M%g %g C%g %g %g %g %g %g C%g %g %g %g %g %g Z\"/>\n", i % rules, x, y,
                       x + 3, y - 2, x + 9, y + 2, x + 8, y + 8, x + 4, y + 11, x - 1, y + 6, x, y)
                   .toUtf8();
    }
    return svg + "</svg>\n";
}

// `cells` cells of 100 x 100 on a page 1000 wide, each drawing with the features above.
QByteArray richFeatures(int cells)
{
    QByteArray svg =
        R"x(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="1000" height=")x"
        + QByteArray::number((cells + 9) / 10 * 100) + R"x(">
<defs>
  <linearGradient id="turned" gradientTransform="rotate(45 0.5 0.5)"><stop offset="0" stop-color="hsl(220, 80%, 30%)"/><stop offset="1" stop-color="rgba(255, 200, 0, 0.8)"/></linearGradient>
  <radialGradient id="rings" r="0.2" fx="0.4" spreadMethod="reflect"><stop offset="0" stop-color="white"/><stop offset="1" stop-color="teal"/></radialGradient>
  <clipPath id="disc" clipPathUnits="objectBoundingBox"><circle cx="0.5" cy="0.5" r="0.5"/></clipPath>
  <marker id="arrow" viewBox="0 0 10 10" refX="5" refY="5" markerWidth="4" markerHeight="4" orient="auto-start-reverse"><path d="M0 0 L10 5 L0 10 Z" fill="currentColor"/></marker>
  <pattern id="dots" patternUnits="userSpaceOnUse" width="6" height="6"><circle cx="3" cy="3" r="2" fill="crimson"/></pattern>
  <pattern id="boxes" patternUnits="userSpaceOnUse" width="20" height="20" patternTransform="rotate(20)"><rect x="2" y="2" width="16" height="16" fill="url(#dots)" stroke="black"/></pattern>
  <image id="wide" width="40" height="20" xlink:href="data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAQAAAACCAIAAADwyuo0AAAAE0lEQVR4nGO4w8AARGDiDgMyBwBZegbhlJ3wlQAAAABJRU5ErkJggg=="/>
</defs>
)x";
    for (int i = 0; i < cells; ++i) {
        const int x = (i % 10) * 100, y = (i / 10) * 100;
        svg += formatC(R"x(<g transform="translate(%d %d)" color="rgb(%d%%, 20%%, 40%%)">
  <rect x="5" y="5" width="40" height="40" fill="url(#turned)" stroke="currentColor"/>
  <rect x="55" y="5" width="40" height="40" fill="url(#rings)" clip-path="url(#disc)"/>
  <polyline points="5,60 25,50 45,60" fill="none" stroke="currentColor" stroke-width="2" marker-start="url(#arrow)" marker-mid="url(#arrow)" marker-end="url(#arrow)"/>
  <rect x="5" y="70" width="40" height="25" fill="url(#boxes)"/>
  <svg x="55" y="55" width="40" height="40" viewBox="0 0 40 20" preserveAspectRatio="xMidYMid slice"><use xlink:href="#wide"/></svg>
</g>
)x",
                       x, y, i % 100)
                   .toUtf8();
    }
    return svg + "</svg>\n";
}

// `cells` cells of 100 x 100 on a page 1000 wide, each compositing apart as described above.
QByteArray compositingFeatures(int cells)
{
    QByteArray svg = R"x(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height=")x"
                     + QByteArray::number((cells + 9) / 10 * 100) + R"x(">
<defs>
  <linearGradient id="fade"><stop offset="0" stop-color="white"/><stop offset="1" stop-color="black"/></linearGradient>
  <mask id="ramp" maskContentUnits="objectBoundingBox"><rect width="1" height="1" fill="url(#fade)"/></mask>
  <mask id="hole" maskUnits="userSpaceOnUse" x="50" y="0" width="50" height="50" style="mask-type:alpha"><circle cx="75" cy="25" r="20" fill="black" fill-opacity="0.7"/></mask>
</defs>
)x";
    for (int i = 0; i < cells; ++i) {
        const int x = (i % 10) * 100, y = (i / 10) * 100;
        svg += formatC(R"x(<g transform="translate(%d %d)">
  <rect width="100" height="100" fill="rgb(%d, 200, 120)"/>
  <g mask="url(#ramp)"><rect x="5" y="5" width="40" height="40" fill="navy"/><circle cx="40" cy="40" r="10" fill="orange"/></g>
  <rect x="50" y="0" width="50" height="50" fill="purple" mask="url(#hole)"/>
  <g opacity="0.6"><rect x="5" y="55" width="30" height="30" fill="red"/><rect x="20" y="65" width="25" height="30" fill="blue"/></g>
  <rect x="55" y="55" width="35" height="35" fill="gold" stroke="black" stroke-width="6" opacity="0.5" paint-order="stroke"/>
  <circle cx="75" cy="25" r="15" fill="teal" style="mix-blend-mode:multiply"/>
  <g style="isolation:isolate"><circle cx="80" cy="80" r="12" fill="crimson" style="mix-blend-mode:hue"/></g>
</g>
)x",
                       x, y, (i * 37) % 256)
                   .toUtf8();
    }
    return svg + "</svg>\n";
}

// `lines` lines of text 20 apart on a page 1000 wide, in the ways listed above.
QByteArray textLines(int lines)
{
    QByteArray svg =
        R"x(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="1000" height=")x"
        + QByteArray::number(lines * 20 + 20) + R"x(" font-family="DejaVu Sans" font-size="14">
<defs><path id="curve" d="M0 0 C200 -30 400 30 600 0"/></defs>
)x";
    const char *anchors[] = {"start", "middle", "end"};
    for (int i = 0; i < lines; ++i) {
        const int y = 20 + i * 20;
        switch (i % 5) {
        case 0:
        case 1:
            svg +=
                formatC(
                    R"x(<text x="500" y="%d" text-anchor="%s">Line %d of the text, <tspan font-weight="bold" fill="#a00">bold words</tspan> and <tspan font-size="120%%" font-style="italic">larger italics</tspan> with E = mc<tspan baseline-shift="super" font-size="70%%">2</tspan> in it.</text>
)x",
                    y, anchors[i % 3], i)
                    .toUtf8();
            break;
        case 2:
            svg +=
                formatC(
                    R"x(<text x="20" y="%d" letter-spacing="2" word-spacing="4" font-family="Liberation Serif">Spaced line %d: <tspan font-weight="300" font-family="Roboto">a lighter face</tspan> <tspan font-variant="small-caps">in small capitals</tspan></text>
)x",
                    y, i)
                    .toUtf8();
            break;
        case 3:
            svg +=
                formatC(
                    R"x(<text transform="translate(100 %d)"><textPath xlink:href="#curve" startOffset="10%%">Line %d set along a gentle curve across the page</textPath></text>
)x",
                    y, i)
                    .toUtf8();
            break;
        default:
            svg +=
                formatC(
                    R"x(<text x="20" y="%d" dx="0 2 4 6 8 10" fill="#036">Placed glyph by glyph, line %d, <tspan dominant-baseline="central" fill="#630">centred</tspan></text>
)x",
                    y, i)
                    .toUtf8();
        }
    }
    return svg + "</svg>\n";
}

// `cells` cells of 100 x 100 on a page 1000 wide, each filtered as described above.
QByteArray filterFeatures(int cells)
{
    QByteArray svg = R"x(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height=")x"
                     + QByteArray::number((cells + 9) / 10 * 100) + R"x(">
<defs>
  <filter id="shadow" x="-20%" y="-20%" width="150%" height="150%"><feGaussianBlur in="SourceAlpha" stdDeviation="3" result="b"/><feOffset in="b" dx="3" dy="3" result="o"/><feMerge><feMergeNode in="o"/><feMergeNode in="SourceGraphic"/></feMerge></filter>
  <filter id="glow" x="-30%" y="-30%" width="160%" height="160%"><feFlood flood-color="gold" result="c"/><feComposite in="c" in2="SourceAlpha" operator="in"/><feGaussianBlur stdDeviation="4" result="g"/><feComposite in="SourceGraphic" in2="g"/></filter>
  <filter id="drop"><feDropShadow dx="2" dy="2" stdDeviation="2" flood-opacity="0.5"/></filter>
  <filter id="grey"><feColorMatrix type="saturate" values="0.2"/></filter>
  <filter id="tint" x="0" y="0" width="1" height="1"><feFlood flood-color="#08f" result="f"/><feBlend in="SourceGraphic" in2="f" mode="multiply"/></filter>
  <filter id="mix" x="0" y="0" width="1" height="1"><feFlood flood-color="#f80" result="f"/><feComposite in="SourceGraphic" in2="f" operator="arithmetic" k1="0.3" k2="0.5" k3="0.4"/></filter>
</defs>
)x";
    for (int i = 0; i < cells; ++i) {
        const int x = (i % 10) * 100, y = (i / 10) * 100;
        svg += formatC(R"x(<g transform="translate(%d %d)">
  <g filter="url(#shadow)"><rect x="5" y="5" width="30" height="25" fill="rgb(%d, 120, 200)"/><circle cx="35" cy="30" r="10" fill="orange"/></g>
  <path d="M55 35 L70 5 L85 35 Z" fill="white" stroke="black" filter="url(#glow)"/>
  <rect x="5" y="50" width="25" height="20" rx="4" fill="teal" filter="url(#drop)"/>
  <circle cx="55" cy="60" r="12" fill="crimson" filter="url(#grey)"/>
  <rect x="75" y="50" width="20" height="20" fill="yellow" filter="url(#tint)"/>
  <rect x="40" y="78" width="40" height="18" fill="purple" filter="url(#mix)"/>
</g>
)x",
                       x, y, (i * 37) % 256)
                   .toUtf8();
    }
    return svg + "</svg>\n";
}

QString writtenFile(const QTemporaryDir &dir, const QByteArray &svg)
{
    const QString path = dir.filePath(QStringLiteral("paths.svg"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(svg);
    return path;
}

double seconds(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e9;
}

// The CPU time the call takes, all threads of the process, in seconds.
template <typename Work> double cpuSeconds(Work &&work, double &wall)
{
    const double before = librsvg::processCpuMs();
    wall = work();
    return (librsvg::processCpuMs() - before) / 1e3;
}

// Our import of the file; with `draw`, the page is drawn too. Negative when it fails.
double ours(const QString &path, bool draw)
{
    QElapsedTimer timer;
    timer.start();
    QString error;
    auto document = VekDocument::documentFromSVGFile(path, &error);
    if (!document)
        return -1;
    if (draw) {
        const Size page = document->drawAreaSizePerPage();
        QImage pixels(int(page.width), int(page.height), QImage::Format_ARGB32_Premultiplied);
        pixels.fill(Qt::white);
        GraphicsContext context(pixels);
        GraphicsContext::Scope scope(context);
        OffscreenCanvas canvas(*document);
        RenderRequest request;
        request.dirty = Rect(0, 0, page.width, page.height);
        drawDocumentPages(*document, canvas, request);
    }
    return seconds(timer);
}

// librsvg loading the bytes; with `draw`, rendering them into an image 1000 wide and
// `height` high too (the page's size).
double theirs(const QByteArray &svg, bool draw, int height)
{
    QElapsedTimer timer;
    timer.start();
    const librsvg::Handle handle(svg);
    if (!handle.ok() || (draw && librsvg::renderLoaded(handle, 1000, height) < 0))
        return -1;
    return seconds(timer);
}

// Ours against librsvg on the file, per iteration; `items` counts what the file holds, and
// `height` is the height of its page (1000 wide).
void compare(benchmark::State &state, const QByteArray &svg, int items, bool draw, int height = 1000)
{
    offscreenApplication();
    QTemporaryDir dir;
    const QString path = writtenFile(dir, svg);
    if (path.isEmpty()) {
        state.SkipWithError("cannot write the SVG file");
        return;
    }
    // One untimed round first: fonts, caches and allocator warm up outside the figures.
    ours(path, draw);
    theirs(svg, draw, height);
    double oursTotal = 0, theirsTotal = 0, oursCpu = 0, theirsCpu = 0, loadTotal = 0;
    for (auto _ : state) {
        double a = 0, b = 0;
        oursCpu += cpuSeconds([&] { return ours(path, draw); }, a);
        theirsCpu += cpuSeconds([&] { return theirs(svg, draw, height); }, b);
        if (a < 0 || b < 0) {
            state.SkipWithError(a < 0 ? "the import failed" : "librsvg failed");
            return;
        }
        state.SetIterationTime(a);
        oursTotal += a;
        theirsTotal += b;
        loadTotal += librsvg::machineLoad();
    }
    const double iterations = double(state.iterations());
    state.counters["librsvg_ms"] = theirsTotal / iterations * 1e3;
    state.counters["ratio"] = theirsTotal / oursTotal;
    state.counters["cpu_ms"] = oursCpu / iterations * 1e3;
    state.counters["librsvg_cpu_ms"] = theirsCpu / iterations * 1e3;
    state.counters["cpu_ratio"] = theirsCpu / oursCpu;
    state.counters["ns_per_path"] = oursTotal / iterations / items * 1e9;
    state.counters["load1"] = loadTotal / iterations;
    state.SetItemsProcessed(state.iterations() * items);
}

void BM_SvgImportGrowth(benchmark::State &state)
{
    const int paths = int(state.range(0)), rules = int(state.range(1));
    compare(state, manyCubicPaths(paths, rules), paths, false);
    // Time per path against the 1,000-path file with as many rules (run first): 1 is linear.
    static QHash<int, double> perPathAtFirst;
    const double perPath = state.counters["ns_per_path"];
    if (paths == 1000)
        perPathAtFirst[rules] = perPath;
    if (perPathAtFirst.value(rules) > 0)
        state.counters["growth"] = perPath / perPathAtFirst.value(rules);
}
BENCHMARK(BM_SvgImportGrowth)
    ->ArgsProduct({{1000, 2000, 5000, 10000, 20000, 50000}, {10, 1000}})
    ->ArgNames({"paths", "rules"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_SvgImportAndDrawVersusRsvg(benchmark::State &state)
{
    compare(state, manyCubicPaths(10000, 10), 10000, true);
}
BENCHMARK(BM_SvgImportAndDrawVersusRsvg)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// "ns_per_path" is the time per cell here.
void BM_SvgRichFeaturesVersusRsvg(benchmark::State &state)
{
    const int cells = int(state.range(0));
    compare(state, richFeatures(cells), cells, state.range(1) != 0);
}
BENCHMARK(BM_SvgRichFeaturesVersusRsvg)
    ->ArgsProduct({{100}, {0, 1}})
    ->ArgNames({"cells", "draw"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// "ns_per_path" is the time per cell here.
void BM_SvgCompositingVersusRsvg(benchmark::State &state)
{
    const int cells = int(state.range(0));
    compare(state, compositingFeatures(cells), cells, state.range(1) != 0);
}
BENCHMARK(BM_SvgCompositingVersusRsvg)
    ->ArgsProduct({{100}, {0, 1}})
    ->ArgNames({"cells", "draw"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// "ns_per_path" is the time per line here.
void BM_SvgTextVersusRsvg(benchmark::State &state)
{
    const int lines = int(state.range(0));
    compare(state, textLines(lines), lines, state.range(1) != 0, lines * 20 + 20);
}
BENCHMARK(BM_SvgTextVersusRsvg)
    ->ArgsProduct({{250}, {0, 1}})
    ->ArgNames({"lines", "draw"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// "ns_per_path" is the time per cell here.
void BM_SvgFiltersVersusRsvg(benchmark::State &state)
{
    const int cells = int(state.range(0));
    compare(state, filterFeatures(cells), cells, state.range(1) != 0);
}
BENCHMARK(BM_SvgFiltersVersusRsvg)
    ->ArgsProduct({{100}, {0, 1}})
    ->ArgNames({"cells", "draw"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}   // namespace
