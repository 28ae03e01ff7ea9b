// The element walk on small documents: dispatch and record order, style rules and
// selectors, viewports, definitions and use, gradients and stops, markers and text runs.
#include "tests/svg/svg_test_support.h"

#include "platform/text/font_registry.h"
#include "svg/svg_definitions.h"
#include "svg/svg_styles.h"

#include <QFontMetricsF>

namespace {

QByteArray svg(const char *content, const char *rootAttributes = R"x(width="200" height="200")x")
{
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" ")
           + rootAttributes + ">" + content + "</svg>";
}

Color fillOf(const SvgObjectInfo *info)
{
    return info->state.fillColor.color.value_or(Color());
}

}   // namespace

TEST(SvgWalk, DispatchOrderTitleAndRoot)
{
    const auto list = importSvgText(svg(R"x(<g><title>first</title><rect width="5" height="5"/></g><title>second</title>
        <rect><circle cx="1" cy="1" r="1"/></rect><svg:rect width="5" height="5"/><defs><rect id="r" width="1" height="1"/></defs>
        <symbol id="s"><rect width="3" height="3"/></symbol><mask><rect width="4" height="4"/></mask>
        <rect width="6" height="6"><rect width="7" height="7"/><title>third</title></rect>
        <image width="8" height="8"><rect width="9" height="9"/></image>)x"));
    EXPECT_EQ(list.svgTitle.value_or(""), "first");
    // The group's rect and the rect of 6; nothing from defs, the symbol, the mask, the
    // prefixed name, nor from inside a shape or image.
    const auto drawn = drawnInfos(list);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_NEAR(drawn[1]->bezierPath.bounds().size.width, 6, 1e-4);

    const auto other = importSvgText("<drawing width='100' height='50'><unknown/></drawing>");
    EXPECT_EQ(other.bounds.value_or(Rect()), Rect(0, 0, 100, 50));
    EXPECT_TRUE(other.objectInfos.empty());
}

TEST(SvgWalk, StyleRulesAndSelectors)
{
    const auto list = importSvgText(svg(R"x(<style>rect { fill: red } rect { fill: blue } .a{fill:#010101}
        rect.b{fill:#020202} [stroke="red"]{fill:#030303} g > rect{fill:lime} .a ellipse{fill:#040404}</style>
        <rect width="1" height="1"/><rect class="a" width="1" height="1"/><circle class="b" r="1"/>
        <rect class="b" width="1" height="1"/><g class="a"><ellipse rx="1" ry="1" id="x"/></g>
        <rect stroke="red" width="1" height="1"/><rect width="1" height="1" style="fill:#050505" fill="#060606"/>
        <style>ellipse{stroke:green}</style><g><style>circle{fill:#070707}</style></g><circle r="2"/>)x"));
    const auto d = drawnInfos(list);
    ASSERT_EQ(d.size(), 8u);
    EXPECT_FLOAT_EQ(fillOf(d[0]).blueComponent(), 1);            // the later rule replaced the first
    EXPECT_NEAR(fillOf(d[1]).redComponent(), 1 / 255.f, 1e-6);   // class rule
    EXPECT_NEAR(fillOf(d[2]).redComponent(), 7 / 255.f, 1e-6);   // not rect.b: the circle rule
    EXPECT_NEAR(fillOf(d[3]).redComponent(), 2 / 255.f, 1e-6);
    EXPECT_NEAR(fillOf(d[4]).redComponent(), 4 / 255.f, 1e-6);   // descendant of g.a
    EXPECT_NEAR(fillOf(d[5]).redComponent(), 3 / 255.f, 1e-6);   // attribute selector
    EXPECT_NEAR(fillOf(d[6]).redComponent(), 5 / 255.f, 1e-6);   // style beats a later attribute
    EXPECT_NEAR(fillOf(d[7]).redComponent(), 7 / 255.f, 1e-6);   // a sheet in a group applies everywhere

    SvgGraphicsState s = SvgGraphicsState::defaults(QString());
    cssStyle("fill:#ff0000;;stroke:#0000ff", s);
    EXPECT_FLOAT_EQ(s.fillColor.color->redComponent(), 1);
    EXPECT_FLOAT_EQ(s.strokeColor.color->alphaComponent(), 0);   // nothing after ";;"
    xmlStyle("font-weight", "bold", s);
    EXPECT_EQ(s.text->fontWeight, 700);
    xmlStyle("font-weight", "bolder", s);
    EXPECT_EQ(s.text->fontWeight, 900);
    xmlStyle("font-weight", "lighter", s);
    EXPECT_EQ(s.text->fontWeight, 700);
    xmlStyle("font-weight", "350", s);
    EXPECT_EQ(s.text->fontWeight, 350);
    xmlStyle("font-weight", "heavy", s);
    EXPECT_EQ(s.text->fontWeight, 350);
    xmlStyle("stroke-linecap", "bogus", s);
    EXPECT_EQ(s.lineCap, 0);
    s.fillRule = 1;
    xmlStyle("fill-rule", "bogus", s);
    EXPECT_EQ(s.fillRule, 1);
    xmlStyle("opacity", "0.5", s);
    EXPECT_FLOAT_EQ(s.opacity, 0.5f);
    EXPECT_FLOAT_EQ(s.fillOpacity, 1);   // multiplied in when drawn, not replaced
    xmlStyle("font-family", "'Times New Roman', serif", s);
    EXPECT_EQ(s.text->fontFamily, QStringList({"Times New Roman", "serif"}));
    s.text.edit().fontSize = 10;
    xmlStyle("baseline-shift", "super", s);
    xmlStyle("baseline-shift", "super", s);
    EXPECT_EQ(s.text->superscript, 2);
    EXPECT_FLOAT_EQ(s.text->baselineOffset, 8);   // two fifths of the size, twice
}

// Elements that set no font, clip or marker share their group's parts of the state; one
// that sets them gets its own copy, and its siblings keep the group's values.
TEST(SvgWalk, StatesShareWhatTheyInherit)
{
    const auto list = importSvgText(svg(R"x(<clipPath id="c"><rect width="50" height="50"/></clipPath>
        <g clip-path="url(#c)" font-size="20" fill="red"><rect width="5" height="5" fill="blue"/>
        <rect width="6" height="6" stroke="green"/><rect width="7" height="7" font-size="30" clip-path="url(#c)"/>
        <rect width="8" height="8"/></g>)x"));
    const auto d = drawnInfos(list);
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(&*d[0]->state.text, &*d[1]->state.text);
    EXPECT_EQ(&*d[0]->state.context, &*d[1]->state.context);
    EXPECT_EQ(&*d[0]->state.context, &*d[3]->state.context);
    EXPECT_NE(&*d[2]->state.text, &*d[0]->state.text);
    EXPECT_FLOAT_EQ(d[2]->state.text->fontSize, 30);
    for (const size_t k : {0, 1, 3}) {
        EXPECT_FLOAT_EQ(d[k]->state.text->fontSize, 20);
        EXPECT_TRUE(d[k]->state.context->clipped);
    }
    EXPECT_NE(fillOf(d[0]), fillOf(d[1]));
}

TEST(SvgWalk, Viewports)
{
    struct Case {
        const char *root;
        double scaleX, scaleY;
        Point origin;   // where the view box origin lands
    } cases[] = {
        {R"x(width="200" height="100" viewBox="0 0 400 400")x", 0.25, 0.25, Point(50, 0)},
        {R"x(width="200" height="100" viewBox="0 0 400 400" preserveAspectRatio="xMinYMin slice")x", 0.5, 0.5,
         Point(0, 0)},
        {R"x(width="200" height="100" viewBox="0 0 400 400" preserveAspectRatio="none")x", 0.5, 0.25, Point(0, 0)},
        {R"x(width="200" height="100" viewBox="0 0 400 400" preserveAspectRatio="xMaxYMax")x", 0.25, 0.25,
         Point(100, 0)},
        {R"x(x="50" width="100" height="100")x", 1, 1, Point(0, 0)},   // x on the root is ignored
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.root);
        const auto list = importSvgText(svg(R"x(<path d="M0 0 L1 0"/>)x", c.root));
        EXPECT_DOUBLE_EQ(list.svgScaleX.value_or(0), c.scaleX);
        EXPECT_DOUBLE_EQ(list.svgScaleY.value_or(0), c.scaleY);
        ASSERT_EQ(drawnInfos(list).size(), 1u);
        EXPECT_EQ(drawnInfos(list)[0]->bezierPath.element(0).points[0], c.origin);
    }
    // A root without a size or view box leaves the page to what the drawing inks.
    const auto plain = importSvgText("<svg xmlns='http://www.w3.org/2000/svg'/>");
    EXPECT_FALSE(plain.bounds);
    EXPECT_FALSE(plain.svgViewBox);

    // A nested viewport clips its content; without a view box its content is not scaled again.
    const auto nested = importSvgText(
        svg(R"x(<g transform="scale(2)"><svg width="10" height="10"><rect width="5" height="5"/></svg></g>)x"));
    ASSERT_EQ(drawnInfos(nested).size(), 1u);
    const SvgObjectInfo &inner = *drawnInfos(nested)[0];
    EXPECT_EQ(inner.bezierPath.bounds(), Rect(0, 0, 10, 10));
    EXPECT_EQ(inner.state.context->clipPath.bounds(), Rect(0, 0, 20, 20));
    EXPECT_DOUBLE_EQ(inner.state.scaleX, 2);
}

TEST(SvgWalk, UseDefinitionsAndCycles)
{
    const auto list = importSvgText(
        svg(R"x(<use xlink:href="#r" x="99"/><defs><rect id="r" width="10" height="10"/></defs>
        <use xlink:href="#r" x="10"/><use xlink:href="#r" x="5" transform="translate(100 0)"/>)x"));
    const auto d = drawnInfos(list);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0]->bezierPath.bounds(), Rect(99, 0, 10, 10));   // before its definition too
    EXPECT_EQ(d[1]->bezierPath.bounds(), Rect(10, 0, 10, 10));
    EXPECT_EQ(d[2]->bezierPath.bounds(), Rect(105, 0, 10, 10));   // transform, then x

    // A definition that uses itself, and two that use each other, end.
    const auto cyclic = importSvgText(svg(R"x(<defs><g id="a"><rect width="1" height="1"/><use xlink:href="#b"/></g>
        <g id="b"><use xlink:href="#a"/></g><g id="self"><use xlink:href="#self"/><rect width="2" height="2"/></g></defs>
        <use xlink:href="#a"/><use xlink:href="#self"/>)x"));
    EXPECT_LE(drawnInfos(cyclic).size(), 4u);
    EXPECT_GE(drawnInfos(cyclic).size(), 2u);
}

// Any element with an id can be named, wherever it stands: drawn in place, inside another
// definition or after the reference. The first element with an id holds it; a use of an
// element that holds the use, directly or through other uses, adds nothing.
TEST(SvgWalk, ReferencesNameAnyElementWithAnId)
{
    const auto list = importSvgText(svg(R"x(<use xlink:href="#later" x="10"/>
        <rect id="twice" width="1" height="1"/><rect id="twice" width="2" height="2"/>
        <g id="group"><rect width="3" height="3"/><use xlink:href="#group"/></g>
        <use xlink:href="#twice" x="20"/><use xlink:href="#group" x="30"/><use xlink:href="#inside" x="40"/>
        <g id="ring1"><use xlink:href="#ring2"/></g><g id="ring2"><rect width="5" height="5"/><use xlink:href="#ring1"/></g>
        <clipPath id="c"><rect id="inside" width="4" height="4"/></clipPath>
        <g id="later"><rect width="6" height="6"/></g>
        <use xlink:href="#c"/><use xlink:href="#lg"/><linearGradient id="lg"/>)x"));
    std::vector<Rect> boxes;
    for (const SvgObjectInfo *info : drawnInfos(list))
        boxes.push_back(info->bezierPath.bounds());
    const std::vector<Rect> expected = {
        Rect(10, 0, 6, 6),                    // the group defined after its use
        Rect(0, 0, 1, 1), Rect(0, 0, 2, 2),   // both rects drawn in place
        Rect(0, 0, 3, 3),                     // the group, its use of itself adding nothing
        Rect(20, 0, 1, 1),                    // the first element with the id
        Rect(30, 0, 3, 3),                    // the group again, still without itself
        Rect(40, 0, 4, 4),                    // a clip path's child
        Rect(0, 0, 5, 5), Rect(0, 0, 5, 5),   // ring2 through ring1's use, then in place;
                                              // each ring's use of the other ends there
        Rect(0, 0, 6, 6),                     // the later group in place
    };                                        // a clip path and a gradient draw nothing
    EXPECT_EQ(boxes, expected);
}

// Paint, clip, mask, marker and filter references, tref and a gradient's own reference find
// what the file defines after them, and a reference that cycles ends.
TEST(SvgWalk, ForwardReferencesOfEveryKind)
{
    const auto list = importSvgText(svg(R"x(
        <text x="0" y="20"><tref xlink:href="#words"/></text>
        <!-- gradients naming each other, directly or through their groups: filing them ends -->
        <rect width="1" height="1" fill="url(#loopA)"/>
        <g fill="url(#loopB)"><linearGradient id="loopA"/></g><g fill="url(#loopA)"><linearGradient id="loopB"/></g>
        <rect width="10" height="10" fill="url('#child')" stroke="url(&quot;#radial&quot;)" clip-path="url(#clip)"
              mask="url(#mask)" filter="url(#blur)"/>
        <path d="M0 0 L10 10" marker-end="url(#dot)"/>
        <linearGradient id="child" xlink:href="#base"/>
        <linearGradient id="base"><stop offset="0" stop-color="red"/><stop offset="1" stop-color="blue"/></linearGradient>
        <radialGradient id="radial" xlink:href="#radial2"/><radialGradient id="radial2" xlink:href="#radial"/>
        <clipPath id="clip"><rect width="5" height="5"/></clipPath>
        <mask id="mask"><rect width="10" height="10" fill="white"/></mask>
        <marker id="dot"><circle r="1"/></marker>
        <filter id="blur"><feGaussianBlur stdDeviation="2"/></filter>
        <defs><text id="words">Hello</text></defs>)x"));
    const SvgObjectInfo *text = nullptr, *layer = nullptr, *path = nullptr;
    for (const SvgObjectInfo &info : list.objectInfos)
        (info.objectKind == SvgTextObject ? text : info.objectKind == SvgLayerObject ? layer : path) = &info;
    ASSERT_TRUE(text && text->text);
    EXPECT_EQ(text->text->string, "Hello");
    ASSERT_TRUE(path);
    EXPECT_FALSE(path->markerInfos.empty());
    // The masked rect is a layer holding the rect (and the picture of its stroke).
    ASSERT_TRUE(layer && layer->layer->masked);
    ASSERT_FALSE(layer->layer->content.empty());
    const SvgObjectInfo &rect = layer->layer->content[0];
    ASSERT_TRUE(rect.state.fillColor.server);
    EXPECT_EQ(rect.state.fillColor.server->stops.size(), 2u);   // through the later base
    // The rect is filtered: its clip cuts the filter's result, the layer.
    EXPECT_TRUE(layer->clip);
    EXPECT_TRUE(layer->layer->filter);
}

TEST(SvgWalk, GradientRecordsAndStops)
{
    const auto list = importSvgText(svg(R"x(<linearGradient id="base" spreadMethod="reflect" x1="0.3">
          <stop offset="0.5" stop-color="red"/><stop offset="0.2" style="stop-color:blue;stop-opacity:0.5"/><stop/></linearGradient>
        <linearGradient id="child" xlink:href="#base"/><radialGradient id="rad" cx="30%"><stop offset="150%"/><stop/></radialGradient>
        <rect width="1" height="1" fill="url(#child)"/><rect width="1" height="1" fill="url(#rad)"/>)x"));
    const auto d = drawnInfos(list);
    ASSERT_EQ(d.size(), 2u);
    const SvgDefinition &child = *d[0]->state.fillColor.server;
    EXPECT_EQ(child.gradientClass, "SVGLinearGradient");
    EXPECT_EQ(child.text("spreadMethod"), "reflect");   // inherited
    EXPECT_EQ(child.text("X1"), "0.3");                 // inherited, as every attribute it does not set
    EXPECT_EQ(child.text("gradientUnits"), "objectBoundingBox");
    ASSERT_EQ(child.stops.size(), 3u);
    EXPECT_FLOAT_EQ(child.stops[1].offset, 0.5f);   // offsets never decrease
    EXPECT_FLOAT_EQ(child.stops[1].opacity, 0.5f);
    EXPECT_FLOAT_EQ(child.stops[1].color.blueComponent(), 1);
    EXPECT_FLOAT_EQ(child.stops[2].offset, 0.5f);   // no offset: 0, raised to the one before
    const SvgDefinition &radial = *d[1]->state.fillColor.server;
    EXPECT_EQ(radial.text("fx"), "30%");
    EXPECT_EQ(radial.text("fy"), "50%");
    EXPECT_FLOAT_EQ(radial.stops[0].offset, 1);
}

TEST(SvgWalk, MarkersAtVertices)
{
    const char *marker =
        R"x(<marker id="m" markerWidth="4" markerHeight="4" viewBox="0 0 4 4" orient="auto"><rect width="4" height="4"/></marker>)x";
    auto markersOf = [&](const char *shape) {
        const auto list = importSvgText(svg((QByteArray(marker) + shape).constData()));
        return drawnInfos(list).size() == 1 ? drawnInfos(list)[0]->markerInfos.size() : size_t(99);
    };
    EXPECT_EQ(
        markersOf(
            R"x(<polyline points="0,0 10,0 10,10" marker-start="url(#m)" marker-mid="url(#m)" marker-end="url(#m)"/>)x"),
        3u);
    EXPECT_EQ(
        markersOf(
            R"x(<polyline points="0,0 10,0" marker-start="url(#m)" marker-mid="url(#m)" marker-end="url(#m)"/>)x"),
        2u);
    EXPECT_EQ(markersOf(R"x(<path d="M0 0 L10 0" stroke-width="3" marker-end="url(#m)"/>)x"), 1u);

    // A marker named on a circle (which places none) does not reach the next path.
    const auto list = importSvgText(
        svg((QByteArray(marker) + R"x(<circle r="5" marker-end="url(#m)"/><path d="M0 0 L5 5"/>)x").constData()));
    ASSERT_EQ(drawnInfos(list).size(), 2u);
    EXPECT_TRUE(drawnInfos(list)[1]->markerInfos.empty());

    // Stroke-width units scale the marker: width 3 triples its 4 x 4 square.
    const auto scaled = importSvgText(
        svg((QByteArray(marker) + R"x(<path d="M0 0 L10 0" stroke-width="3" marker-end="url(#m)"/>)x").constData()));
    const Rect copy = drawnInfos(scaled)[0]->markerInfos[0].bezierPath.bounds();
    EXPECT_NEAR(copy.size.width, 12, 1e-3);
    EXPECT_NEAR(copy.origin.x, 10, 1e-3);

    // A marker whose content names the marker itself ends.
    const auto selfMarker = importSvgText(svg(R"x(<marker id="s"><path d="M0 0 L1 1" marker-end="url(#s)"/></marker>
        <path d="M0 0 L5 5" marker-end="url(#s)"/>)x"));
    EXPECT_EQ(drawnInfos(selfMarker).size(), 1u);
}

TEST(SvgWalk, TextRuns)
{
    ensureGuiApp();
    const auto list = importSvgText(
        svg(R"x(<text x="10" y="20">Hello <tspan>big</tspan> <tspan dx="5 5 5">world</tspan></text>)x"));
    std::vector<const SvgObjectInfo *> runs;
    for (const SvgObjectInfo &info : list.objectInfos)
        if (info.objectKind == SvgTextObject)
            runs.push_back(&info);
    ASSERT_EQ(runs.size(), 4u);
    // Runs in the order they closed, the text's own last; a blank stays in the run it was
    // written in (in that run's font), and the blank that ends the text is dropped.
    EXPECT_EQ(runs[0]->text->string, "big");
    EXPECT_EQ(runs[1]->text->string, " ");
    EXPECT_EQ(runs[2]->text->string, "world");
    EXPECT_EQ(runs[3]->text->string, "Hello ");
    EXPECT_EQ(runs[2]->text->textXPositionString.value_or(""), "5 5 5");
    // Each run continues where the previous one ended, also across the blank between them.
    EXPECT_GT(runs[0]->state.currentPoint.x, 10);
    EXPECT_GT(runs[1]->state.currentPoint.x, runs[0]->state.currentPoint.x);
    EXPECT_GT(runs[2]->state.currentPoint.x, runs[1]->state.currentPoint.x);
    QStringList trailing;
    for (const SvgObjectInfo &info :
         importSvgText(svg(R"x(<text x="10" y="20">end <tspan>here </tspan> </text>)x")).objectInfos) {
        if (info.objectKind == SvgTextObject)
            trailing.append(info.text->string);
    }
    EXPECT_EQ(trailing, (QStringList{QStringLiteral("here"), QStringLiteral("end ")}));

    // Where the glyphs land: every transform applied, dx from where the text before ended,
    // the anchor (and the rtl direction, not the language) moving the whole chunk.
    auto runsOf = [](const char *content) {
        std::vector<std::shared_ptr<const SvgTextRun>> result;
        for (const SvgObjectInfo &info : importSvgText(svg(content)).objectInfos)
            if (info.objectKind == SvgTextObject)
                result.push_back(info.text);
        return result;
    };
    const auto moved = runsOf(R"x(<g transform="translate(50 0) scale(2)"><text x="100" y="20">A</text></g>)x");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0]->glyphOrigins, std::vector<Point>({Point(250, 40)}));
    const auto continued = runsOf(R"x(<text x="10" y="20">A<tspan dx="5" dy="-2">B</tspan></text>)x");
    ASSERT_EQ(continued.size(), 2u);
    EXPECT_FLOAT_EQ(continued[0]->glyphOrigins[0].x, continued[1]->endX + 5);
    EXPECT_FLOAT_EQ(continued[0]->glyphOrigins[0].y, 18);
    for (const auto &[content, share] :
         {std::pair{R"x(<text x="100" text-anchor="middle">AB<tspan>CD</tspan></text>)x", 0.5},
          std::pair{R"x(<text x="100" text-anchor="end">AB</text>)x", 1.0},
          std::pair{R"x(<text x="100" direction="rtl">AB</text>)x", 1.0},
          std::pair{R"x(<text x="100" xml:lang="he">AB</text>)x", 0.0}}) {
        SCOPED_TRACE(content);
        const auto anchored = runsOf(content);
        ASSERT_FALSE(anchored.empty());
        const auto &first = anchored.back();   // the text element's own run
        const double chunk = anchored.front()->endX - first->startX;
        EXPECT_NEAR(first->glyphOrigins[0].x, 100 - chunk * share, 1e-3);
    }
    // Letter spacing follows every character and word spacing every blank: the words of a
    // run are drawn apart, and the next span goes on after both.
    const auto spaced = runsOf(
        R"x(<text x="10" y="20" letter-spacing="6" word-spacing="20">ab cd<tspan>e</tspan></text>)x");
    ASSERT_EQ(spaced.size(), 2u);
    const SvgTextRun &words = *spaced[1];
    EXPECT_EQ(words.pieceStarts, std::vector<int>({0, 1, 2, 3, 4}));
    const QFontMetricsF metrics(qFont(*words.attributes.font), layoutPaintDevice());
    ASSERT_EQ(words.glyphOrigins.size(), 5u);
    double pen = 10;
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(words.glyphOrigins[size_t(k)].x, pen, 1e-3) << k;
        // Each glyph's advance kerned with the next one's.
        pen += metrics.horizontalAdvance(words.string.mid(k, 2)) - metrics.horizontalAdvance(words.string.mid(k + 1, 1))
               + 6 + (k == 2 ? 20 : 0);
    }
    EXPECT_NEAR(spaced[0]->glyphOrigins[0].x, pen, 1e-3);
    // Word spacing alone moves the words apart, each word drawn in one piece.
    const auto wide = runsOf(R"x(<text x="10" y="20" word-spacing="20">ab cd</text>)x");
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0]->pieceStarts, std::vector<int>({0, 3}));
    ASSERT_EQ(wide[0]->glyphOrigins.size(), 2u);
    EXPECT_NEAR(wide[0]->glyphOrigins[1].x, 10 + metrics.horizontalAdvance("ab ") + 20, 1e-3);
    const auto perGlyph = runsOf(R"x(<text x="10 20" y="5">abc</text>)x");
    ASSERT_EQ(perGlyph.size(), 1u);
    EXPECT_EQ(perGlyph[0]->glyphOrigins, std::vector<Point>({Point(10, 5), Point(20, 5)}));

    const auto preserved = importSvgText(svg("<text xml:space=\"preserve\">a\tb  c</text>"));
    ASSERT_FALSE(preserved.objectInfos.empty());
    EXPECT_EQ(preserved.objectInfos.back().text->string, "a b  c");
    // A zero font size makes no run.
    const auto zero = importSvgText(svg(R"x(<text font-size="0">x</text>)x"));
    EXPECT_TRUE(zero.objectInfos.empty());
}
