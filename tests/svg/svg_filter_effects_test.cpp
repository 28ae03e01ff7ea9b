// Filter effects on import: each case of tests/svg/filter_cases drawn as rsvg-convert draws
// it, and the rules for filters that cannot apply (missing references, empty regions and
// filters, inputs naming nothing, unreadable filter functions) drawn as their equivalent
// file without the filter.
#include "tests/svg/svg_test_support.h"

#include "svg/svg_filter_kernels.h"

#include <QDir>

#include <random>

namespace {

// Filtered pictures are made at two pixels a point and drawn at one, rsvg-convert draws at
// one: blurred edges differ by a few levels, and by more only along hard edges a pixel wide.
constexpr int ChannelTolerance = 40;
constexpr double MatchingShare = 0.015;

QString filterCase(const char *name)
{
    return QStringLiteral(VEK_TEST_DATA_DIR "/../filter_cases/") + QLatin1String(name) + QStringLiteral(".svg");
}

QString written(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

QByteArray page(const QByteArray &content)
{
    return R"x(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="100">)x" + content + "</svg>";
}

QImage drawn(const QString &path, QStringList *notes = nullptr)
{
    QString error;
    auto document = VekDocument::documentFromSVGFile(path, &error, notes);
    EXPECT_TRUE(document) << error.toStdString();
    return document ? renderDocumentPage(*document) : QImage();
}

}   // namespace

struct FilterCase {
    const char *name;
    // Where rsvg-convert's drawing of the case itself cannot be the reference: the file it
    // draws instead (the same effect written with other primitives), and why.
    const char *reference = nullptr;
    double share = MatchingShare;
};

TEST(SvgFilterEffects, CasesDrawAsRsvgDrawsThem)
{
    ensureGuiApp();
    const FilterCase cases[] = {
        {"blur"},
        {"blur_directions"},
        {"offset"},
        {"shadow_chain"},
        {"flood_composite"},
        {"composite_operators"},
        {"composite_arithmetic"},
        {"merge"},
        {"color_matrix"},
        {"blend"},
        {"units_region"},
        {"subregions"},
        {"interpolation"},
        {"component_transfer"},
        {"morphology"},
        {"tile"},
        {"displacement"},
        {"group_transform"},
        {"results"},
        {"clipped"},
        {"turbulence"},
        {"lighting"},
        // Lighting works on the output's pixels: in a drawing its viewBox enlarges, the same
        // surface is flatter and the light's place and height grow with the drawing. A
        // kernel unit sets the cells the slopes are taken across, in user units.
        {"lighting_point_enlarged"},
        {"lighting_spot_enlarged"},
        {"lighting_shiny_enlarged"},
        {"lighting_kernel_unit"},
        {"lighting_kernel_unit_enlarged"},
        {"lighting_box_units_enlarged"},
        // A picture of 4 x 2 pixels enlarged fifteen times: its smoothed colour boundaries
        // fall a pixel apart.
        {"image", nullptr, 0.03},
        // rsvg-convert 2.54 has no feDropShadow (it draws nothing): the shadow is compared
        // with the primitives the filter effects define it by.
        {"drop_shadow", "drop_shadow_as_primitives"},
        {"drop_shadow_as_primitives"},
        // A convolution kernel steps a pixel of the picture: ours has two a point, rsvg-convert's
        // one, so one-pixel edge lines come out half as wide.
        {"convolve", nullptr, 0.03},
        {"filter_functions"},
        {"filter_function_shadows"},
        {"filter_list"},
        {"paint_inputs"},
        {"image_of_element"},
    };
    // Every case in the folder is in the table.
    EXPECT_EQ(QDir(QStringLiteral(VEK_TEST_DATA_DIR "/../filter_cases")).entryList({QStringLiteral("*.svg")}).size(),
              qsizetype(std::size(cases)));
    for (const FilterCase &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.reference) {
            EXPECT_LE(shareDifferingFromRsvg(filterCase(c.name), ChannelTolerance), c.share);
            continue;
        }
        const QImage theirs = renderWithRsvg(filterCase(c.reference));
        EXPECT_LE(mismatchRatio(drawn(filterCase(c.name)), theirs, ChannelTolerance), c.share);
    }
}

// What a filter that cannot apply does, each against the file that draws the same without it.
TEST(SvgFilterEffects, FiltersThatCannotApply)
{
    ensureGuiApp();
    const QByteArray shape = R"x(<rect x="20" y="20" width="60" height="40" fill="teal" %1/>)x";
    struct Case {
        const char *name;
        QByteArray filtered;
        QByteArray expected;
    };
    const auto with = [&](const char *attributes) { return QByteArray(shape).replace("%1", attributes); };
    const Case cases[] = {
        // A reference to nothing, or to what is not a filter, leaves the element unfiltered.
        {"missing filter", page(with(R"x(filter="url(#none)")x")), page(with(""))},
        {"not a filter", page(R"x(<linearGradient id="g"/>)x" + with(R"x(filter="url(#g)")x")), page(with(""))},
        {"filter none", page(with(R"x(filter="none")x")), page(with(""))},
        // A list of filter functions with one that cannot be read (unknown, or an argument of
        // the wrong kind) leaves the element unfiltered.
        {"unknown function", page(with(R"x(filter="blur(2) glow(3)")x")), page(with(""))},
        {"negative amount", page(with(R"x(filter="invert(-1)")x")), page(with(""))},
        {"percentage blur", page(with(R"x(filter="blur(10%)")x")), page(with(""))},
        // A filter without primitives (unknown elements are none), or with an empty region,
        // draws nothing.
        {"no primitives", page(R"x(<filter id="f"/>)x" + with(R"x(filter="url(#f)")x")), page("")},
        {"unknown elements only",
         page(R"x(<filter id="f"><feNothing/><desc>x</desc></filter>)x" + with(R"x(filter="url(#f)")x")), page("")},
        {"empty region", page(R"x(<filter id="f" width="0"><feOffset/></filter>)x" + with(R"x(filter="url(#f)")x")),
         page("")},
        {"itself by href", page(R"x(<filter id="f" href="#f"/>)x" + with(R"x(filter="url(#f)")x")), page("")},
        // Box units without a box: an empty group, a line's zero-height box.
        {"box units on an empty group",
         page(R"x(<filter id="f"><feFlood flood-color="red"/></filter><g filter="url(#f)"/>)x"), page("")},
        {"box units on a horizontal line",
         page(
             R"x(<filter id="f"><feOffset/></filter><path d="M10 50H100" stroke="black" stroke-width="9" filter="url(#f)"/>)x"),
         page("")},
        // In user space an empty group is flooded all the same.
        {"user-space flood of an empty group",
         page(
             R"x(<filter id="f" filterUnits="userSpaceOnUse" x="10" y="10" width="50" height="30"><feFlood flood-color="red"/></filter><g filter="url(#f)"/>)x"),
         page(R"x(<rect x="10" y="10" width="50" height="30" fill="red"/>)x")},
        // An input naming no result before it takes the previous result (rsvg-convert 2.54
        // draws nothing, the filter effects draw it so); a negative
        // deviation leaves the input as it is; unknown elements between primitives are skipped.
        {"input naming nothing",
         page(
             R"x(<filter id="f" x="-1" y="-1" width="3" height="3"><feOffset dx="10" result="a"/><feOffset in="later" dx="5"/><feOffset dx="0" result="later"/></filter>)x"
             + with(R"x(filter="url(#f)")x")),
         page(R"x(<rect x="35" y="20" width="60" height="40" fill="teal"/>)x")},
        {"negative deviation",
         page(
             R"x(<filter id="f" x="-1" y="-1" width="3" height="3"><feGaussianBlur stdDeviation="-3"/><feUnknown/><feOffset dy="10"/></filter>)x"
             + with(R"x(filter="url(#f)")x")),
         page(R"x(<rect x="20" y="30" width="60" height="40" fill="teal"/>)x")},
        // Without enable-background the background inputs are transparent black (rsvg-convert
        // reads the page's background colour there, so they are compared here).
        {"background alpha",
         page(R"x(<filter id="f"><feFlood flood-color="red"/><feComposite in2="BackgroundAlpha" operator="in"/>)x"
              R"x(<feComposite in="SourceGraphic" operator="xor"/></filter>)x"
              + with(R"x(filter="url(#f)")x")),
         page(with(""))},
        {"background image",
         page(R"x(<filter id="f" x="-1" y="-1" width="3" height="3"><feMerge><feMergeNode in="BackgroundImage"/>)x"
              R"x(<feMergeNode in="SourceGraphic"/></feMerge><feOffset dx="4" dy="4"/></filter>)x"
              + with(R"x(filter="url(#f)")x")),
         page(R"x(<rect x="24" y="24" width="60" height="40" fill="teal"/>)x")},
        // The background is what the nearest container asking for a new one (not one that
        // accumulates) drew before the element; what lies outside that container is not in it.
        {"background from the container that starts it",
         page(R"x(<filter id="f" x="-1" y="-1" width="3" height="3"><feOffset in="BackgroundImage" dx="50"/></filter>)x"
              R"x(<rect width="20" height="20" fill="red"/><g enable-background=" new "><rect y="70" width="20")x"
              R"x( height="20" fill="navy"/><g enable-background="accumulate">)x"
              + with(R"x(filter="url(#f)")x") + "</g></g>"),
         page(R"x(<rect width="20" height="20" fill="red"/><rect y="70" width="20" height="20" fill="navy"/>)x"
              R"x(<rect x="50" y="70" width="20" height="20" fill="navy"/>)x")},
        // A filter's region clips what it draws.
        {"region clips",
         page(R"x(<filter id="f" x="0" y="0" width="0.5" height="1"><feOffset/></filter>)x"
              + with(R"x(filter="url(#f)")x")),
         page(R"x(<rect x="20" y="20" width="30" height="40" fill="teal"/>)x")},
        // On a skewed element the region's sides slant with the element's, not its box's.
        {"region clips along a skew",
         page(R"x(<filter id="f" x="0" y="0" width="0.5" height="1"><feOffset/></filter>)x"
              R"x(<rect x="20" y="20" width="60" height="40" fill="teal" transform="skewX(30)" filter="url(#f)"/>)x"),
         page(R"x(<rect x="20" y="20" width="30" height="40" fill="teal" transform="skewX(30)"/>)x")},
    };
    QTemporaryDir dir;
    int file = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage filtered = drawn(written(dir, QStringLiteral("f%1.svg").arg(file), c.filtered));
        const QImage expected = drawn(written(dir, QStringLiteral("e%1.svg").arg(file++), c.expected));
        EXPECT_LE(mismatchRatio(filtered, expected, 24), 0.005);
    }
}

// The filter belongs to the element that names it: a group's filter applies once to the
// group's content as a whole, not again to each child.
TEST(SvgFilterEffects, GroupFilterIsNotInherited)
{
    const auto list = importSvgText(
        page(R"x(<filter id="f"><feOffset dx="5"/></filter>)x"
             R"x(<g filter="url(#f)"><rect width="10" height="10"/><rect x="20" width="10" height="10"/></g>)x"));
    ASSERT_EQ(list.objectInfos.size(), 1u);
    const SvgObjectInfo &layer = list.objectInfos[0];
    ASSERT_EQ(layer.objectKind, SvgLayerObject);
    ASSERT_TRUE(layer.layer->filter);
    ASSERT_EQ(layer.layer->content.size(), 2u);
    for (const SvgObjectInfo &child : layer.layer->content)
        EXPECT_EQ(child.objectKind, SvgPathObject);
}

// Erosion and dilation give each channel its least or greatest value in the window around the
// pixel, the transparent pixels beyond the picture included: for reaches within the picture,
// along one axis only, and beyond it (where every window holds the whole row or column).
TEST(SvgFilterKernels, MorphologyTakesTheExtremeOfEachWindow)
{
    QImage image(7, 5, QImage::Format_ARGB32_Premultiplied);
    std::mt19937 random(5);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int a = int(random() % 256);
            const auto part = [&] { return int(random() % unsigned(a + 1)); };
            image.setPixel(x, y, qRgba(part(), part(), part(), a));
        }
    const auto windowExtreme = [&](int rx, int ry, bool dilate) {
        QImage out(image.size(), image.format());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // The window's pixels beyond the picture are all transparent: one stands for them.
                const QRect window(QPoint(x - rx, y - ry), QPoint(x + rx, y + ry));
                const bool beyond = !image.rect().contains(window);
                int extreme[4] = {0, 0, 0, 0};
                bool first = !beyond;
                const QRect inside = window.intersected(image.rect());
                for (int wy = inside.top(); wy <= inside.bottom(); ++wy)
                    for (int wx = inside.left(); wx <= inside.right(); ++wx) {
                        const QRgb p = image.pixel(wx, wy);
                        const int values[4] = {qRed(p), qGreen(p), qBlue(p), qAlpha(p)};
                        for (int c = 0; c < 4; ++c)
                            extreme[c] = first    ? values[c]
                                         : dilate ? std::max(extreme[c], values[c])
                                                  : std::min(extreme[c], values[c]);
                        first = false;
                    }
                out.setPixel(x, y, qRgba(extreme[0], extreme[1], extreme[2], extreme[3]));
            }
        return out;
    };
    const int huge = 100000;
    const std::pair<int, int> radii[] = {{1, 1}, {2, 0}, {0, 3}, {6, 4}, {3, huge}, {huge, 1}, {huge, huge}};
    for (const auto &[rx, ry] : radii)
        for (const bool dilate : {false, true})
            EXPECT_TRUE(svgMorphology(image, rx, ry, dilate) == windowExtreme(rx, ry, dilate))
                << rx << " by " << ry << (dilate ? " dilated" : " eroded");
}
