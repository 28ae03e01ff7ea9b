// Inputs under 1 MB built to multiply the work of text layout, text output, filters and
// `use` convert from the command line within 10 s of CPU and 1 GB, whatever the output
// format, or are refused at once. Each conversion runs the built program in a child
// process whose CPU time and peak memory are measured.
#include "platform/foundation/address_space_limit.h"
#include "tests/support/machine_load.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Usage {
    int exitCode = -1;   // -1: stopped by a signal
    qint64 cpuMilliseconds = 0;
    qint64 peakBytes = 0;
    QByteArray errors;
};

// Runs `vekanto --export output input` in `dir` with the private `home` and no display,
// bitmaps `width` pixels wide where it is not 0, stopped after two minutes (or twice the time
// bound of this build, where that is longer); its address space capped at `addressSpace`
// bytes, if given.
Usage convert(const QTemporaryDir &dir, const QString &input, const QString &output, const QTemporaryDir &home,
              int width = 0, rlim_t addressSpace = 0)
{
    const QByteArray program(VEK_PROGRAM),
        in = dir.filePath(input).toLocal8Bit(), out = dir.filePath(output).toLocal8Bit(),
        errors = dir.filePath(QStringLiteral("errors.txt")).toLocal8Bit(), homePath = home.path().toLocal8Bit();
    // A guard against hangs, not the bound: the sanitizers' build may take minutes.
    const unsigned guardSeconds = unsigned(std::max<qint64>(120, 2 * boundInThisBuildOnThisMachine(6000) / 1000));
    const pid_t child = fork();
    if (child == 0) {
        setenv("HOME", homePath.constData(), 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        if (!freopen(errors.constData(), "w", stderr))
            _exit(126);
        alarm(guardSeconds);
        if (addressSpace > 0 && !limitAddressSpace(addressSpace))
            _exit(125);
        const QByteArray pixels = QByteArray::number(width);
        if (width > 0)
            execl(program.constData(), program.constData(), "--export", out.constData(), in.constData(), "--width",
                  pixels.constData(), nullptr);
        else
            execl(program.constData(), program.constData(), "--export", out.constData(), in.constData(), nullptr);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    Usage result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const auto ms = [](const timeval &t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    result.cpuMilliseconds = ms(usage.ru_utime) + ms(usage.ru_stime);
    result.peakBytes = qint64(usage.ru_maxrss) * 1024;
    QFile file(QString::fromLocal8Bit(errors));
    if (file.open(QIODevice::ReadOnly))
        result.errors = file.readAll();
    return result;
}

// About `n` characters of words.
QByteArray words(int n)
{
    const QByteArray some = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor ";
    return some.repeated(n / some.size() + 1).left(n);
}

QByteArray svgOf(const QByteArray &content)
{
    return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='800' "
           "height='600'>"
           + content + "</svg>";
}

// One path of `points` straight lines between random points of the page: a dense scribble
// whose edges cross each other everywhere.
QByteArray scribble(int points)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(0, 800), y(0, 600);
    QByteArray path = "M0 0";
    for (int k = 0; k < points; ++k)
        path += " L" + QByteArray::number(x(random)) + ' ' + QByteArray::number(y(random));
    return svgOf("<path d='" + path + "' fill='none' stroke='black'/>");
}

// One path of `points` random steps of a few units, across and down by turns, kept on the page,
// stroked with `stroke` added to its attributes.
QByteArray randomWalk(int points, const QByteArray &stroke = {})
{
    std::mt19937 random(11);
    std::uniform_int_distribution<int> step(-9, 9);
    int place[2] = {400, 300};
    const int limits[2] = {800, 600};
    QByteArray d = "M400 300";
    for (int k = 0; k < points; ++k) {
        int &at = place[k % 2];
        int s = step(random);
        if (at + s < 0 || at + s > limits[k % 2])
            s = -s;
        at += s;
        d += (k % 2 ? 'v' : 'h') + QByteArray::number(s);
    }
    return svgOf("<path d='" + d + "' fill='none' stroke='black' stroke-width='2' stroke-linejoin='round' " + stroke
                 + "/>");
}

// `glyphs` characters of words at `size` along a path that runs across the page and back,
// down the page, long enough to hold them all.
QByteArray glyphsOnAPath(int glyphs, double size)
{
    QByteArray d = "M10 5";
    for (int row = 0; row < 73; ++row)
        d += row % 2 ? " h-780 v8" : " h780 v8";
    return svgOf("<defs><path id='p' d='" + d + "'/></defs><text font-size='" + QByteArray::number(size)
                 + "'><textPath xlink:href='#p'>" + words(glyphs) + "</textPath></text>");
}

QByteArray morphologyAndBlurChain()
{
    QByteArray chain;
    for (int k = 0; k < 20; ++k)
        chain += QByteArray("<feMorphology operator='") + (k % 2 ? "dilate" : "erode")
                 + "' radius='3'/><feGaussianBlur stdDeviation='4'/>";
    return svgOf("<filter id='f' x='-20%' y='-20%' width='140%' height='140%'>" + chain
                 + "</filter><rect x='50' y='50' width='700' height='500' fill='red' filter='url(#f)'/>");
}

// A path zigzagging across the whole page `segments` times, stroked as `stroke` says.
QByteArray zigzag(int segments, const QByteArray &stroke)
{
    QByteArray d = "M0 0";
    for (int k = 0; k < segments; ++k)
        d += " L" + QByteArray::number(k * 37 % 800) + ' ' + QByteArray::number(k * 53 % 600);
    return "<path d='" + d + "' fill='none' stroke='black' " + stroke + "/>";
}

// `count` squares of 100 units over the page, each with `attributes`.
QByteArray squares(int count, const QByteArray &attributes)
{
    QByteArray out;
    for (int k = 0; k < count; ++k)
        out += "<rect x='" + QByteArray::number(k * 37 % 700) + "' y='" + QByteArray::number(k * 91 % 500)
               + "' width='100' height='100' " + attributes + "/>";
    return out;
}

// `count` small triangles over the page, each filled in a colour of its own and outlined.
QByteArray smallPaths(int count)
{
    QByteArray content;
    content.reserve(qsizetype(count) * 80);
    for (int k = 0; k < count; ++k)
        content += "<path d='M" + QByteArray::number(k * 37 % 800) + ' ' + QByteArray::number(k * 91 % 600)
                   + "l4 7l5-6z' fill='#" + QByteArray::number(0x100000 + qint64(k) * 7919 % 0xefffff, 16)
                   + "' stroke='black' stroke-width='0.5'/>";
    return svgOf(content);
}

// An RTF of `count` short pages, each ended by `breakWord` (a page or a section break): one
// text box a page, each laid out and written on its own.
QByteArray pageBreaks(int count, const QByteArray &breakWord)
{
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0\\fs24 ";
    for (int k = 0; k < count; ++k)
        rtf += "p" + QByteArray::number(k) + '\\' + breakWord + ' ';
    return rtf + '}';
}

// An RTF of `count` repeats of `piece`.
QByteArray repeatedRtf(const QByteArray &piece, int count)
{
    return "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0\\fs24 " + piece.repeated(count) + '}';
}

struct CraftedInput {
    const char *name;
    const char *input;   // the file's name, which gives its kind
    QByteArray (*data)();
    const char *output;    // the file written, which gives its format
    const char *refusal;   // a part of the message of a refused input; empty: it converts
    int width = 0;         // of a bitmap, in pixels; 0: one pixel a point
    int peakMegabytes = 1024;
    // A file may be larger than 1 MB, and take as long as reading it does; 0: 6 s of CPU to
    // convert, 0.3 s to refuse.
    int inputMegabytes = 1;
    int cpuMilliseconds = 0;   // on free cores, in an optimised build
};

const CraftedInput craftedInputs[] = {
    // One line of 300,000 characters: finding the glyphs that stand for other characters once
    // cost a pass over the line for every character.
    {"LongTextLineToPdf", "text.svg", [] { return svgOf("<text x='10' y='20'>" + words(300000) + "</text>"); },
     "out.pdf", ""},
    {"LongVerticalTextToPdf", "vertical.svg",
     [] { return svgOf("<text x='400' y='20' writing-mode='tb'>" + words(250000) + "</text>"); }, "out.pdf", ""},
    {"LongVerticalTextToPng", "vertical.svg",
     [] { return svgOf("<text x='400' y='20' writing-mode='tb'>" + words(250000) + "</text>"); }, "out.png", ""},
    {"LongPlainRtfToPdf", "plain.rtf",
     [] { return "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0\\fs24 " + words(300000) + "}"; }, "out.pdf", ""},
    {"RotatedGlyphsToPdf", "rotated.svg",
     [] {
         QByteArray angles;
         for (int k = 0; k < 60000; ++k)
             angles += QByteArray::number(k * 7 % 360) + ' ';
         return svgOf("<text x='10' y='20' rotate='" + angles + "'>" + words(60000) + "</text>");
     },
     "out.pdf", ""},
    // Every page break began a box whose layout walked the whole list of objects for each
    // line, and the reader kept two runs of attributes a page.
    {"ManyPageBreaksToText", "pages.rtf", [] { return pageBreaks(50000, "page"); }, "out.txt", ""},
    {"ManySectionBreaksToText", "sections.rtf", [] { return pageBreaks(50000, "sect"); }, "out.txt", ""},
    // 20,000 notes whose marks follow their words without a space: the text is one word of
    // 270,000 characters.
    {"ManyFootnotesToPdf", "notes.rtf", [] { return repeatedRtf("Footnoted{\\chftn}{\\footnote\\chftn b}", 20000); },
     "out.pdf", ""},
    // The same as a file a page: each page's image once made its own index of every page's
    // objects. Filtering and deflating 700 pages of text is most of what is left, so the
    // bound is the whole 10 s.
    {"ManyFootnotesToPng", "notes.rtf", [] { return repeatedRtf("Footnoted{\\chftn}{\\footnote\\chftn b}", 20000); },
     "out.png", "", 0, 1024, 1, 10000},
    // Note marks without notes: one word of 400,000 digits, which every line and every page's
    // box once looked through to its end.
    {"ManyNoteMarksToPdf", "marks.rtf", [] { return repeatedRtf("{\\chftn}", 80000); }, "out.pdf", ""},
    // A row of 100,000 cells under 256 cell edges: a line of as many tabs was drawn a stretch
    // between tabs at a time, each asking Qt for the glyphs of the whole line.
    {"RowOfManyCellsToPdf", "cells.rtf",
     [] {
         QByteArray edges = "\\trowd";
         for (int k = 1; k <= 256; ++k)
             edges += "\\cellx" + QByteArray::number(k * 100);
         return repeatedRtf(edges + QByteArray("c\\cell ").repeated(100000), 1);
     },
     "out.pdf", ""},
    // The export's index of where objects lie kept each page's text box in dozens of small
    // cells: most of the memory and a third of the time.
    {"ManyPageBreaksToPdf", "pages.rtf", [] { return pageBreaks(20000, "page"); }, "out.pdf", "", 0, 180},
    // Twenty rounds of dilation or erosion and blur on one element.
    {"MorphologyAndBlurChainToPng", "filter.svg", [] { return morphologyAndBlurChain(); }, "out.png", ""},
    // 60,000 lines across the page in one path: its outline's crossings of a pixel row change
    // order wholesale from one row to the next.
    {"ScribbleToPng", "scribble.svg", [] { return scribble(60000); }, "out.png", ""},
    // A fan-out nine levels deep whose every leaf draws markers: refused before any is made.
    {"NestedUseOfMarkedPaths", "bomb.svg",
     [] {
         QByteArray bomb = "<marker id='m'><rect width='1' height='1'/></marker>"
                           "<defs><path id='l0' d='M0 0l1 1l1 1l1 1l1 1' marker-mid='url(#m)'/>";
         for (int level = 1; level <= 9; ++level)
             bomb += "<g id='l" + QByteArray::number(level) + "'>"
                     + QByteArray("<use xlink:href='#l" + QByteArray::number(level - 1) + "'/>").repeated(10) + "</g>";
         return svgOf(bomb + "</defs><use xlink:href='#l9'/>");
     },
     "out.pdf", "use elements would copy more than"},
    // The bands of a large bitmap each flattened every glyph of the line, not only theirs.
    {"LongVerticalTextToWidePng", "vertical.svg",
     [] { return svgOf("<text x='400' y='20' writing-mode='tb'>" + words(250000) + "</text>"); }, "out.png", "", 4000},
    // One path of 300,000 points: Qt's stroker built the outline of all of it at once, and
    // with millions of points ran out of memory or failed inside.
    {"LongPathToPng", "walk.svg", [] { return randomWalk(300000); }, "out.png", ""},
    // Text along a path and long dashed strokes. Each glyph on a path was a text box of its
    // own, laid out anew to fit it however many of the same letter there were: a million of
    // them took gigabytes. A dashed stroke of a long path went whole to Qt's stroker, which
    // dashed and stroked it all at once.
    {"GlyphsOnAPathToPng", "along.svg", [] { return glyphsOnAPath(100000, 1); }, "out.png", "", 0, 200},
    {"MillionGlyphsOnAPathToPng", "along.svg", [] { return glyphsOnAPath(1000000, 0.1); }, "out.png", ""},
    {"LongDashedPathToPng", "walk.svg", [] { return randomWalk(300000, "stroke-dasharray='40 2'"); }, "out.png", "", 0,
     400},
    // Dashes finer than a pixel are drawn as a line of their average coverage; crossing the
    // rows often, inside a band's clip or a layer, it went through Qt's rasterizer.
    {"SubPixelDashesToWidePng", "dashes.svg", [] { return svgOf(zigzag(2000, "stroke-dasharray='1e-9'")); }, "out.png",
     "", 4000},
    {"SubPixelDashesInLayerToWidePng", "dashes.svg",
     [] { return svgOf("<g opacity='0.5'>" + zigzag(2000, "stroke-dasharray='0.001 0.002'") + "</g>"); }, "out.png", "",
     4000},
    // Each dash of a line 1e30 wide (as wide as the page shows) is a slab across the page.
    {"WideDashedCurveToWidePng", "wide.svg",
     [] {
         return svgOf("<path d='M10 10 C 700 500 100 400 300 20 Q 30 40 700 200' fill='none' stroke='black' "
                      "stroke-width='1e30' stroke-dasharray='5 5'/>");
     },
     "out.png", "", 4000},
    // 100,000 dash lengths of a hundredth of a unit along a long path: a hundred million
    // dashes unless they are averaged.
    {"LongFineDashPatternToPng", "dashes.svg",
     [] {
         QByteArray pattern;
         for (int k = 0; k < 100000; ++k)
             pattern += "0.01" + QByteArray::number(k % 7) + ' ';
         return svgOf(zigzag(2000, "stroke-dasharray='" + pattern + "'"));
     },
     "out.png", ""},
    // What the objects of a file take in memory bounds them, not a count of its nodes: half a
    // million small paths (36 MB) are drawn; a million rectangles are refused once read.
    {"HalfAMillionSmallPathsToPng", "paths.svg", [] { return smallPaths(500000); }, "out.png", "", 0, 1600, 40, 40000},
    {"MillionRectanglesRefused", "rects.svg",
     [] { return svgOf(QByteArray("<rect width='1' height='1'/>").repeated(1000000)); }, "out.png", "too many objects",
     0, 1024, 40, 3000},
    // Paint servers, filters and style sheets built to multiply the work of drawing.
    {"SingularGradientTransformsToPng", "gradients.svg",
     [] {
         const QByteArray stops = "<stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/>";
         return svgOf("<linearGradient id='g' gradientTransform='scale(0)'>" + stops
                      + "</linearGradient><radialGradient id='r' gradientTransform='matrix(1 2 2 4 0 0)' "
                        "spreadMethod='reflect'>"
                      + stops
                      + "</radialGradient><linearGradient id='h' gradientTransform='matrix(0 0 0 0 5 5)' "
                        "spreadMethod='repeat'>"
                      + stops + "</linearGradient>" + squares(500, "fill='url(#g)' stroke='url(#r)' stroke-width='9'")
                      + squares(500, "fill='url(#r)' stroke='url(#h)' stroke-width='9'"));
     },
     "out.png", "", 4000},
    {"ImportantRulesOverManyElementsToPdf", "important.svg",
     [] {
         QByteArray rules;
         for (int k = 0; k < 8000; ++k)
             rules += "rect{fill:#" + QByteArray::number(0x100000 + k * 7919 % 0xefffff, 16) + "!important}";
         return svgOf("<style>" + rules + "</style>"
                      + squares(10000, "style='fill:red!important'")
                            .replace("width='100' height='100'", "width='9' height='9'"));
     },
     "out.pdf", ""},
    // Dilations and erosions a million units wide: every window holds a whole row or column.
    {"MorphologyOfAMillionUnitsToWidePng", "morphology.svg",
     [] {
         QByteArray circles;
         for (int k = 0; k < 300; ++k)
             circles += "<circle cx='" + QByteArray::number(k * 37 % 800) + "' cy='" + QByteArray::number(k * 53 % 600)
                        + "' r='20' fill='blue' filter='url(#f)'/>";
         return svgOf("<filter id='f'><feMorphology operator='dilate' radius='1e6 1'/>"
                      "<feMorphology radius='1 1e6'/></filter>"
                      + circles);
     },
     "out.png", "", 4000},
    {"HundredThousandGradientStopsToPng", "stops.svg",
     [] {
         return svgOf("<radialGradient id='r' fx='0.3'><stop stop-color='red'/>" + QByteArray("<stop/>").repeated(99998)
                      + "<stop offset='1' stop-color='blue'/></radialGradient>" + squares(1500, "fill='url(#r)'"));
     },
     "out.png", ""},
};

// Writes the input into `dir`.
bool write(const QTemporaryDir &dir, const QString &name, const QByteArray &data)
{
    QFile file(dir.filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

class CraftedConversions : public testing::TestWithParam<CraftedInput> {
protected:
    // One home for all the conversions, its font cache made by a first small conversion, so
    // that the time measured is the input's own.
    static void SetUpTestSuite()
    {
        home = new QTemporaryDir;
        QTemporaryDir dir;
        write(dir, QStringLiteral("small.svg"), svgOf("<text x='10' y='20'>small</text>"));
        convert(dir, QStringLiteral("small.svg"), QStringLiteral("small.pdf"), *home);
    }
    static void TearDownTestSuite()
    {
        delete home;
        home = nullptr;
    }
    static inline QTemporaryDir *home = nullptr;
};

}   // namespace

TEST_P(CraftedConversions, ConvertWithinBoundsOrAreRefusedAtOnce)
{
    const CraftedInput &c = GetParam();
    // Qt's PDF writer reads each page's contents in pieces of 16 MB; AddressSanitizer maps,
    // poisons and unmaps every one (77 s for 1,000 pages there, 0.2 s in an optimised build).
    if (!AddressSpaceLimitApplies && std::string_view(c.name) == "ManyPageBreaksToPdf")
        GTEST_SKIP() << "Qt's PDF writer takes minutes a thousand pages under AddressSanitizer";
    QTemporaryDir dir;
    const QByteArray data = c.data();
    ASSERT_LT(data.size(), qsizetype(c.inputMegabytes) << 20);
    ASSERT_TRUE(write(dir, QLatin1String(c.input), data));
    const Usage usage = convert(dir, QLatin1String(c.input), QLatin1String(c.output), *home, c.width);
    if (*c.refusal) {
        EXPECT_EQ(usage.exitCode, 1);
        EXPECT_TRUE(usage.errors.contains(c.refusal)) << usage.errors.toStdString();
        EXPECT_LT(usage.cpuMilliseconds, boundInThisBuildOnThisMachine(c.cpuMilliseconds ? c.cpuMilliseconds : 300));
    } else {
        EXPECT_EQ(usage.exitCode, 0) << usage.errors.toStdString();
        EXPECT_LT(usage.cpuMilliseconds, boundInThisBuildOnThisMachine(c.cpuMilliseconds ? c.cpuMilliseconds : 6000));
    }
    if (AddressSpaceLimitApplies) {   // AddressSanitizer's shadow memory and quarantine add their own
        EXPECT_LT(usage.peakBytes, qint64(c.peakMegabytes) << 20);
    }
    std::cout << c.name << ": " << usage.cpuMilliseconds << " ms of CPU, " << usage.peakBytes / (1024 * 1024)
              << " MB peak\n";
}

INSTANTIATE_TEST_SUITE_P(Inputs, CraftedConversions, testing::ValuesIn(craftedInputs),
                         [](const testing::TestParamInfo<CraftedInput> &info) { return std::string(info.param.name); });

// A conversion that runs out of memory under a cap on its address space, wherever it is when
// an allocation fails (a drawing thread that cannot start, a font being loaded, a stroke),
// ends with a message and a status, never a signal or a hang. Of each file's caps at least
// one is met, or the case tests nothing.
TEST_F(CraftedConversions, RunningOutOfMemoryEndsWithAMessage)
{
    if (!AddressSpaceLimitApplies)
        GTEST_SKIP() << "AddressSanitizer reserves more address space than any cap";
    const struct {
        const char *input;
        QByteArray data;
        std::vector<rlim_t> megabytes;
    } cases[] = {
        {"scribble.svg", scribble(30000), {90, 100, 110, 120}},
        {"text.svg",
         svgOf("<text x='10' y='20' font-size='30'>a few words <tspan font-style='italic'>and "
               "more</tspan></text>"),
         {90, 100, 110, 120}},
        {"plain.svg",
         svgOf("<rect x='10' y='10' width='700' height='500' fill='teal' stroke='black'/>"),
         {90, 100, 110, 120}},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        ASSERT_TRUE(write(dir, QLatin1String(c.input), c.data));
        int capsMet = 0;
        for (const rlim_t megabytes : c.megabytes) {
            SCOPED_TRACE(std::string(c.input) + " under " + std::to_string(megabytes) + " MB");
            const Usage usage = convert(dir, QLatin1String(c.input), QStringLiteral("out.png"), *home, 0,
                                        megabytes << 20);
            EXPECT_NE(usage.exitCode, -1) << usage.errors.toStdString();
            if (usage.exitCode != 0) {
                ++capsMet;
                EXPECT_EQ(usage.exitCode, 1);
                EXPECT_TRUE(usage.errors.toLower().contains("memory")) << usage.errors.toStdString();
            }
        }
        EXPECT_GT(capsMet, 0) << c.input << ": every capped conversion succeeded";
    }
}
