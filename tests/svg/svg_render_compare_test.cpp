// Imported SVG files drawn by the document renderer against rsvg-convert's drawing of the
// same file: within a small share of differing pixels (edges antialiased differently), or,
// where the import leaves a feature out on purpose, with each difference stated (the
// element and its attributes that are not drawn) and the rest of the file drawn alike.
#include "tests/svg/svg_test_support.h"

#include "export/export_dispatch.h"
#include "platform/foundation/c_locale.h"

#include <libxml/parser.h>

#include <QFileInfo>

namespace {

// Pixels may differ along antialiased edges; a real fault moves or recolours whole areas.
constexpr double MatchingShare = 0.02;
// A stated difference must still show: the file as it stands differs by at least this share
// more than the file without the difference.
constexpr double DifferenceShare = 0.002;

// What the import draws differently on purpose: the attributes (blank-separated) of the
// element with the id that the document does not draw, and why. Without those attributes
// the file draws alike.
struct Difference {
    // The value of an `id` attribute. withoutDifferences walks the whole tree and takes the first
    // element in document order whose id equals it, and it fails the test when no element has that
    // id.
    const char *element;
    // Attribute names separated by single blanks, because the list is split on each blank. Every
    // name must be present on that element: xmlUnsetProp returning anything but 0 is recorded as a
    // failure.
    const char *attributes;
    // Read only when compare builds its failure message, after the stated difference no longer
    // shows.
    const char *reason;
};

// One fixture and the features its import leaves out. An empty list holds the fixture to the plain
// MatchingShare bound, and no edited copy is written.
struct Comparison {
    // A bare file name, turned into a full path by svgFixturePath in FixturesAgainstRsvg.
    const char *fixture;
    // Each entry is looked up and stripped on its own, in list order, from the same parsed tree.
    std::vector<Difference> differences;
};

// Every row here states no difference. Each fixture therefore takes the plain branch of compare:
// at most MatchingShare of its pixels may differ from rsvg-convert's drawing of the same file.
const Comparison comparisons[] = {
    {"rect.svg", {}},
    {"rounded_rect.svg", {}},
    {"circle.svg", {}},
    {"ellipse.svg", {}},
    {"line.svg", {}},
    {"polyline.svg", {}},
    {"polygon.svg", {}},
    {"path_commands.svg", {}},
    {"arcs.svg", {}},
    {"transforms.svg", {}},
    {"use_symbol.svg", {}},
    {"css_styles.svg", {}},
    {"css_selectors.svg", {}},
    {"dashes.svg", {}},
    {"opacity.svg", {}},
    {"group_opacity.svg", {}},
    {"hidden_content.svg", {}},
    {"linear_gradient.svg", {}},
    {"radial_gradient.svg", {}},
    {"image.svg", {}},
    {"text.svg", {}},
    {"text_positions.svg", {}},
    {"gradient_spread_units.svg", {}},
    {"gradient_geometry.svg", {}},
    {"gradient_focal.svg", {}},
    {"gradient_stops.svg", {}},
    {"colors.svg", {}},
    {"clip_path.svg", {}},
    {"clip_units.svg", {}},
    {"nested_viewport.svg", {}},
    {"markers.svg", {}},
    {"markers_orient.svg", {}},
    {"image_fitting.svg", {}},
    {"patterns.svg", {}},
    {"paint_strokes.svg", {}},
    {"mask_luminance.svg", {}},
    {"mask_alpha.svg", {}},
    {"mask_units.svg", {}},
    {"mask_group.svg", {}},
    {"mask_edges.svg", {}},
    {"group_opacity_layers.svg", {}},
    {"blend_modes.svg", {}},
    {"isolation.svg", {}},
    {"paint_order.svg", {}},
    {"root_properties.svg", {}},
};

// The file with the stated attributes taken off their elements, written into `dir`.
QString withoutDifferences(const QString &path, const std::vector<Difference> &differences, const QTemporaryDir &dir)
{
    // XML_PARSE_NONET keeps libxml2 from fetching anything over the network while the fixture is
    // read. No other parse option is given, so the tree is saved back as the parser built it,
    // apart from the removed attributes.
    SvgXmlDocument xml(xmlReadFile(path.toUtf8().constData(), nullptr, XML_PARSE_NONET));
    // An unreadable fixture fails here, but the test goes on. Returning the original path makes
    // the second comparison render the unedited file, so `rest` equals `share`, and the check that
    // the difference still shows fails as well.
    EXPECT_TRUE(xml);
    if (!xml)
        return path;
    // Each stated difference is searched for afresh from the root. Two rows may name the same
    // element, and each then takes its own attributes off it.
    for (const Difference &difference : differences) {
        // Stays null until the element with the id is found. The walk's condition ends the loop as
        // soon as it is set, so later nodes are never looked at.
        xmlNode *element = nullptr;
        // A pre-order walk with no recursion and no stack. It steps into the first child, else to
        // the next sibling, else climbs until some ancestor has a next sibling. It ends when the
        // climb runs out of parents.
        for (xmlNode *node = xmlDocGetRootElement(xml.get()); node && !element;) {
            // Only element nodes carry attributes. Text, comment and other nodes give a null id
            // and never match.
            xmlChar *id = node->type == XML_ELEMENT_NODE ? xmlGetProp(node, BAD_CAST "id") : nullptr;
            // Ids are compared as exact byte strings. The first match in document order ends the
            // search, so a later element with the same id is never edited.
            if (id && qstrcmp(reinterpret_cast<const char *>(id), difference.element) == 0)
                element = node;
            // The copy made by xmlGetProp is released on every step, whether it matched or not,
            // because only the node pointer is kept.
            xmlFree(id);
            // Children come before siblings, so an element nested in a group is reached before
            // that group's later siblings.
            if (node->children) {
                node = node->children;
                continue;
            }
            // Climbs out of finished subtrees. At the top the parent is null, and the next line
            // turns that into the end of the walk.
            while (node && !node->next)
                node = node->parent;
            node = node ? node->next : nullptr;
        }
        // A missing id fails the test. That difference is then passed over and the remaining ones
        // are still removed, so one wrong row does not hide the results of the others.
        EXPECT_NE(element, nullptr) << "no element with the id " << difference.element;
        if (!element)
            continue;
        // Splitting on a single blank turns "fill stroke" into two names. A doubled blank would
        // give an empty name, which no element carries, so the check below would fail for it.
        for (const QString &attribute : QString::fromLatin1(difference.attributes).split(u' '))
            EXPECT_EQ(xmlUnsetProp(element, BAD_CAST attribute.toUtf8().constData()), 0)
                << difference.element << " has no attribute " << attribute.toStdString();
    }
    // The edited copy keeps the fixture's own file name inside `dir`. Two calls sharing a
    // directory would write over each other, and compare makes a new directory each time.
    const QString edited = dir.filePath(QFileInfo(path).fileName());
    // Saves the edited tree. The path is returned whatever the write's result, and the result is
    // not checked here.
    xmlSaveFile(edited.toUtf8().constData(), xml.get());
    // The returned path is valid only while `dir` lives. This is why compare keeps its directory
    // until it returns.
    return edited;
}

// Compares one file's drawing by the import with rsvg-convert's drawing. With stated differences
// it also draws a copy without them: that copy must match, and the original must still differ by
// more, so each stated difference is shown to exist and to be the only one.
void compare(const QString &path, const std::vector<Difference> &differences)
{
    // The share of pixels that differ between the two drawings of the file as it stands. It is a
    // fraction, so MatchingShare of 0.02 allows one pixel in fifty.
    const double share = shareDifferingFromRsvg(path);
    // No stated differences: only the plain bound applies, and no edited copy or temporary
    // directory is made.
    if (differences.empty()) {
        EXPECT_LE(share, MatchingShare);
        return;
    }
    // Declared before the edited copy is written, so the copy still exists while it is rendered on
    // the next line. The directory is removed when compare returns.
    QTemporaryDir dir;
    // The fixture without the stated attributes. Both renderers draw this same edited file, so
    // what remains must match.
    const double rest = shareDifferingFromRsvg(withoutDifferences(path, differences, dir));
    // A failure here means the import differs from rsvg-convert in something besides the stated
    // attributes.
    EXPECT_LE(rest, MatchingShare) << "the file differs beyond the differences stated";
    // Gathers every stated difference into one message: element, attributes and reason, each ended
    // by a semicolon.
    std::string stated;
    // Built only for the failure message below. It is assembled even when that check passes.
    for (const Difference &d : differences)
        stated += std::string(d.element) + " " + d.attributes + ": " + d.reason + "; ";
    // The stated differences must still cost more than DifferenceShare. With `rest` at 0.010, the
    // original must differ by more than 0.012; at 0.011 this fails and reports that the import now
    // draws these parts as rsvg-convert does.
    EXPECT_GT(share, rest + DifferenceShare)
        << "now drawn like rsvg-convert; the differences recorded were: " << stated;
}

// The box of the pixels near `color` (each channel within 60), or an empty rectangle.
QRect inkOf(const QImage &image, QRgb color)
{
    // Starts as a null rectangle. Uniting it with each matching 1×1 pixel rectangle grows it to
    // the bounding box of all matches, and it stays null when no pixel matches.
    QRect box;
    // Every pixel of the page is visited, so the box covers all matching pixels, however far apart
    // they lie.
    for (int y = 0; y < image.height(); ++y) {
        // Each row is read as 32-bit QRgb values. Only red, green and blue are compared below, so
        // alpha plays no part in a match.
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        // The tolerance is per channel. Against 0xff0000, a pixel of (210, 40, 30) differs by 45,
        // 40 and 30 and counts. A pixel of (120, 50, 60) differs by 135 in red and does not.
        for (int x = 0; x < image.width(); ++x)
            if (std::abs(qRed(line[x]) - qRed(color)) <= 60 && std::abs(qGreen(line[x]) - qGreen(color)) <= 60
                && std::abs(qBlue(line[x]) - qBlue(color)) <= 60)
                box |= QRect(x, y, 1, 1);
    }
    // Both tests assert that rsvg-convert's box is not empty before reading its edges, because an
    // empty box says nothing about where the ink lies.
    return box;
}

}   // namespace

TEST(SvgRenderCompare, FixturesAgainstRsvg)
{
    // Set up before any drawing, as in every test in this file that renders a page.
    ensureGuiApp();
    // compare itself uses only non-fatal checks, so one failing fixture does not stop the
    // remaining ones from being compared.
    for (const Comparison &c : comparisons) {
        // Labels any failure raised inside compare with the fixture's name.
        SCOPED_TRACE(c.fixture);
        // No fixture here states a difference, so compare holds each one to MatchingShare alone.
        compare(svgFixturePath(QString::fromLatin1(c.fixture)), c.differences);
    }
}

// Every run of text, each in its own colour, lands where rsvg-convert draws it: the same
// left edge, baseline (the bottom of capitals) and right edge, within font-metric
// differences.
TEST(SvgRenderCompare, TextRunsLandWhereRsvgDrawsThem)
{
    ensureGuiApp();
    // One run of text in the fixture text_positions.svg, found on both pages by the colour it is
    // filled with.
    struct Run {
        // Used only as the trace label; the text itself is not searched for on the pages.
        const char *text;
        QRgb color;
    };
    // The colours the fixture gives its runs. inkOf accepts each channel within 60, so antialiased
    // edge pixels that stay that close to the colour widen the box too.
    const Run runs[] = {{"HELLO", 0xff0000},        {"BOLD", 0x00a000},           {"WORLD", 0x0000ff},
                        {"AB", 0xff00ff},           {"CD (dx dy)", 0x00c0c0},     {"MOVED", 0xff8000},
                        {"MID (middle)", 0x800000}, {"DLE (middle)", 0x008000},   {"END (end)", 0x008080},
                        {"BIG (scale)", 0x808000},  {"TURNED (rotate)", 0x404040}};
    // One fixture file is drawn by both renderers, so a single path serves both.
    const QString path = svgFixturePath(QStringLiteral("text_positions.svg"));
    // A null image means rsvg-convert gave no drawing. Nothing below could then be compared, so
    // the test stops.
    const QImage theirs = renderWithRsvg(path);
    ASSERT_FALSE(theirs.isNull());
    // The import is checked separately from the rendering, so a failed import stops the test
    // before renderDocumentPage is reached.
    auto document = importSvgFile(path);
    ASSERT_TRUE(document);
    // The import's page. Edges are compared as pixel positions in the two images, so the runs are
    // found in each image's own coordinates.
    const QImage mine = renderDocumentPage(*document);
    for (const Run &run : runs) {
        // Names the run in any edge failure below.
        SCOPED_TRACE(run.text);
        // Boxes of the run's colour on each page. A run missing from either page leaves its box
        // empty and stops the test at one of the next two lines.
        const QRect expected = inkOf(theirs, run.color), actual = inkOf(mine, run.color);
        ASSERT_FALSE(expected.isEmpty());
        ASSERT_FALSE(actual.isEmpty());
        // Left and right edges may differ by 3 pixels, allowing for differing glyph widths.
        EXPECT_NEAR(actual.left(), expected.left(), 3);
        EXPECT_NEAR(actual.right(), expected.right(), 3);
        // The bottom, standing for the baseline, may differ by only 2 pixels. The top edge is not
        // compared.
        EXPECT_NEAR(actual.bottom(), expected.bottom(), 2);
    }
}

// A nested viewport of 200 x 100 showing a 100 x 100 view box under every
// preserveAspectRatio value: with "meet" the content stays inside the viewport, with "slice"
// it overflows and the viewport clips it.
TEST(SvgRenderCompare, ViewBoxUnderEveryAspectRatio)
{
    ensureGuiApp();
    // Each of the ten alignments is written with "meet" and with "slice", 20 files in all. The
    // inner viewport covers x 0 to 200 and y 50 to 150. Under "xMidYMid meet" the scale is
    // min(200/100, 100/100) = 1, and the 100-unit view box is centred from x 50 to 150. Under
    // "xMidYMid slice" the scale is 2, the box covers 200 by 200, and the viewport cuts it to its
    // 100 rows. "none" scales x by 2 and y by 1.
    const char *aligns[] = {"none",     "xMinYMin", "xMinYMid", "xMinYMax", "xMidYMin",
                            "xMidYMid", "xMidYMax", "xMaxYMin", "xMaxYMid", "xMaxYMax"};
    // All 20 files share one directory; their names differ by alignment and fit.
    QTemporaryDir dir;
    for (const char *align : aligns) {
        // The same alignment under both fits, so each pairing gets its own file and its own trace.
        for (const char *fit : {"meet", "slice"}) {
            // Names the alignment and the fit in any failure.
            SCOPED_TRACE(std::string(align) + " " + fit);
            // A file name such as "xMinYMax_slice.svg", unique for each pairing.
            const QString path = dir.filePath(
                QStringLiteral("%1_%2.svg").arg(QLatin1String(align), QLatin1String(fit)));
            QFile file(path);
            // A failed open stops the test before a half-written file could be compared.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // formatC fills the two %s markers with the alignment and the fit, in that order,
            // giving for example preserveAspectRatio="xMaxYMid slice". The black outer rectangle
            // marks the 200 by 200 page, so a page of the wrong size shows in the comparison.
            file.write(formatC(R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200">
  <rect x="0" y="0" width="200" height="200" fill="none" stroke="black"/>
  <svg id="viewport" y="50" width="200" height="100" viewBox="0 0 100 100" preserveAspectRatio="%s %s">
    <rect x="0" y="0" width="100" height="100" fill="orange"/>
    <circle cx="25" cy="25" r="20" fill="blue"/>
  </svg>
</svg>)",
                               align, fit)
                           .toUtf8());
            // Closed before compare, so all the bytes are written when both renderers read the
            // file.
            file.close();
            // Held to the plain bound: no difference is stated for any pairing.
            compare(path, {});
        }
    }
}
// A gradient in a turned shape's box units is laid out in the shape's own (turned) user
// space: it draws exactly as the same gradient written in user-space units. (rsvg-convert
// 2.54 lays such gradients out differently, so the import is compared with itself here.)
TEST(SvgRenderCompare, BoxGradientOnATurnedShapeIsItsUserSpaceGradient)
{
    ensureGuiApp();
    // Two squares, each turned about its own centre: the one at 20,20 (centre 60,60) by 30
    // degrees, and the one at 140,20 (centre 180,60) by -20. The gradients go into defs through
    // the single %s.
    const char *shape = R"x(<svg xmlns="http://www.w3.org/2000/svg" width="240" height="120"><defs>%s</defs>
  <rect x="20" y="20" width="80" height="80" fill="url(#l)" transform="rotate(30 60 60)"/>
  <rect x="140" y="20" width="80" height="80" fill="url(#r)" transform="rotate(-20 180 60)"/></svg>)x";
    // Both versions share these stops, so any difference between the two pages can come only from
    // the gradients' geometry.
    const char *stops = R"x(<stop offset="0" stop-color="orange"/><stop offset="1" stop-color="purple"/>)x";
    // The box-unit gradients. In the linear one, x1, y1 and x2 are 0 and y2 is a quarter of the
    // box. The radial one keeps cx and cy at 0.5 of the box, with fx 0.3 and r 0.4, squashed to
    // half height about the box centre and reflected in neither.
    const QString box = formatC(R"x(<linearGradient id="l" x2="0" y2="0.25" spreadMethod="reflect">%s</linearGradient>
<radialGradient id="r" fx="0.3" r="0.4" gradientTransform="translate(0.5 0.5) scale(1 0.5) translate(-0.5 -0.5)">%s</radialGradient>)x",
                                stops, stops);
    // The same gradients written in user units, taken from each square's untransformed box. For
    // the first square (20 to 100): y2 = 20 + 0.25 × 80 = 40. For the second (140 to 220 by 20 to
    // 100): cx = 140 + 0.5 × 80 = 180, fx = 140 + 0.3 × 80 = 164, r = 0.4 × 80 = 32. Halving y
    // about the centre at y 60 gives y' = 0.5y + 30, written translate(0 30) scale(1 0.5).
    const QString user = formatC(
        R"x(<linearGradient id="l" gradientUnits="userSpaceOnUse" x1="20" y1="20" x2="20" y2="40" spreadMethod="reflect">%s</linearGradient>
<radialGradient id="r" gradientUnits="userSpaceOnUse" cx="180" cy="60" fx="164" fy="60" r="32" gradientTransform="translate(0 30) scale(1 0.5)">%s</radialGradient>)x",
        stops, stops);
    QTemporaryDir dir;
    // pages[0] is drawn from the box-unit file and pages[1] from the user-unit one.
    QImage pages[2];
    for (int i = 0; i < 2; ++i) {
        // turned0.svg and turned1.svg; both are read back from the directory before it is removed
        // at the end of the test.
        const QString path = dir.filePath(QStringLiteral("turned%1.svg").arg(i));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The chosen set of gradients fills the shape's single %s. The UTF-8 round trip only moves
        // the text between QString and bytes.
        file.write(formatC(shape, (i == 0 ? box : user).toUtf8().constData()).toUtf8());
        file.close();
        // Both files go through the same import and the same page rendering, so the renderer is
        // compared only with itself.
        auto document = importSvgFile(path);
        ASSERT_TRUE(document);
        pages[i] = renderDocumentPage(*document);
    }
    // Both pages come from the same renderer, so the bound is 0.5 % rather than the 2 % allowed
    // against rsvg-convert. 24 is passed as mismatchRatio's third argument, which the other calls
    // leave at its default.
    EXPECT_LE(mismatchRatio(pages[0], pages[1], 24), 0.005);
}

namespace {

// Writes `text` under `name` in `dir` and returns its path. The QFile is closed when it goes out
// of scope at the return, so the bytes are written out before the caller renders the file.
QString writtenFile(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // A failed open is recorded, but the path is still returned, and the write is then made on a
    // closed file.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

}   // namespace

// Every kind of reference draws its target whether the target stands before or after it
// in the file, inside `defs` or drawn in place, as rsvg-convert draws it.
TEST(SvgRenderCompare, ReferencesDrawWithTheirTargetBeforeOrAfterThem)
{
    ensureGuiApp();
    // A referenced element, `target`, which always carries the id "t", and an element that refers
    // to it, `user`. The test writes each pair in both orders.
    struct Reference {
        const char *kind;
        const char *target;
        const char *user;
    };
    // Ten kinds, each written twice, target first and user first: 20 files in all. In the gradient
    // row, the user itself defines gradient "u" taking its stops from "t". In the in-place use
    // row, the target is drawn as well as its copy.
    const Reference references[] = {
        {"linear gradient fill",
         R"x(<linearGradient id="t"><stop offset="0" stop-color="red"/><stop offset="1" stop-color="blue"/></linearGradient>)x",
         R"x(<rect x="10" y="10" width="100" height="100" fill="url(#t)"/>)x"},
        {"radial gradient stroke, named in quotes",
         R"x(<radialGradient id="t"><stop offset="0" stop-color="yellow"/><stop offset="1" stop-color="green"/></radialGradient>)x",
         R"x(<rect x="20" y="20" width="80" height="80" fill="none" stroke="url('#t')" stroke-width="20"/>)x"},
        {"gradient taking its stops from another",
         R"x(<linearGradient id="t"><stop offset="0" stop-color="orange"/><stop offset="1" stop-color="purple"/></linearGradient>)x",
         R"x(<linearGradient id="u" xlink:href="#t" x2="0" y2="1"/><rect x="10" y="10" width="100" height="100" fill="url(#u)"/>)x"},
        {"pattern",
         R"x(<pattern id="t" width="20" height="20" patternUnits="userSpaceOnUse"><rect width="10" height="10" fill="purple"/></pattern>)x",
         R"x(<rect x="10" y="10" width="100" height="100" fill="url(#t)"/>)x"},
        {"clip path", R"x(<clipPath id="t"><circle cx="60" cy="60" r="45"/></clipPath>)x",
         R"x(<rect width="120" height="120" fill="teal" clip-path="url(#t)"/>)x"},
        {"mask", R"x(<mask id="t"><rect width="60" height="120" fill="white"/></mask>)x",
         R"x(<rect width="120" height="120" fill="teal" mask="url(#t)"/>)x"},
        {"marker",
         R"x(<marker id="t" markerWidth="10" markerHeight="10" refX="5" refY="5"><circle cx="5" cy="5" r="5" fill="red"/></marker>)x",
         R"x(<path d="M25 25 L95 95" stroke="black" stroke-width="4" marker-start="url(#t)" marker-end="url(#t)"/>)x"},
        {"use of an element in defs", R"x(<defs><rect id="t" width="50" height="50" fill="orange"/></defs>)x",
         R"x(<use xlink:href="#t" x="30" y="30"/>)x"},
        {"use of an element drawn in place", R"x(<rect id="t" width="40" height="40" fill="orange"/>)x",
         R"x(<use xlink:href="#t" x="60" y="60"/>)x"},
        {"use of a symbol",
         R"x(<symbol id="t" viewBox="0 0 10 10"><circle cx="5" cy="5" r="5" fill="navy"/></symbol>)x",
         R"x(<use xlink:href="#t" x="10" y="10" width="100" height="100"/>)x"},
    };
    QTemporaryDir dir;
    // One counter names the files reference0.svg to reference19.svg, so no run overwrites another.
    int file = 0;
    for (const Reference &reference : references) {
        // The same pair under both orders, so a reference that only works toward earlier elements
        // fails in exactly one trace.
        for (const bool targetFirst : {true, false}) {
            // Names the kind and the order in any failure.
            SCOPED_TRACE(std::string(reference.kind) + (targetFirst ? ", target first" : ", target after"));
            // The root declares the xlink namespace because several users and targets write
            // xlink:href. The two parts are simply concatenated, target first or user first, with
            // nothing between them.
            const QByteArray text = QByteArray(
                                        R"x(<svg xmlns="http://www.w3.org/2000/svg" )x"
                                        R"x(xmlns:xlink="http://www.w3.org/1999/xlink" width="120" height="120">)x")
                                    + (targetFirst ? reference.target : reference.user)
                                    + (targetFirst ? reference.user : reference.target) + "</svg>";
            // Each file is held to the plain bound against rsvg-convert's drawing of the same
            // bytes.
            compare(writtenFile(dir, QStringLiteral("reference%1.svg").arg(file++), text), {});
        }
    }
}

// The root's own clip path (which can only be defined after the root's start) clips the
// whole drawing.
TEST(SvgRenderCompare, ClipPathOfTheRoot)
{
    ensureGuiApp();
    QTemporaryDir dir;
    // The root names clip path "c" in its own start tag, although "c" is defined inside the root.
    // The circle of radius 50 at 60,60 must cut both the teal background and the orange bar across
    // it.
    compare(writtenFile(dir, QStringLiteral("root_clip.svg"),
                        R"x(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="120" clip-path="url(#c)">
  <clipPath id="c"><circle cx="60" cy="60" r="50"/></clipPath>
  <rect width="120" height="120" fill="teal"/><rect x="40" y="0" width="40" height="120" fill="orange"/></svg>)x"),
            {});
}

// The page is the root's viewport: its width and height with the view box fitted in by
// preserveAspectRatio, or, where the root does not give them, the view box's size and
// proportions.
TEST(SvgRenderCompare, PageIsTheRootViewport)
{
    ensureGuiApp();
    // Six roots. Under the default xMidYMid meet, the first fits a 200 by 200 view box into 200 by
    // 100 at scale 0.5, centred from x 50 to 150. The second keeps scale 0.5 but aligns it left.
    // The third, 100 wide, scales by 0.5 and lies in the bottom 100 of its 200 rows. The fourth
    // takes its page from the view box, 150 by 100. The fifth gives only a width of 300 and keeps
    // the view box's proportions.
    const char *roots[] = {
        R"x(width="200" height="100" viewBox="0 0 200 200")x",
        R"x(width="200" height="100" viewBox="0 0 200 200" preserveAspectRatio="xMinYMax")x",
        R"x(width="100" height="200" viewBox="0 0 200 200" preserveAspectRatio="xMaxYMax")x",
        R"x(viewBox="0 0 150 100")x",
        R"x(width="300" viewBox="0 0 150 100")x",
        R"x(width="100%" height="100%" viewBox="0 0 150 100")x",
    };
    QTemporaryDir dir;
    // Numbers the files root0.svg to root5.svg.
    int file = 0;
    for (const char *root : roots) {
        SCOPED_TRACE(root);
        // The same content in every root: a rect from 10 to 140 by 10 to 90 with a 4-unit stroke,
        // and a circle at 75,50. All of it lies inside the 150 by 100 view box that the last three
        // roots give.
        const QString path = writtenFile(dir, QStringLiteral("root%1.svg").arg(file++),
                                         QByteArray(R"x(<svg xmlns="http://www.w3.org/2000/svg" )x") + root + R"x(>
  <rect x="10" y="10" width="130" height="80" fill="orange" stroke="black" stroke-width="4"/>
  <circle cx="75" cy="50" r="30" fill="navy"/></svg>)x");
        // Page size and content are both judged by the pixel comparison alone.
        compare(path, {});
    }
}

// A clip path is laid out in the user space the element's own transform makes, whether the
// transform is written before or after it.
TEST(SvgRenderCompare, ClipPathWrittenBeforeTheTransform)
{
    ensureGuiApp();
    QTemporaryDir dir;
    // Under translate(60 0), the clip rect's 40 units become page x 60 to 100, so the group's teal
    // square shows only between 60 and 100. The orange rect, under translate(10 70), shows from x
    // 10 to 50 and y 70 to 110: the clip's 120 rows reach past the rect's 40.
    compare(writtenFile(dir, QStringLiteral("clip_then_transform.svg"),
                        R"x(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="120">
  <clipPath id="c"><rect width="40" height="120"/></clipPath>
  <g clip-path="url(#c)" transform="translate(60 0)"><rect width="60" height="60" fill="teal"/></g>
  <rect clip-path="url(#c)" transform="translate(10 70)" width="60" height="40" fill="orange"/></svg>)x"),
            {});
}

// Pattern tiles converted at one pixel a point, where a tile's pixels show one by one: a tile
// turned by its transform shows smooth edges, and one a fraction of the box wide (a float that
// comes out a hair over a whole number of pixels) is drawn that many pixels wide, not one more
// squeezed into its place.
TEST(SvgRenderCompare, PatternTilesAtOnePixelAPoint)
{
    ensureGuiApp();
    QTemporaryDir dir;
    // Pattern p has 20-unit tiles, turned by 30 degrees, over the top 200 by 200. Pattern q has
    // tiles 0.2 of the lower rect's 160-unit box, that is 32 units. They start 0.075 × 160 = 12
    // and 0.05 × 160 = 8 units in, and their content is in box units too, so each 0.1 square is 16
    // units.
    const QString path = writtenFile(dir, QStringLiteral("tiles.svg"),
                                     R"x(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="360">
  <pattern id="p" width="20" height="20" patternUnits="userSpaceOnUse" patternTransform="rotate(30)">
    <rect width="10" height="10" fill="navy"/></pattern>
  <linearGradient id="g"><stop offset="0" stop-color="white"/><stop offset="1" stop-color="navy"/></linearGradient>
  <pattern id="q" x="0.075" y="0.05" width="0.2" height="0.2" patternContentUnits="objectBoundingBox">
    <rect width="0.1" height="0.1" fill="url(#g)"/><rect x="0.1" y="0.1" width="0.1" height="0.1" fill="green"/></pattern>
  <rect width="200" height="200" fill="url(#p)"/><rect y="200" width="160" height="160" fill="url(#q)"/></svg>)x");
    // One pixel for each point, so a 32-unit tile comes out nominally 32 pixels wide, and any
    // rounding of its width shows as a misplaced column.
    SvgPictureResolution onePixel;
    onePixel.pixelsPerPoint = 1;
    QString error;
    // Opened with the resolution and with FitObjectsToPage given explicitly. The other tests
    // import through importSvgFile.
    auto document = VekDocument::documentFromSVGFile(path, &error, nullptr, SvgPagePlacement::FitObjectsToPage,
                                                     onePixel);
    // The import's error text is printed when no document comes back.
    ASSERT_TRUE(document) << error.toStdString();
    const QImage theirs = renderWithRsvg(path);
    ASSERT_FALSE(theirs.isNull());
    // Held to the same 2 % bound as the other comparisons with rsvg-convert.
    EXPECT_LE(mismatchRatio(renderDocumentPage(*document), theirs), MatchingShare);
}

// Hundreds of shapes painted by one user-space gradient or pattern show it as one shape
// would: once their own pictures would outweigh one of the paint over the page, they share
// that. (Each shape drawing a picture of its own spent the file's budget of pixels on the
// first hundred; the later ones showed a few coarse pixels of their paint.) The shared
// pictures leave the SVG export twice each, not once for every shape.
TEST(SvgRenderCompare, ManyShapesShareThePictureOfAUserSpacePaint)
{
    ensureGuiApp();
    // One user-space gradient, reflecting along a 600 by 200 vector, and one 40-unit pattern. Each
    // is used by 200 of the 400 rects below.
    QByteArray svg = R"x(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000"><defs>
  <linearGradient id="g" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="600" y2="200" spreadMethod="reflect">
    <stop offset="0" stop-color="orange"/><stop offset="1" stop-color="purple"/></linearGradient>
  <pattern id="p" patternUnits="userSpaceOnUse" width="40" height="40">
    <rect width="20" height="20" fill="teal"/><circle cx="30" cy="30" r="8" fill="navy"/></pattern></defs>)x";
    // Rect k sits at (k × 53 mod 800, k × 97 mod 800) and is 200 units square; k = 3 gives (159,
    // 291). Odd k take the gradient and even k the pattern, so each paint covers 200 shapes
    // overlapping across the page.
    for (int k = 0; k < 400; ++k)
        svg += "<rect x='" + QByteArray::number(k * 53 % 800) + "' y='" + QByteArray::number(k * 97 % 800)
               + "' width='200' height='200' fill='url(#" + (k % 2 ? "g" : "p") + ")'/>\n";
    // The file is built in memory and then written by writtenFile, so both renderers read the same
    // bytes.
    svg += "</svg>";
    QTemporaryDir dir;
    const QString path = writtenFile(dir, QStringLiteral("shared.svg"), svg);
    // First the drawing: shapes that share pictures must still look like rsvg-convert's page
    // within the 2 % bound.
    compare(path, {});

    // Imported again from the same file for the export check.
    auto document = importSvgFile(path);
    ASSERT_TRUE(document);
    // An SVG export written into the same temporary directory, so it is removed with the input.
    ExportRequest request;
    request.format = FileFormat::Svg;
    request.path = dir.filePath(QStringLiteral("out.svg"));
    ASSERT_TRUE(saveArea(*document, request));
    QFile exported(request.path);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    // The exported text is counted by substring. Each embedded PNG is one "data:image/png", and
    // each reuse is one "<use ".
    const QByteArray written = exported.readAll();
    // 25 shapes of each paint have pictures of their own (as many pixels as the page's); the
    // shared ones are written in the first shape that shows them and in the definitions.
    EXPECT_EQ(written.count("data:image/png"), 2 * 25 + 2 * 2);
    // 400 − 2 × 25 − 2 = 348. This counts every shape that neither carries its own picture nor is
    // the first to show a shared one.
    EXPECT_EQ(written.count("<use "), 400 - 2 * 25 - 2);
}

// Small files as other programs write them, each drawn as rsvg-convert draws it: on a page of
// the same size, and alike within the share of differing pixels, or, for rows that name
// colours (text, whose glyphs differ a little between renderers), each colour inking the
// same box within 3 pixels. Where rsvg-convert (2.54) leaves a feature out, it draws a
// file of the same glyphs each placed by a transform of its own in its place.
TEST(SvgRenderCompare, SmallFilesFromOtherProgramsAsRsvgDrawsThem)
{
    ensureGuiApp();
    // One row. `what` labels failures, `svg` is a whole file or a root's attributes and content,
    // and `inks` lists colours whose boxes are compared instead of pixel shares.
    struct Case {
        const char *what;
        const char *svg;   // the root's attributes and content, or the whole file
        // Empty: the whole page is held to the 2 % share through compare. Not empty: each colour's
        // box must lie within 3 pixels of rsvg-convert's on all four sides.
        std::vector<QRgb> inks;
        // Wrapped exactly as `svg` is and used only for rsvg-convert's page; the import still
        // draws `svg`. It is read only in rows with inks, and every row that gives it also lists
        // inks.
        const char *rsvgDraws = nullptr;   // the file rsvg-convert draws in its place, as `svg`
    };
    // Two rows with a reference file, worked through. Clip in box units: the clip rect is 0.25 ×
    // 200 = 50 wide and 0.5 × 100 = 50 high, moved 100 in user space, which gives the navy square
    // at x 100 to 150. Clip transforms: the circle of radius 60 scaled by 0.7 has radius 42 and
    // centre (70, 70); moved by (30, 32), it stands at (100, 102).
    const Case cases[] = {
        {"middle anchor of a text whose span has no x",
         R"x(width="200" height="100"><text x="100" y="60" text-anchor="middle" font-size="30" fill="red"><tspan>Text</tspan></text>)x",
         {0xff0000}},
        {"end anchor over two coloured spans",
         R"x(width="200" height="100"><text x="190" y="60" text-anchor="end" font-size="30"><tspan fill="blue">AB</tspan><tspan fill="lime">CD</tspan></text>)x",
         {0x0000ff, 0x00ff00}},
        {"clip path of a use, in defs",
         R"x(width="200" height="100"><defs><rect id="r" x="10" y="10" width="60" height="60"/>
  <clipPath id="c"><use xlink:href="#r" x="5"/></clipPath></defs>
  <rect width="200" height="100" fill="teal" clip-path="url(#c)"/>)x",
         {}},
        {"clip path of a transformed use, outside defs",
         R"x(width="200" height="100"><clipPath id="c"><use href="#k" transform="translate(100 0)"/></clipPath>
  <circle id="k" cx="40" cy="40" r="30" fill="orange"/><rect width="200" height="100" fill="teal" clip-path="url(#c)"/>)x",
         {}},
        {"pattern taking tile and content through href",
         R"x(width="200" height="100"><pattern id="p1" width="20" height="20" patternUnits="userSpaceOnUse">
  <rect width="10" height="10" fill="navy"/></pattern><pattern id="p2" xlink:href="#p1"/>
  <rect width="200" height="100" fill="url(#p2)"/>)x",
         {}},
        {"pattern through href with a fallback colour",
         R"x(width="200" height="100"><pattern id="p1" width="20" height="20" patternUnits="userSpaceOnUse">
  <rect width="10" height="10" fill="navy"/></pattern><pattern id="p2" href="#p1" x="5"/>
  <rect width="200" height="100" fill="url(#p2) red"/>)x",
         {}},
        {"pattern tile in percentages of the box",
         R"x(width="200" height="100"><pattern id="p" width="10%" height="50%">
  <rect width="10" height="20" fill="navy"/></pattern><rect x="10" y="10" width="180" height="80" fill="url(#p)"/>)x",
         {}},
        {"percentage radius of the normalised diagonal",
         R"x(width="300" height="200"><circle cx="150" cy="100" r="20%" fill="navy"/>)x",
         {}},
        {"percentage stroke width of the normalised diagonal",
         R"x(width="300" height="200"><path d="M20 100H280" stroke="navy" stroke-width="20%"/>)x",
         {0x000080}},
        {"percentage y of text, of the height",
         R"x(width="300" height="100"><text x="10" y="50%" font-size="30" fill="red">Text</text>)x",
         {0xff0000}},
        {"elements of the SVG namespace under a prefix",
         R"x(<svg:svg xmlns:svg="http://www.w3.org/2000/svg" width="100" height="100">
  <svg:rect width="60" height="60" fill="navy"/></svg:svg>)x",
         {}},
        {"elements of another namespace, content of an unknown element, and a link",
         R"x(width="100" height="100"><rect xmlns="http://example.org/other" width="100" height="50" fill="red"/>
  <unknown><rect y="50" width="100" height="50" fill="red"/></unknown>
  <a transform="translate(50 0)"><rect width="50" height="50" fill="navy"/></a>)x",
         {}},
        {"invalid colour, opacity with a unit, opacity in percent, negative radius",
         R"x(width="300" height="100"><rect width="50" height="50" fill="#aaz"/>
  <g fill="navy"><rect x="60" width="50" height="50" fill="#aaz"/></g>
  <rect x="120" width="50" height="50" fill="navy" opacity="0.1mm"/>
  <rect x="180" width="50" height="50" fill="navy" opacity="50%"/>
  <ellipse cx="260" cy="50" rx="-10" ry="30" fill="red"/>)x",
         {}},
        {"comments inside a style attribute",
         R"x(width="100" height="50"><rect width="40" height="40" style="fill: /* comment */ navy"/>
  <rect x="50" width="40" height="40" style="/* c */ fill: red; /* d */"/>)x",
         {}},
        {"flood and lighting colours that inherit or follow currentColor",
         R"x(width="300" height="100">
  <g color="lime"><filter id="a" x="0" y="0" width="1" height="1"><feFlood flood-color="currentColor"/></filter></g>
  <filter id="b" x="0" y="0" width="1" height="1" flood-color="blue"><feFlood flood-color="inherit"/></filter>
  <filter id="c" x="0" y="0" width="1" height="1" color="red"><feDiffuseLighting lighting-color="currentColor" surfaceScale="0">
    <feDistantLight elevation="90"/></feDiffuseLighting></filter>
  <filter id="d" x="0" y="0" width="1" height="1" lighting-color="blue"><feDiffuseLighting lighting-color="inherit" surfaceScale="0">
    <feDistantLight elevation="90"/></feDiffuseLighting></filter>
  <rect width="60" height="60" filter="url(#a)"/><rect x="70" width="60" height="60" filter="url(#b)"/>
  <rect x="140" width="60" height="60" filter="url(#c)"/><rect x="210" width="60" height="60" filter="url(#d)"/>)x",
         {}},
        {"right-to-left text starts at x unless its direction is rtl",
         R"x(width="300" height="100" font-family="DejaVu Sans" font-size="30">
  <text x="40" y="40" fill="red">שלום עולם</text><text x="260" y="85" direction="rtl" fill="blue">مرحبا بالعالم</text>)x",
         {0xff0000, 0x0000ff}},
        {"words of both directions in one run, in the order of the text's direction",
         R"x(width="200" height="100" font-family="DejaVu Sans" font-size="36">
  <text x="10" y="40" fill="navy">שלום abc</text><text x="190" y="85" direction="rtl" fill="navy">abc שלום</text>)x",
         {}},
        {"a span's transform is ignored",
         R"x(width="300" height="100" font-family="DejaVu Sans" font-size="30">
  <text x="10" y="50" fill="red">AB<tspan transform="translate(100 20)" fill="blue">CD</tspan></text>)x",
         {0xff0000, 0x0000ff}},
        {"a baseline shift of baseline keeps the shift around it",
         R"x(width="200" height="100" font-family="DejaVu Sans" font-size="30">
  <text x="10" y="80" fill="red">A<tspan baseline-shift="30" fill="blue">B<tspan baseline-shift="baseline" fill="lime">C</tspan></tspan></text>)x",
         {0xff0000, 0x0000ff, 0x00ff00}},
        {"small-caps text in a face without small capitals, positions in em and ex of the text's own font",
         R"x(width="300" height="150" font-family="DejaVu Sans">
  <text x="10" y="140" font-size="120" font-variant="small-caps" fill="blue">o</text>
  <text x="100" y="20" dy="1ex" dx="1em" font-size="60" fill="red">x</text>)x",
         {0x0000ff, 0xff0000}},
        {"a span's writing mode is ignored: it applies to the text element only",
         R"x(width="300" height="120" font-family="DejaVu Sans" font-size="30">
  <text x="10" y="60" fill="red">AB<tspan writing-mode="tb" fill="blue">CD</tspan><tspan style="writing-mode: vertical-rl" fill="lime">EF</tspan></text>)x",
         {0xff0000, 0x0000ff, 0x00ff00}},
        {"a font size in ex is half the inherited size a unit",
         R"x(width="300" height="100" font-family="DejaVu Sans" font-size="40">
  <text x="10" y="70" fill="red">H<tspan font-size="2ex" fill="blue">H</tspan><tspan style="font-size: 3ex" fill="lime">H</tspan></text>)x",
         {0xff0000, 0x0000ff, 0x00ff00}},
        {"a decoration of stroked text takes the stroke too",
         R"x(width="300" height="120" font-family="DejaVu Sans" font-size="50">
  <text x="10" y="70" fill="yellow" stroke="blue" stroke-width="4" text-decoration="line-through">HHH</text>)x",
         {0xffff00}},
        {"collapsed white space inside preserved white space",
         R"x(width="400" height="120" font-family="DejaVu Sans" font-size="30">
  <text x="10" y="60" xml:space="preserve" fill="red">A  <tspan xml:space="default" fill="blue">  B   C  </tspan>  <tspan fill="lime">D</tspan></text>)x",
         {0xff0000, 0x0000ff, 0x00ff00}},
        {"preserved white space in a span of collapsed text keeps its blanks",
         R"x(width="300" height="100" font-family="DejaVu Sans" font-size="20">
  <text x="10" y="30" fill="red">A<tspan xml:space="preserve" fill="blue">   B   </tspan><tspan fill="lime">C</tspan></text>
  <text x="10" y="70" fill="#ff00ff">D   <tspan xml:space="preserve" fill="#00c0c0">  E  </tspan>   <tspan fill="#808000">F</tspan></text>)x",
         {0xff0000, 0x0000ff, 0x00ff00, 0xff00ff, 0x00c0c0, 0x808000}},
        {"an ex is half an em in a shape as in a font size",
         R"x(width="300" height="150" font-family="DejaVu Sans" font-size="40">
  <rect x="10" y="10" width="4ex" height="20" fill="red"/><text x="10" y="120" font-size="2ex" fill="blue">H</text>)x",
         {0xff0000, 0x0000ff}},
        {"small-caps text in a face without small capitals of its own keeps its letters as written",
         R"x(width="300" height="100" font-family="DejaVu Sans" font-size="40">
  <text x="20" y="80" font-variant="small-caps" fill="red">Hh<tspan fill="blue">xy</tspan><tspan fill="lime">H</tspan></text>)x",
         {0xff0000, 0x0000ff, 0x00ff00}},
        {"invalid values are ignored: angles with a unit, decorations with commas, a shadow's arguments with commas",
         R"x(width="300" height="150" font-family="DejaVu Sans" font-size="30">
  <text x="20" y="50" fill="red" rotate="5mm">HHH</text>
  <text x="20" y="110" fill="blue" text-decoration="underline, line-through">HHH</text>
  <rect x="200" y="20" width="60" height="60" fill="lime" filter="drop-shadow(lime, 10, 15)"/>)x",
         {0xff0000, 0x0000ff, 0x00ff00}},
        // rsvg-convert 2.54 leaves text lengths out and draws a span's mask and filter as if
        // they were not there: its file holds the stretched runs as transforms, and the spans as
        // text elements of their own where they stand.
        {"a text length that stretches the glyphs too, and a span's own mask and filter",
         R"x(width="300" height="160" font-family="Vek Test Ideographs" font-size="30">
  <mask id="m" maskUnits="userSpaceOnUse" x="0" y="0" width="300" height="160"><rect width="300" height="120" fill="white"/></mask>
  <filter id="f" filterUnits="userSpaceOnUse" x="0" y="0" width="300" height="160"><feOffset dx="10" dy="10"/></filter>
  <text x="20" y="40" textLength="180" lengthAdjust="spacingAndGlyphs" fill="red">HIHIH</text>
  <text x="20" y="80" textLength="45" lengthAdjust="spacingAndGlyphs" fill="blue">HIHIH</text>
  <text x="10" y="130" fill="#808000">HI<tspan fill="#ff00ff" mask="url(#m)">HI</tspan><tspan fill="lime" filter="url(#f)">HI</tspan></text>)x",
         {0xff0000, 0x0000ff, 0x808000, 0xff00ff, 0x00ff00},
         R"x(width="300" height="160" font-family="Vek Test Ideographs" font-size="30">
  <mask id="m" maskUnits="userSpaceOnUse" x="0" y="0" width="300" height="160"><rect width="300" height="120" fill="white"/></mask>
  <filter id="f" filterUnits="userSpaceOnUse" x="0" y="0" width="300" height="160"><feOffset dx="10" dy="10"/></filter>
  <text x="20" y="40" transform="matrix(2 0 0 1 -20 0)" fill="red">HIHIH</text>
  <text x="20" y="80" transform="matrix(0.5 0 0 1 10 0)" fill="blue">HIHIH</text>
  <text x="10" y="130" fill="#808000">HI</text><text x="46" y="130" fill="#ff00ff" mask="url(#m)">HI</text>
  <text x="82" y="130" fill="lime" filter="url(#f)">HI</text>)x"},
        {"text along a path with no path or a broken link draws nothing",
         R"x(width="120" height="100" font-family="DejaVu Sans" font-size="50" font-weight="bold">
  <text x="0" y="40" fill="navy"><textPath>WW<tspan>M</tspan></textPath></text>
  <text x="0" y="90" fill="navy"><textPath href="#nothing">WWM</textPath></text>)x",
         {}},
        {"lights of a grey colour in linearRGB, a white highlight from a distant light",
         R"x(width="240" height="120">
  <filter id="a" x="0" y="0" width="1" height="1"><feDiffuseLighting surfaceScale="2" lighting-color="#808080">
    <feDistantLight elevation="60"/></feDiffuseLighting></filter>
  <filter id="b" x="0" y="0" width="1" height="1"><feGaussianBlur in="SourceAlpha" stdDeviation="5"/>
    <feSpecularLighting surfaceScale="5" specularExponent="10"><feDistantLight azimuth="45" elevation="45"/></feSpecularLighting>
    <feComposite in2="SourceGraphic" operator="arithmetic" k2="1" k3="1"/></filter>
  <rect x="10" y="10" width="100" height="100" fill="red" fill-opacity="0.5" filter="url(#a)"/>
  <circle cx="175" cy="60" r="50" fill="blue" filter="url(#b)"/>)x",
         {}},
        {"a page lower than a user may set", R"x(width="3" height="2"><rect width="2" height="1" fill="navy"/>)x", {}},
        {"a page narrower than a user may set",
         R"x(width="4" height="20"><rect y="5" width="4" height="10" fill="navy"/>)x",
         {}},
        {"no size: the page of what is drawn",
         R"x(><rect x="5" y="5" width="90" height="40" fill="red" stroke="navy" stroke-width="10"/>)x",
         {}},
        {"lengths that are none leave their attribute out; units in any case",
         R"x(width="200" height="100"><rect x="10" y="10" width="44mmx" height="30" fill="red"/>
  <rect x="10" y="50" width="2ic" height="10" fill="red"/><rect x="40" y="50" width="1lh" height="10" fill="red"/>
  <rect x="70" y="50" width="1rlh" height="10" fill="red"/><rect x="100" y="50" width="1e1 px" height="10" fill="red"/>
  <rect x="130" y="50" width="10e" height="10" fill="red"/><rect x="10" y="70" width="0.2IN" height="20" fill="navy"/>
  <rect x="60" y="10" width="40" height="30" fill="teal" stroke="navy" stroke-width="10qq" stroke-dasharray="5 x"/>
  <rect x="120" y="10" width="40" height="30" fill="teal" stroke="navy" style="stroke-width: 10mmx"/>)x",
         {}},
        {"transform as a CSS property, the attribute winning over it",
         R"x(width="200" height="100"><style>.moved { transform: translate(100px, 0) }</style>
  <rect width="20" height="20" fill="navy" style="transform: translate(10px, 20px) scale(2, 1.5)"/>
  <rect class="moved" y="50" width="20" height="20" fill="teal"/>
  <rect width="20" height="20" fill="orange" transform="translate(150 60)" style="transform: scale(3)"/>)x",
         {}},
        {"a symbol with a view box used without a size fills the viewport",
         R"x(width="200" height="100"><symbol id="s" viewBox="0 0 10 10"><circle cx="5" cy="5" r="5" fill="navy"/></symbol>
  <use xlink:href="#s" x="10"/><use xlink:href="#s" width="40"/>)x",
         {}},
        {"turned, skewed and mirrored pictures",
         R"x(width="200" height="100"><image x="10" y="10" width="30" height="30" transform="rotate(30 25 25)" href="data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC"/>
  <image x="60" y="10" width="30" height="30" transform="skewX(30)" href="data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC"/>
  <image x="10" y="50" width="30" height="30" transform="scale(-1 1) translate(-200 0)" href="data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC"/>)x",
         {}},
        {"mix-blend-mode as an attribute is no property",
         R"x(width="100" height="50"><rect width="100" height="50" fill="blue"/>
  <rect width="50" height="50" fill="red" mix-blend-mode="multiply"/>
  <rect x="50" width="50" height="50" fill="red" style="mix-blend-mode: multiply"/>)x",
         {}},
        {"marker orientation in grad, and overflow inherited from the marker's parent",
         R"x(width="100" height="100"><marker id="m" markerWidth="40" markerHeight="10" refY="5" orient="40grad"
  markerUnits="userSpaceOnUse"><rect width="40" height="10" fill="red"/></marker>
  <g overflow="visible"><marker id="o" markerWidth="10" markerHeight="10" overflow="inherit"
  markerUnits="userSpaceOnUse"><rect width="30" height="30" fill="navy"/></marker></g>
  <path d="M50 50h10" stroke="black" marker-start="url(#m)"/><path d="M10 60h10" stroke="black" marker-start="url(#o)"/>)x",
         {}},
        {"display none on a clip path does not matter, on its children it does",
         R"x(width="100" height="100"><clipPath id="c" display="none"><rect width="50" height="50"/>
  <rect x="50" y="50" width="50" height="50" display="none"/></clipPath>
  <rect width="100" height="100" fill="navy" clip-path="url(#c)"/>)x",
         {}},
        {"a smooth curve after a curve of the other kind starts at the current point",
         R"x(width="100" height="100"><path d="M10 50 S30 10 50 50 T90 50" stroke="red" fill="none" stroke-width="6"/>
  <path d="M10 80 Q30 60 50 80 S70 100 90 80" stroke="navy" fill="none" stroke-width="6"/>)x",
         {}},
        {"text turned back by its transform",
         R"x(width="200" height="120" font-family="DejaVu Sans" font-size="24">
  <text x="30" y="110" transform="rotate(-90 30 110)" fill="red">Axis</text>
  <text x="60" y="60" transform="rotate(-20 60 60)" fill="blue">Tilted</text>)x",
         {0xff0000, 0x0000ff}},
        {"rotate on text laid in one piece: every glyph about its own origin, the last value for the rest, "
         "spans continuing their text's list or giving their own",
         R"x(width="260" height="130" font-family="DejaVu Sans" font-size="30">
  <text x="10" y="40" rotate="30" fill="red">ABC</text><text x="10" y="100" rotate="10 20 -40" fill="blue">ABCD</text>
  <text x="130" y="40" rotate="15" fill="lime">AB<tspan fill="#ff00ff">CD</tspan></text>
  <text x="130" y="100" fill="#ff8000">A<tspan rotate="40 -40">BCD</tspan></text>)x",
         {0xff0000, 0x0000ff, 0x00ff00, 0xff00ff, 0xff8000},
         R"x(width="260" height="130" font-family="DejaVu Sans" font-size="30"><g fill="red">
  <text x="10" y="40" transform="rotate(30 10 40)">A</text><text x="30.5" y="40" transform="rotate(30 30.5 40)">B</text>
  <text x="50.6" y="40" transform="rotate(30 50.6 40)">C</text></g><g fill="blue">
  <text x="10" y="100" transform="rotate(10 10 100)">A</text><text x="30.5" y="100" transform="rotate(20 30.5 100)">B</text>
  <text x="50.6" y="100" transform="rotate(-40 50.6 100)">C</text><text x="71.5" y="100" transform="rotate(-40 71.5 100)">D</text></g>
  <g fill="lime"><text x="130" y="40" transform="rotate(15 130 40)">A</text>
  <text x="150.5" y="40" transform="rotate(15 150.5 40)">B</text></g><g fill="#ff00ff">
  <text x="171.1" y="40" transform="rotate(15 171.1 40)">C</text><text x="192" y="40" transform="rotate(15 192 40)">D</text></g>
  <g fill="#ff8000"><text x="130" y="100">A</text><text x="150.5" y="100" transform="rotate(40 150.5 100)">B</text>
  <text x="170.6" y="100" transform="rotate(-40 170.6 100)">C</text><text x="191.5" y="100" transform="rotate(-40 191.5 100)">D</text></g>)x"},
        {"rotate on text with x and dx lists",
         R"x(width="260" height="130" font-family="DejaVu Sans" font-size="30">
  <text x="10 45 80" y="40" rotate="30" fill="red">ABCD</text>
  <text x="10" dx="0 6 6" y="100" rotate="-20 20" fill="blue">ABCD</text>)x",
         {0xff0000, 0x0000ff},
         R"x(width="260" height="130" font-family="DejaVu Sans" font-size="30"><g fill="red">
  <text x="10" y="40" transform="rotate(30 10 40)">A</text><text x="45" y="40" transform="rotate(30 45 40)">B</text>
  <text x="80" y="40" transform="rotate(30 80 40)">C</text><text x="100.9" y="40" transform="rotate(30 100.9 40)">D</text></g>
  <g fill="blue"><text x="10" y="100" transform="rotate(-20 10 100)">A</text>
  <text x="36.5" y="100" transform="rotate(20 36.5 100)">B</text><text x="62.6" y="100" transform="rotate(20 62.6 100)">C</text>
  <text x="83.5" y="100" transform="rotate(20 83.5 100)">D</text></g>)x"},
        {"the font shorthand, in a style sheet and a style attribute, keywords before the size",
         R"x(width="300" height="130"><style>.t { font: italic bold 24px 'DejaVu Serif', serif; fill: red }</style>
  <text x="10" y="30" class="t">Shorthand</text>
  <text x="290" y="70" style="font: 20px/1.5 DejaVu Sans Mono; text-anchor: end; fill: blue">Mono line</text>
  <text x="10" y="110" font-weight="bold" style="font: 600 condensed 18px 'DejaVu Sans'; fill: lime">Reset</text>)x",
         {0xff0000, 0x0000ff, 0x00ff00}},
        {"text after a link inside text, and after a span that is not displayed, goes on from the pen",
         R"x(width="240" height="100" font-family="DejaVu Sans" font-size="20">
  <text x="10" y="30" fill="red">Link <a xlink:href="http://example.org"><tspan fill="teal">teal</tspan></a><tspan fill="blue">end</tspan></text>
  <text x="10" y="70" fill="lime">Gone <tspan display="none">none</tspan>after<tspan fill="#ff00ff">mag</tspan></text>)x",
         {0xff0000, 0x008080, 0x0000ff, 0x00ff00, 0xff00ff}},
        {"an overline over its span, with an underline, on anchored text",
         R"x(width="300" height="130" font-family="DejaVu Sans" font-size="40">
  <text x="10" y="50" fill="red">A<tspan text-decoration="overline" fill="blue">Over</tspan></text>
  <text x="290" y="110" text-anchor="end" text-decoration="overline underline" fill="lime">Both</text>)x",
         {0xff0000, 0x0000ff, 0x00ff00}},
        {"miter joins either side of the limit, a limit below 1, and a limit that is no number",
         R"x(width="160" height="60"><g fill="none" stroke="navy" stroke-width="16">
  <path d="M10 50 L25 20 L40 50" stroke-miterlimit="2.23"/><path d="M50 50 L65 20 L80 50" stroke-miterlimit="2.24"/>
  <path d="M90 50 L105 20 L120 50" stroke-miterlimit="0.5"/><path d="M130 50 L145 20 L160 50" stroke-miterlimit="x"/></g>)x",
         {}},
        {"lengths in em of the element's own font size, wherever its font-size stands",
         R"x(width="200" height="100" font-size="10"><rect width="5em" height="40" font-size="30" fill="navy"/>
  <rect y="50" height="2em" width="4em" style="font-size: 20px" fill="teal"/>)x",
         {}},
        {"stop colours and opacities inherit up the gradient's own parents; other elements ignore them",
         R"x(width="200" height="100"><g stop-color="red" stop-opacity="0.2"><rect y="80" width="200" height="20"/>
  <linearGradient id="a" stop-color="inherit"><stop offset="0" stop-color="inherit"/><stop offset="1" stop-color="inherit"/></linearGradient>
  <linearGradient id="b" stop-color="lime"><stop offset="0"/><stop offset="1" style="stop-color: inherit; stop-opacity: inherit"/></linearGradient></g>
  <linearGradient id="c" style="stop-color: blue" stop-opacity="0.5"><stop offset="0" stop-color="inherit" stop-opacity="inherit"/>
  <stop offset="1" stop-color="inherit"/></linearGradient>
  <g stop-color="orange"><rect width="60" height="80" fill="url(#a)"/><rect x="70" width="60" height="80" fill="url(#b)"/></g>
  <rect x="140" width="60" height="80" fill="url(#c)"/>)x",
         {}},
        {"a convolution written wrong draws nothing; a divisor of 0 is the kernel's sum",
         R"x(width="200" height="80">
  <filter id="a"><feConvolveMatrix order="0" kernelMatrix="1"/></filter>
  <filter id="b"><feConvolveMatrix order="3 2.5" kernelMatrix="1 1 1 1 1 1"/></filter>
  <filter id="c"><feConvolveMatrix kernelMatrix="0 0 0 0 1 0 0 0"/></filter>
  <filter id="d"><feConvolveMatrix kernelMatrix="0 0 0 0 1 0 0 0 0" targetX="3"/></filter>
  <filter id="e"><feConvolveMatrix kernelMatrix="0 0 0 0 1 0 0 0 0" edgeMode="edge"/></filter>
  <filter id="f"><feConvolveMatrix kernelMatrix="1 1 1 1 1 1 1 1 1" divisor="0"/></filter>
  <rect x="5" y="5" width="30" height="30" fill="navy" filter="url(#a)"/><rect x="45" y="5" width="30" height="30" fill="navy" filter="url(#b)"/>
  <rect x="85" y="5" width="30" height="30" fill="navy" filter="url(#c)"/><rect x="125" y="5" width="30" height="30" fill="navy" filter="url(#d)"/>
  <rect x="5" y="45" width="30" height="30" fill="navy" filter="url(#e)"/><rect x="45" y="45" width="150" height="30" fill="navy" filter="url(#f)"/>)x",
         {}},
        {"dashes of no length draw their round or square caps",
         R"x(width="200" height="100"><path d="M20 30H180" stroke="navy" stroke-width="16" stroke-linecap="round" stroke-dasharray="0 30"/>
  <path d="M20 70H180" stroke="navy" stroke-width="16" stroke-linecap="square" stroke-dasharray="0,30" stroke-dashoffset="15"/>)x",
         {}},
        {"a mask's own mask masks its content; a mask masked by itself hides the element",
         R"x(width="200" height="100">
  <mask id="m1" mask="url(#m2)"><rect width="200" height="60" fill="white"/><circle cx="150" cy="70" r="25" fill="white"/></mask>
  <mask id="m2" maskUnits="userSpaceOnUse" x="0" y="0" width="170" height="100"><rect width="100" height="100" fill="white"/>
  <rect x="100" width="100" height="100" fill="#808080"/></mask><mask id="m3" mask="url(#m3)"><rect width="200" height="100" fill="white"/></mask>
  <rect width="200" height="100" fill="navy" mask="url(#m1)"/><rect x="20" y="20" width="40" height="40" fill="red" mask="url(#m3)"/>)x",
         {}},
        {"fill, stroke, stop and flood opacities in percent, or no number and so inherited",
         R"x(width="300" height="100"><g fill-opacity="0.3" stroke-opacity="0.3">
  <rect width="50" height="50" fill="navy" fill-opacity="x"/><rect x="60" width="50" height="50" fill="navy" fill-opacity="60%"/>
  <path d="M120 25H170" stroke="navy" stroke-width="50" stroke-opacity="bad"/></g>
  <rect y="60" width="50" height="40" fill="navy" fill-opacity="none"/><path d="M60 80H110" stroke="navy" stroke-width="40" stroke-opacity="30%"/>
  <linearGradient id="g"><stop offset="0" stop-color="navy" stop-opacity="50%"/><stop offset="1" stop-color="navy" stop-opacity="x"/></linearGradient>
  <rect x="120" y="60" width="60" height="40" fill="url(#g)"/>
  <filter id="f" x="0" y="0" width="1" height="1"><feFlood flood-color="navy" flood-opacity="x"/></filter>
  <filter id="h" x="0" y="0" width="1" height="1"><feFlood flood-color="navy" flood-opacity="20%"/></filter>
  <rect x="190" width="100" height="45" filter="url(#f)"/><rect x="190" y="55" width="100" height="45" filter="url(#h)"/>)x",
         {}},
        {"line caps and joins of no kind, or inherit, keep the inherited ones",
         R"x(width="200" height="100"><g stroke-linecap="round" stroke-linejoin="round" fill="none" stroke="navy" stroke-width="30">
  <path d="M20 20H80" stroke-linecap="bogus"/><path d="M120 20H180" stroke-linecap="inherit"/>
  <path d="M20 95L50 50L80 95" stroke-linejoin="bogus"/><path d="M120 95L150 50L180 95" stroke-linejoin="inherit"/></g>)x",
         {}},
        {"a stroke of width 0, written or inherited, draws nothing",
         R"x(width="100" height="50"><rect x="5" y="5" width="40" height="40" fill="teal" stroke="navy" stroke-width="0"/>
  <g stroke-width="0"><path d="M55 5H95V45H55Z" fill="none" stroke="navy"/></g>)x",
         {}},
        {"markers on polygons and lines, none on rects, circles and ellipses",
         R"x(width="200" height="100"><marker id="m" markerWidth="6" markerHeight="6" refX="3" refY="3"><circle cx="3" cy="3" r="3" fill="red"/></marker>
  <g marker-start="url(#m)" marker-mid="url(#m)" marker-end="url(#m)" fill="none" stroke="navy" stroke-width="3">
  <rect x="20" y="10" width="60" height="30"/><rect x="20" y="50" width="60" height="30" rx="5"/><circle cx="140" cy="25" r="15"/>
  <ellipse cx="50" cy="90" rx="30" ry="8"/><polygon points="120,60 180,60 150,90"/><line x1="110" y1="12" x2="185" y2="12"/></g>)x",
         {}},
        {"dash lists with an empty item are left out: the line is solid",
         R"x(width="200" height="100"><path d="M10 20H190" stroke="navy" stroke-width="10" stroke-dasharray="10,,5"/>
  <path d="M10 50H190" stroke="navy" stroke-width="10" stroke-dasharray="10, 5, "/>
  <path d="M10 80H190" stroke="navy" stroke-width="10" stroke-dasharray=", 10 5"/>)x",
         {}},
        {"markers whose overflow is visible in their style, arrows as drawing programs write them",
         R"x(width="200" height="100"><marker style="overflow:visible" id="a" refX="0" refY="0" orient="auto">
  <path transform="scale(0.8) rotate(180) translate(12.5,0)" style="fill-rule:evenodd;stroke:#000000;stroke-width:1pt" d="M 0,0 5,-5 -12.5,0 5,5 Z"/></marker>
  <g style="overflow: inherit"><g overflow="visible"><marker id="b" style="overflow: inherit" markerWidth="2" markerHeight="2" refX="1" refY="1">
  <circle cx="1" cy="1" r="4" fill="teal"/></marker></g></g>
  <path d="M30 30 H170" style="stroke:#000080;stroke-width:2;marker-end:url(#a);marker-start:url(#a)"/>
  <path d="M30 70 H170" stroke="navy" stroke-width="4" marker-start="url(#b)" marker-end="url(#b)"/>)x",
         {}},
        {"rounded corners and ellipses as quarter ellipses",
         R"x(width="200" height="100"><rect width="100" height="100" rx="50" fill="navy"/>
  <ellipse cx="150" cy="50" rx="50" ry="45" fill="teal"/>)x",
         {}},
        {"path data drawn up to its first error; data that starts with no move draws nothing",
         R"x(width="200" height="100"><path d="M10 10 H190 V90 H10 Z M60 30 H140 L x 70 L 100 90" fill="navy" fill-rule="evenodd"/>
  <path d="L 10 50 L 190 50" stroke="red" stroke-width="20"/>)x",
         {}},
        {"round caps of sub-paths and lines of no length",
         R"x(width="200" height="100"><g stroke="navy" stroke-width="40" stroke-linecap="round">
  <path d="M40 50 Z"/><path d="M100 50 L100 50"/><line x1="160" y1="50" x2="160" y2="50"/></g>)x",
         {}},
        {"strokes stretched and skewed by their transform",
         R"x(width="200" height="100"><g transform="scale(4 1)"><path d="M5 50 H45" stroke="navy" stroke-width="40"/></g>
  <rect x="120" y="20" width="40" height="40" fill="none" stroke="teal" stroke-width="10" transform="skewX(30) translate(-30 0)"/>)x",
         {}},
        {"a turned circle's dashes start at its turned rightmost point",
         R"x(width="200" height="200"><circle cx="100" cy="100" r="70" fill="none" stroke="navy" stroke-width="30"
  stroke-dasharray="150 300" transform="rotate(90 100 100)"/>)x",
         {}},
        {"markers turned along the tangents of curves; a closed shape ends at its start",
         R"x(width="200" height="100"><marker id="m" markerWidth="20" markerHeight="20" refX="10" refY="10" orient="auto"
  markerUnits="userSpaceOnUse"><path d="M0 0 L20 10 L0 20 z" fill="navy"/></marker>
  <path d="M15 80 C 15 20 85 20 85 80" fill="none" stroke="black" stroke-width="2" marker-start="url(#m)" marker-end="url(#m)"/>
  <polygon points="110,20 190,20 150,90" fill="none" stroke="black" stroke-width="2" marker-start="url(#m)"
  marker-mid="url(#m)" marker-end="url(#m)"/>)x",
         {}},
        {"gradients inside a pattern's tile, in user space and in box units",
         R"x(width="200" height="100"><linearGradient id="g"><stop offset="0" stop-color="white"/><stop offset="1" stop-color="navy"/></linearGradient>
  <pattern id="p" width="40" height="40" patternUnits="userSpaceOnUse"><rect width="30" height="30" fill="url(#g)"/></pattern>
  <pattern id="q" width="0.2" height="0.4" patternContentUnits="objectBoundingBox"><rect width="0.1" height="0.2" fill="url(#g)"/></pattern>
  <rect width="100" height="100" fill="url(#p)"/><rect x="100" width="100" height="100" fill="url(#q)"/>)x",
         {}},
        {"pattern tiles of a fraction of the box starting between pixels",
         R"x(width="200" height="100"><pattern id="q" x="0.075" y="0.05" width="0.2" height="0.2"><rect width="7" height="7" fill="navy"/></pattern>
  <rect x="10" y="10" width="70" height="70" fill="url(#q)"/><rect x="110" y="10" width="70" height="70" fill="url(#q)"/>)x",
         {}},
        {"pattern tiles moved by a fraction of a pixel",
         R"x(width="200" height="100"><pattern id="p" width="10" height="10" patternUnits="userSpaceOnUse" patternTransform="translate(0.25 0.25)">
  <rect width="5" height="5" fill="navy"/></pattern><rect width="100" height="100" fill="url(#p)"/>
  <pattern id="o" x="0.3" y="0.3" width="16" height="16" patternUnits="userSpaceOnUse"><rect width="8" height="8" fill="navy"/></pattern>
  <rect x="100" width="100" height="100" fill="url(#o)"/>)x",
         {}},
        {"the transform of a clip path moves its content",
         R"x(width="200" height="100"><clipPath id="c" transform="translate(100 10)"><rect width="80" height="60"/>
  <circle cx="-60" cy="40" r="30"/></clipPath><rect width="200" height="100" fill="navy" clip-path="url(#c)"/>)x",
         {}},
        {"patterns filling each other's tiles: each shows the other's tile once",
         R"x(width="200" height="100"><pattern id="a" width="50" height="50" patternUnits="userSpaceOnUse">
  <rect width="50" height="50" fill="url(#b)" stroke="navy" stroke-width="4"/></pattern>
  <pattern id="b" width="50" height="50" patternUnits="userSpaceOnUse">
  <rect width="50" height="50" fill="url(#a)" stroke="navy" stroke-width="4" stroke-opacity="0.5"/></pattern>
  <rect width="100" height="100" fill="url(#a)"/><rect x="100" width="100" height="100" fill="url(#b)"/>)x",
         {}},
        // rsvg-convert 2.54 moves the content in box units (here out of the page).
        {"the transform of a clip path in box units works in user space, around the box's content",
         R"x(width="200" height="100"><clipPath id="c" clipPathUnits="objectBoundingBox" transform="translate(100 0)">
  <rect width="0.25" height="0.5"/></clipPath><rect width="200" height="100" fill="navy" clip-path="url(#c)"/>)x",
         {0x000080},
         R"x(width="200" height="100"><rect x="100" width="50" height="50" fill="navy"/>)x"},
        // rsvg-convert 2.54 leaves out the clip path of a clip path's child.
        {"the transforms of clip paths and of their children, around a child's own clip path",
         R"x(width="200" height="200"><clipPath id="c2" transform="translate(30 32)">
  <circle cx="100" cy="100" r="60" transform="scale(0.7)"/></clipPath><clipPath id="c1" transform="translate(-20 -20)">
  <rect width="200" height="200" transform="translate(20 20)" clip-path="url(#c2)"/></clipPath>
  <rect width="200" height="200" fill="navy" clip-path="url(#c1)"/>)x",
         {0x000080},
         R"x(width="200" height="200"><circle cx="100" cy="102" r="42" fill="navy"/>)x"},
        {"a gradient takes from the gradient it refers to only the coordinates of its own kind, and a focus "
         "written there, not one that followed that gradient's centre",
         R"x(width="200" height="200"><radialGradient id="r" y2="1" fx="0.1" spreadMethod="reflect"/>
  <linearGradient id="l" xlink:href="#r" x2="0.4"><stop offset="0" stop-color="white"/><stop offset="1" stop-color="navy"/></linearGradient>
  <radialGradient id="a" cx="0.2"><stop offset="0" stop-color="white"/><stop offset="1" stop-color="navy"/></radialGradient>
  <radialGradient id="b" xlink:href="#a" cx="0.8"/>
  <rect width="200" height="100" fill="url(#l)"/><rect y="100" width="200" height="100" fill="url(#b)"/>)x",
         {}},
        {"a blur reads its input within its subregion only",
         R"x(width="200" height="100"><filter id="f"><feGaussianBlur stdDeviation="4" x="5" y="20" width="100" height="50"/></filter>
  <filter id="g" x="0" y="0" width="1" height="1"><feGaussianBlur stdDeviation="3 0" width="40"/></filter>
  <rect x="20" y="10" width="100" height="80" fill="green" filter="url(#f)"/>
  <rect x="130" y="10" width="60" height="80" fill="navy" filter="url(#g)"/>)x",
         {}},
        {"a clip path cuts the filter's result, not the shape the filter reads",
         R"x(width="200" height="100"><filter id="f"><feGaussianBlur stdDeviation="4"/></filter>
  <clipPath id="c" clipPathUnits="objectBoundingBox"><path d="M0.5 0 L1 1 H0 Z"/></clipPath>
  <rect x="10" y="10" width="80" height="80" fill="green" clip-path="url(#c)" filter="url(#f)"/>
  <g clip-path="url(#c)" filter="url(#f)"><rect x="110" y="10" width="80" height="80" fill="navy"/></g>)x",
         {}},
        {"text filled and stroked with a gradient or a pattern, a span taking its text's box",
         R"x(width="300" height="130" font-family="DejaVu Sans" font-size="40">
  <linearGradient id="g"><stop offset="0.5" stop-color="blue"/><stop offset="0.5" stop-color="red"/></linearGradient>
  <pattern id="p" width="4" height="4" patternUnits="userSpaceOnUse"><rect width="4" height="4" fill="lime"/></pattern>
  <text x="10" y="40" fill="url(#g)">Ab<tspan fill="#ff00ff">cd</tspan>ef</text>
  <text x="10" y="100" fill="none" stroke="url(#p)" stroke-width="3">Pattern</text>)x",
         {0x0000ff, 0xff0000, 0xff00ff, 0x00ff00}},
        {"an overline of text filled with a gradient",
         R"x(width="200" height="80" font-family="DejaVu Sans" font-size="30">
  <linearGradient id="g"><stop offset="0" stop-color="teal"/><stop offset="1" stop-color="teal"/></linearGradient>
  <text x="10" y="60" fill="url(#g)" text-decoration="overline">ace</text>)x",
         {0x008080}},
        {"text under a transform that stretches or skews its glyphs",
         R"x(width="300" height="120" font-family="DejaVu Sans" font-size="30">
  <text x="5" y="40" transform="scale(2 1)" fill="navy">Wide</text>
  <text x="10" y="100" transform="matrix(1 0 -0.5 1 50 0)" fill="red">Skew</text>)x",
         {0x000080, 0xff0000}},
        {"text under a view box scaling x and y by nearly the same factor, at the scaled size",
         R"x(width="300" height="100" viewBox="0 0 150 50.01" preserveAspectRatio="none" font-family="DejaVu Sans"
  font-size="20">
  <text x="5" y="30" fill="navy">Scaled</text>)x",
         {0x000080}},
        {"x, y and dy lists of a text reach its spans' characters; each absolute position starts an anchored chunk",
         R"x(width="300" height="130" font-family="DejaVu Sans" font-size="30">
  <text x="10 60 110 160" y="40" fill="navy">A<tspan fill="red">BC</tspan>D</text>
  <text x="100 200" y="90" dy="0 20" text-anchor="middle" fill="blue">A<tspan fill="lime">B</tspan></text>)x",
         {0x000080, 0xff0000, 0x0000ff, 0x00ff00},
         R"x(width="300" height="130" font-family="DejaVu Sans" font-size="30">
  <text y="40"><tspan x="10" fill="navy">A</tspan><tspan x="60" fill="red">B</tspan><tspan x="110" fill="red">C</tspan>
  <tspan x="160" fill="navy">D</tspan></text>
  <text x="100" y="90" text-anchor="middle" fill="blue">A</text><text x="200" y="110" text-anchor="middle" fill="lime">B</text>)x"},
        {"a chunk takes the anchor of the element whose position starts it, not of the span holding its text",
         R"x(width="200" height="60" font-family="DejaVu Sans" font-size="24">
  <text x="100" y="40" fill="blue"><tspan text-anchor="middle">Text</tspan></text>)x",
         {0x0000ff}},
        {"a position given to a combining mark is passed over: the mark stays on its letter",
         R"x(width="200" height="100" font-family="DejaVu Sans" font-size="30">
  <text x="10" y="40 60 80" fill="navy">a&#x301;<tspan fill="red">b</tspan></text>)x",
         {0x000080, 0xff0000},
         R"x(width="200" height="100" font-family="DejaVu Sans" font-size="30">
  <text x="10" y="40"><tspan fill="navy">a&#x301;</tspan><tspan y="80" fill="red">b</tspan></text>)x"},
        {"a family not installed takes the system's match for it; a later family of the list that is present wins",
         R"x(width="300" height="100" font-size="30">
  <text x="10" y="40" font-family="Qzxv Unheard Of" fill="red">Substitute</text>
  <text x="10" y="85" font-family="Qzxv Unheard Of, Qzxv Nor This, serif" fill="blue">Substitute</text>)x",
         {0xff0000, 0x0000ff}},
        {"text in a clip path clips to its glyphs, with its transform, anchor and spans as drawn",
         R"x(width="300" height="120" font-family="DejaVu Sans">
  <clipPath id="c"><text x="150" y="70" font-size="60" text-anchor="middle" transform="rotate(8 150 50)">Cl<tspan
  dy="15" font-size="40">ip</tspan></text></clipPath>
  <rect width="300" height="120" fill="red" clip-path="url(#c)"/>)x",
         {0xff0000}},
        {"a span clipped by a clip path holding text keeps the text around it in place",
         R"x(width="300" height="100" font-family="DejaVu Sans" font-size="30">
  <clipPath id="c"><text x="0" y="70" font-size="100">&#x2588;&#x2588;&#x2588;&#x2588;&#x2588;</text></clipPath>
  <text x="10" y="50"><tspan fill="navy">A</tspan><tspan fill="red" clip-path="url(#c)">BC</tspan><tspan
  fill="blue">D</tspan></text>)x",
         {0x000080, 0xff0000, 0x0000ff}},
        {"glyphs along a curve are centred on it at their middles and turned to its direction there",
         R"x(width="300" height="200" font-family="DejaVu Sans" font-size="40">
  <path id="p" d="M80 160 A70 70 0 0 1 220 160" fill="none"/><text><textPath xlink:href="#p"
  startOffset="10"><tspan fill="red">M</tspan><tspan fill="blue">W</tspan><tspan fill="lime">M</tspan></textPath></text>)x",
         {0xff0000, 0x0000ff, 0x00ff00},
         R"x(width="300" height="200" font-family="DejaVu Sans" font-size="40">
  <text transform="translate(85.24 133.43) rotate(292.31)" x="-17.26" fill="red">M</text>
  <text transform="translate(107.50 104.38) rotate(322.62)" x="-19.78" fill="blue">W</text>
  <text transform="translate(141.38 90.53) rotate(352.93)" x="-17.26" fill="lime">M</text>)x"},
        {"text along a path filled with a gradient, set on the text or on the text path",
         R"x(width="300" height="140" font-family="DejaVu Sans" font-size="40">
  <linearGradient id="rb"><stop stop-color="red"/><stop offset="1" stop-color="blue"/></linearGradient>
  <linearGradient id="lm"><stop stop-color="lime"/><stop offset="1" stop-color="fuchsia"/></linearGradient>
  <path id="a" d="M10 50 H290"/><path id="b" d="M10 120 H290"/>
  <text fill="url(#rb)"><textPath xlink:href="#a">Gradient</textPath></text>
  <text><textPath xlink:href="#b" fill="url(#lm)">Gradient</textPath></text>)x",
         {0xff0000, 0x0000ff, 0x00ff00, 0xff00ff},
         R"x(width="300" height="140" font-family="DejaVu Sans" font-size="40">
  <linearGradient id="rb"><stop stop-color="red"/><stop offset="1" stop-color="blue"/></linearGradient>
  <linearGradient id="lm"><stop stop-color="lime"/><stop offset="1" stop-color="fuchsia"/></linearGradient>
  <text x="10" y="50" fill="url(#rb)">Gradient</text><text x="10" y="120" fill="url(#lm)">Gradient</text>)x"},
        {"text along a path in a clip path clips to its glyphs",
         R"x(width="300" height="140" font-family="DejaVu Sans" font-size="60"><path id="a" d="M10 90 H290"/>
  <clipPath id="c"><text><textPath xlink:href="#a">Clip</textPath></text></clipPath>
  <rect width="300" height="140" fill="red" clip-path="url(#c)"/>)x",
         {0xff0000},
         R"x(width="300" height="140" font-family="DejaVu Sans" font-size="60">
  <clipPath id="c"><text x="10" y="90">Clip</text></clipPath>
  <rect width="300" height="140" fill="red" clip-path="url(#c)"/>)x"},
        {"text a clip cuts shows what lies inside the clip, turned or not; a clip beside the text hides it",
         R"x(width="200" height="200" font-family="DejaVu Sans" font-size="64">
  <clipPath id="c"><rect width="200" height="80"/></clipPath><clipPath id="d"><rect width="20" height="20"/></clipPath>
  <clipPath id="e"><rect y="150" width="200" height="25"/></clipPath>
  <text x="20" y="100" fill="navy" clip-path="url(#c)">Text</text><text x="20" y="100" fill="red" clip-path="url(#d)">Gone</text>
  <text x="30" y="180" transform="rotate(-10 100 150)" fill="teal" text-decoration="underline" clip-path="url(#e)">Turn</text>)x",
         {}},
        // rsvg-convert 2.54 leaves out the clip path of a span.
        {"a span a clip cuts shows what lies inside the clip",
         R"x(width="200" height="120" font-family="DejaVu Sans" font-size="64">
  <clipPath id="c"><rect width="200" height="80"/></clipPath>
  <text x="20" y="100"><tspan fill="navy" clip-path="url(#c)">Text</tspan></text>)x",
         {0x000080},
         R"x(width="200" height="120" font-family="DejaVu Sans" font-size="64">
  <clipPath id="c"><rect width="200" height="80"/></clipPath>
  <text x="20" y="100" fill="navy" clip-path="url(#c)">Text</text>)x"},
        // rsvg-convert 2.54 leaves out dominant-baseline: it draws the text on the middle baseline
        // moved down by half the x-height of DejaVu Sans (0.547 em).
        {"baseline values that name no baseline keep the one the text aligns on",
         R"x(width="300" height="100" font-family="DejaVu Sans" font-size="40">
  <text x="10" y="50" dominant-baseline="middle" fill="navy">A<tspan dominant-baseline="no-change" fill="red">B</tspan><tspan
  dominant-baseline="inherit" fill="blue">C</tspan><tspan dominant-baseline="reset-size" fill="lime">D</tspan><tspan
  dominant-baseline="qwe" fill="#ff00ff">E</tspan><tspan alignment-baseline="qwe" fill="#ff8000">F</tspan></text>)x",
         {0x000080, 0xff0000, 0x0000ff, 0x00ff00, 0xff00ff, 0xff8000},
         R"x(width="300" height="100" font-family="DejaVu Sans" font-size="40">
  <text x="10" y="60.94" fill="navy">A<tspan fill="red">B</tspan><tspan fill="blue">C</tspan><tspan fill="lime">D</tspan><tspan
  fill="#ff00ff">E</tspan><tspan fill="#ff8000">F</tspan></text>)x"},
        // rsvg-convert 2.54 draws a decoration under a span in the span's paint, or not at all.
        {"decorations keep the paint of the text that sets them under spans of other paints",
         R"x(width="200" height="120" font-family="DejaVu Sans" font-size="40">
  <text x="10" y="50" fill="navy" text-decoration="underline">Ab<tspan fill="red">cd</tspan></text>
  <g fill="#ff00ff" text-decoration="underline"><text x="10" y="100" fill="blue"><tspan fill="lime">Line</tspan></text></g>)x",
         {0x000080, 0xff0000, 0x0000ff, 0x00ff00},
         R"x(width="200" height="120" font-family="DejaVu Sans" font-size="40">
  <text x="10" y="50" fill="navy" text-decoration="underline">Abcd</text><text x="10" y="50" fill="navy">Ab<tspan
  fill="red">cd</tspan></text>
  <text x="10" y="100" fill="blue" text-decoration="underline">Line</text><text x="10" y="100" fill="lime">Line</text>)x"},
        // rsvg-convert 2.54 shifts a text element, and the text in a group, by their baseline-shift.
        {"a baseline shift moves spans only: a text element and the groups around it keep their baseline",
         R"x(width="300" height="100" font-family="DejaVu Sans" font-size="30">
  <g baseline-shift="super"><text x="10" y="60" fill="navy">A<tspan baseline-shift="sub" fill="red">B</tspan></text></g>
  <text x="150" y="60" baseline-shift="20" fill="blue">C<tspan fill="lime">D</tspan></text>)x",
         {0x000080, 0xff0000, 0x0000ff, 0x00ff00},
         R"x(width="300" height="100" font-family="DejaVu Sans" font-size="30">
  <text x="10" y="60" fill="navy">A<tspan baseline-shift="sub" fill="red">B</tspan></text>
  <text x="150" y="60" fill="blue">C<tspan fill="lime">D</tspan></text>)x"},
        {"text cut by a clip path shows its glyphs within it, its lines where they were",
         R"x(width="200" height="100" font-family="DejaVu Sans"><clipPath id="c"><rect x="60" y="10" width="80"
  height="40"/></clipPath><text x="20" y="60" font-size="60" fill="navy" clip-path="url(#c)">Text</text>)x",
         {0x000080}},
        {"a text's clip path lies in the user space its transform makes, written after it",
         R"x(width="200" height="100" font-family="DejaVu Sans"><clipPath id="c"><rect x="40" y="-50" width="80"
  height="40"/></clipPath><text font-size="60" fill="navy" clip-path="url(#c)" transform="translate(20 70)">Text</text>)x",
         {0x000080}},
        {"a text's clip path in bounding-box units is laid out on the box of its glyphs",
         R"x(width="200" height="100" font-family="DejaVu Sans"><clipPath id="c" clipPathUnits="objectBoundingBox">
  <rect x="-1" y="0.5" width="3" height="2"/></clipPath>
  <text x="20" y="70" font-size="60" fill="navy" clip-path="url(#c)">Text</text>)x",
         {0x000080}},
        {"a group's clip path in bounding-box units is laid out on the box of all it holds",
         R"x(width="200" height="100"><clipPath id="c" clipPathUnits="objectBoundingBox"><rect width="0.5" height="1"/>
  </clipPath><g clip-path="url(#c)"><rect x="10" y="10" width="60" height="30" fill="teal"/>
  <rect x="110" y="50" width="80" height="40" fill="navy"/></g>)x",
         {}},
        {"a stop colour of none is no colour: the stop stays black",
         R"x(width="200" height="100"><linearGradient id="g"><stop offset="0" stop-color="white"/>
  <stop offset="1" stop-color="none"/></linearGradient><rect width="200" height="100" fill="url(#g)"/>)x",
         {}},
        {"a filter reads as BackgroundImage what its group's ancestors drew before it since enable-background new, "
         "each at full opacity",
         R"x(width="200" height="100"><filter id="f" filterUnits="userSpaceOnUse" x="0" y="0" width="200" height="100">
  <feOffset in="BackgroundImage" dx="100"/></filter>
  <g enable-background="new"><rect x="10" y="10" width="50" height="50" fill="green"/><g opacity="0.5">
  <rect x="30" y="30" width="50" height="50" fill="blue"/><g filter="url(#f)" opacity="0.8"/></g></g>)x",
         {}},
        {"BackgroundAlpha of a root whose enable-background gives a region (rsvg-convert's background "
         "holds the white it draws on: its file is the result)",
         R"x(width="200" height="100" enable-background="new 0 0 200 100"><filter id="f" filterUnits="userSpaceOnUse"
  x="0" y="0" width="200" height="100"><feOffset in="BackgroundAlpha" dx="100" result="a"/>
  <feFlood flood-color="navy"/><feComposite in2="a" operator="in"/><feMerge><feMergeNode/>
  <feMergeNode in="SourceGraphic"/></feMerge></filter><circle cx="40" cy="50" r="30" fill="orange"/>
  <rect x="20" y="40" width="40" height="20" fill="teal" filter="url(#f)"/>)x",
         {0x000080, 0xffa500, 0x008080},
         R"x(width="200" height="100"><circle cx="140" cy="50" r="30" fill="navy"/>
  <circle cx="40" cy="50" r="30" fill="orange"/><rect x="20" y="40" width="40" height="20" fill="teal"/>)x"},
        {"a fractional turbulence seed is cut toward zero",
         R"x(width="200" height="100"><filter id="f" x="0" y="0" width="1" height="1">
  <feTurbulence baseFrequency="0.02 0.05" numOctaves="3" seed="4.7" type="fractalNoise"/></filter>
  <filter id="g" x="0" y="0" width="1" height="1"><feTurbulence baseFrequency="0.05" seed="-4.7"/></filter>
  <rect width="100" height="100" filter="url(#f)"/><rect x="100" width="100" height="100" filter="url(#g)"/>)x",
         {}},
        {"an Arabic word given a y list that leaves its letters in place keeps its joining, in either direction",
         R"x(width="300" height="130" font-family="DejaVu Sans" font-size="40">
  <text x="20" y="50 50" fill="navy">مرحبا</text><text x="280" y="110 110" direction="rtl" fill="red">مرحبا</text>)x",
         {0x000080, 0xff0000}},
        {"spans of right-to-left text follow one another leftward from the start, anchored as a whole",
         R"x(width="300" height="130" font-family="DejaVu Sans" font-size="40">
  <text x="280" y="50" direction="rtl" fill="navy">מש<tspan fill="red">הו</tspan></text>
  <text x="150" y="110" direction="rtl" text-anchor="middle" fill="blue">מש<tspan fill="lime">הו</tspan></text>)x",
         {0x000080, 0xff0000, 0x0000ff, 0x00ff00}},
        // rsvg-convert 2.54 spaces the letters of cursive scripts apart, breaking their joins.
        {"letter spacing leaves the joined letters of Arabic together and spaces Latin letters",
         R"x(width="300" height="130" font-family="DejaVu Sans" font-size="40">
  <text x="20" y="50" letter-spacing="8" fill="navy">مرحبا</text><text x="20" y="110" letter-spacing="8" fill="red">Hi</text>)x",
         {0x000080, 0xff0000},
         R"x(width="300" height="130" font-family="DejaVu Sans" font-size="40">
  <text x="20" y="50" fill="navy">مرحبا</text><text x="20" y="110" letter-spacing="8" fill="red">Hi</text>)x"},
        {"Latin text in a right-to-left line ends at its start, its spans following leftward",
         R"x(width="300" height="130" font-family="DejaVu Sans" font-size="40">
  <text x="280" y="50" direction="rtl" fill="navy">AB</text>
  <text x="280" y="110" direction="rtl" fill="blue">AB<tspan fill="red">CD</tspan></text>)x",
         {0x000080, 0x0000ff, 0xff0000}},
        {"an override of the bidirectional order lays the characters the way the direction runs",
         R"x(width="200" height="100" font-family="DejaVu Sans" font-size="40">
  <text x="190" y="40" direction="rtl" unicode-bidi="bidi-override" fill="navy">Thus</text>
  <text x="10" y="90" unicode-bidi="bidi-override" fill="red">ab שלו</text>)x",
         {}},
    };
    QTemporaryDir dir;
    // One counter serves case files and reference files alike, so every file written by the lambda
    // gets its own name.
    int file = 0;
    const auto written = [&](const char *svg) {
        // A leading '<' marks a whole file. Anything else is a root's attributes and content: it
        // is put after a start tag declaring both namespaces and closed with </svg>. The "no size"
        // row starts with '>', so it becomes a root with no width and no height.
        const QByteArray text =
            svg[0] == '<' ? QByteArray(svg)
                          : R"x(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )x"
                                + QByteArray(svg) + "</svg>";
        // Files are named case0.svg, case1.svg and so on, in the order they are written, reference
        // files included.
        return writtenFile(dir, QStringLiteral("case%1.svg").arg(file++), text);
    };
    for (const Case &c : cases) {
        // Names the row by its description in any failure, including those raised inside compare.
        SCOPED_TRACE(c.what);
        // Every row's own file is written first, so the counter advances even for rows that need
        // no reference file.
        const QString path = written(c.svg);
        // Rows without inks go through compare with no stated differences.
        if (c.inks.empty()) {
            compare(path, {});
            continue;
        }
        // A row with its own reference file gets it written and wrapped like `svg`. The
        // dominant-baseline row shows such a file: half of 0.547 em at 40 units is 10.94, so its
        // text stands at y 50 + 10.94 = 60.94.
        const QImage theirs = renderWithRsvg(c.rsvgDraws ? written(c.rsvgDraws) : path);
        // A null image means rsvg-convert produced nothing, and the row stops before the import is
        // drawn.
        ASSERT_FALSE(theirs.isNull());
        // The import always reads the row's own file, never the reference file.
        auto document = importSvgFile(path);
        ASSERT_TRUE(document);
        const QImage mine = renderDocumentPage(*document);
        // Sizes are compared first, so a page of the wrong size stops the row before any box is
        // read. The boxes are then in the same pixel grid.
        ASSERT_EQ(mine.size(), theirs.size());
        // Each colour is checked on its own. A colour in `inks` that the import does not draw
        // leaves `actual` as a null box, and its edges are compared as they stand.
        for (const QRgb ink : c.inks) {
            const QRect expected = inkOf(theirs, ink), actual = inkOf(mine, ink);
            // Only rsvg-convert's box must be non-empty. A colour it does not draw would make the
            // row meaningless, so the test stops there.
            ASSERT_FALSE(expected.isEmpty());
            // std::hex prints the ink in hexadecimal in the failure message, so for example
            // "ff00ff" names the colour whose box moved.
            EXPECT_NEAR(actual.left(), expected.left(), 3) << std::hex << ink;
            EXPECT_NEAR(actual.right(), expected.right(), 3) << std::hex << ink;
            EXPECT_NEAR(actual.top(), expected.top(), 3) << std::hex << ink;
            // All four edges allow 3 pixels here, while TextRunsLandWhereRsvgDrawsThem allows 2 at
            // the bottom and leaves the top out.
            EXPECT_NEAR(actual.bottom(), expected.bottom(), 3) << std::hex << ink;
        }
    }
}
